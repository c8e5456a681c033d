/*
 * Checks what the login requests look like on the wire and how their answers decode, using a fake
 * session in place of a network. The environment tests look at the context alone. The resource
 * tests build a resource, load it through sent() to capture the outgoing request, then compare its
 * URL, method, headers and body. The last test skips that helper to load all four resources
 * against an empty answer.
 */
#include "device-link/LinkAccountResource.h"

#include <gtest/gtest.h>

#include "device-link/Environment.h"
#include "device-link/Product.h"
#include "device-link/TestSupport.h"
#include "json/Parse.h"

namespace devicelink {
namespace {

using Answer = net::FakeSession::Answer;
using testing::Box;
using testing::kBase;
using testing::kDummyApiKey;

TEST(EnvironmentTest, ContextHeadersFollowTheUserAgentGiven) {
    struct Case {
        std::optional<std::string> userAgent;
        restkit::HeaderMap expected;
    };
    // Covers no user agent, an empty one and a real one. The first two differ: an absent value
    // adds no header, while "" adds an empty one.
    const Case cases[] = {
        {std::nullopt, {{"X-API-KEY", "k"}, {"Content-Type", "application/json; charset=utf-8"}}},
        {"", {{"X-API-KEY", "k"}, {"Content-Type", "application/json; charset=utf-8"}, {"user-agent", ""}}},
        {"Orvio/7",
         {{"X-API-KEY", "k"}, {"Content-Type", "application/json; charset=utf-8"}, {"user-agent", "Orvio/7"}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Environment::production().restContext("k", c.userAgent).HTTPHeaderFields(), c.expected)
            << c.userAgent.value_or("<none>");
    }
}

TEST(EnvironmentTest, BaseURLs) {
    const auto custom = testing::url("http://127.0.0.1:9/login");
    EXPECT_EQ(Environment::custom(custom).restContext("k").baseURL(), custom);
    // Both built-in deployments must share the scheme and path; the inequality check below then
    // makes sure they are not the same address.
    for (const auto& environment : {Environment::production(), Environment::staging()}) {
        const auto base = environment.restContext("k").baseURL();
        EXPECT_EQ(base.scheme(), "https");
        EXPECT_EQ(base.path(), "/latest");
    }
    EXPECT_NE(Environment::production().restContext("k").baseURL(), Environment::staging().restContext("k").baseURL());
    EXPECT_EQ(id(Product::Orvio), "orvio");
}

// Gives each test a context on the fake base address and the sent() helper. The key and user agent
// given to the context here are the values expectHeaders() compares with.
class LinkAccountResourceTest : public testing::FakeSessionTest {
protected:
    /// Loads the resource against a 200 answer and returns the one request it sent.
    template <class T>
    foundation::URLRequest sent(const std::optional<restkit::Resource<T>>& resource, const std::string& answer) {
        EXPECT_TRUE(resource.has_value());
        // The route matches any request, so a wrong URL or method still gets an answer and is
        // caught by the test's own comparisons. It must be in place before load().
        fake->route([](const foundation::URLRequest&) { return true; }, Answer::json(200, answer));
        // Shared ownership keeps the box alive in the callback even if the wait below gives up
        // first.
        auto box = std::make_shared<Box<bool>>();
        resource->load([box](const core::Result<T, restkit::LoaderError>& r) { box->put(r.has_value()); });
        EXPECT_TRUE(waitFor(*box));
        EXPECT_TRUE(box->at(0)) << "the answer should decode";
        EXPECT_FALSE(box->anyOnMain());
        // With exactly one request recorded, the one at index 0 is the one this resource sent.
        EXPECT_EQ(fake->requestCount(), 1u);
        return fake->requests().at(0);
    }

    LinkAccountRESTContext context = Environment::custom(testing::url(kBase)).restContext(kDummyApiKey, "Orvio/7");
};

void expectHeaders(const foundation::URLRequest& request) {
    EXPECT_EQ(request.value("X-API-KEY"), kDummyApiKey);
    EXPECT_EQ(request.value("Content-Type"), "application/json; charset=utf-8");
    EXPECT_EQ(request.value("user-agent"), "Orvio/7");
    // LinkAccountRESTContext sets no time-out of its own, so this pins the default inherited from
    // restkit::Context.
    EXPECT_EQ(request.timeoutInterval(), 30);
}

TEST_F(LinkAccountResourceTest, LinkRequestPostsTheDeviceAsJson) {
    // Quotes, a slash and non-ASCII letters all need correct handling in JSON. The body is parsed
    // before comparing, so either valid spelling of a character, escaped or plain, passes.
    const std::string name = "Alex's \"Big\" TV — Wohnzimmer/Ü";
    auto request = sent(LinkAccountResource::linkAccountCode("D-1", name, "orvio", context),
                        R"({"code":"K7Q2XZ","url":"u","expiryAt":"2030-01-01T00:00:00.000Z"})");
    EXPECT_EQ(request.url().absoluteString(), kBase + "/ctv/link");
    EXPECT_EQ(request.httpMethod(), "POST");
    expectHeaders(request);
    auto body = json::parse(testing::bodyText(request));
    ASSERT_TRUE(body.has_value()) << testing::bodyText(request);
    ASSERT_TRUE(body->isObject());
    // Together with the three lookups below, the count proves that no extra member is sent.
    EXPECT_EQ(body->asObject().size(), 3u);
    EXPECT_EQ(*body->find("deviceId"), json::Value("D-1"));
    EXPECT_EQ(*body->find("deviceName"), json::Value(name));
    EXPECT_EQ(*body->find("productId"), json::Value("orvio"));
}

TEST_F(LinkAccountResourceTest, StatusRequestIsAGetWithQueryItemsAndNoBody) {
    auto request = sent(LinkAccountResource::validateLinkAccount("D&1 x", "orvio", context),
                        R"({"UID":"u","email":"e","displayName":"d","deviceName":"n"})");
    // The "&" in the ID must become %26, or it would end the deviceId item early and start
    // another; the space becomes %20.
    EXPECT_EQ(request.url().absoluteString(), kBase + "/ctv/status?deviceId=D%261%20x&productId=orvio");
    EXPECT_EQ(request.httpMethod(), "GET");
    EXPECT_FALSE(request.httpBody().has_value());
    expectHeaders(request);
}

// The member is spelled "UID" in capitals, unlike "deviceId" and "productId", and JSON keys are
// case-sensitive.
TEST_F(LinkAccountResourceTest, UnlinkRequestPostsTheAccount) {
    auto request =
        sent(LinkAccountResource::unlinkAccount("D-1", "acct-family", "orvio", context), R"({"requestId":"req-0009"})");
    EXPECT_EQ(request.url().absoluteString(), kBase + "/ctv/unlink");
    EXPECT_EQ(request.httpMethod(), "POST");
    expectHeaders(request);
    auto body = json::parse(testing::bodyText(request));
    ASSERT_TRUE(body.has_value());
    EXPECT_EQ(body->asObject().size(), 3u);
    EXPECT_EQ(*body->find("deviceId"), json::Value("D-1"));
    EXPECT_EQ(*body->find("UID"), json::Value("acct-family"));
    EXPECT_EQ(*body->find("productId"), json::Value("orvio"));
}

// Although this is a PUT, its values travel in the query, so a body would be a mistake.
TEST_F(LinkAccountResourceTest, ConsentRequestIsAPutWithQueryItemsAndNoBody) {
    auto request = sent(LinkAccountResource::markAsConsented("D-1", "orvio", context), R"({"requestId":"req-0010"})");
    EXPECT_EQ(request.url().absoluteString(), kBase + "/ctv/consent?deviceId=D-1&productId=orvio");
    EXPECT_EQ(request.httpMethod(), "PUT");
    EXPECT_FALSE(request.httpBody().has_value());
    expectHeaders(request);
}

// A 200 status alone is not success: unlink and consent discard the decoded answer in the service,
// yet an empty body must still fail here as FailedToDecode.
TEST_F(LinkAccountResourceTest, AnEmptyOkBodyIsADecodingFailureForEveryRequest) {
    fake->route([](const foundation::URLRequest&) { return true; }, Answer::status(200));
    auto box = std::make_shared<Box<bool>>();
    // Generic because the four loads produce three different result types; the "template" keyword
    // is required since the error's type depends on the parameter.
    auto record = [box](const auto& result) {
        box->put(!result && result.error().template as<restkit::LoaderError::FailedToDecode>() != nullptr);
    };
    LinkAccountResource::linkAccountCode("D", "n", "orvio", context)->load(record);
    LinkAccountResource::validateLinkAccount("D", "orvio", context)->load(record);
    LinkAccountResource::unlinkAccount("D", "U", "orvio", context)->load(record);
    LinkAccountResource::markAsConsented("D", "orvio", context)->load(record);
    // The four callbacks share one box and may finish in any order, so an index below tells the
    // arrival position, not which request failed.
    ASSERT_TRUE(waitFor(*box, 4));
    for (std::size_t i = 0; i < 4; ++i) EXPECT_TRUE(box->at(i)) << i;
}

}  // namespace
}  // namespace devicelink
