/*
 * Checks the requests a recommendations context builds, first by calling it directly and then
 * through a Resource with a faked network session. The direct calls show the order of query items,
 * the absence of the context's own headers and the choice of time-out. The last test covers the
 * raw texts of the content sources and types.
 */
#include "rest-kit/recs/RecsContext.h"

#include <gtest/gtest.h>

#include "net/FakeSession.h"
#include "rest-kit/Core/Resource.h"
#include "rest-kit/Core/TestSupport.h"
#include "rest-kit/recs/RecsContentSource.h"
#include "rest-kit/recs/RecsContentType.h"
#include "rx/TestSubscriber.h"
#include "testing/MainLoopTest.h"

namespace restkit {
namespace {

// The base URL has a path and a query of its own, so the expected URLs show where each ends up:
// "/base" before "api/x", and "v=1" ahead of the other query items.
class Recs final : public RecsContext {
public:
    foundation::URL baseURL() const override { return testing::url("https://recs.example/base?v=1"); }
    std::string apiKey() const override { return "dummy-key"; }
    HeaderMap HTTPHeaderFields() const override { return {{"X-Client", "tv"}}; }
};

class Path final : public ResourceURI {
public:
    std::string path() const override { return "api/x"; }
};

// Uses different texts for a request without a query and for no request at all, so a failed
// comparison tells which happened.
std::string query(const std::optional<foundation::URLRequest>& r) {
    return r ? r->url().query().value_or("<none>") : "<no request>";
}

TEST(RecsContext, TheKeyIsAlwaysTheLastQueryItem) {
    Recs context;
    EXPECT_EQ(query(context.generateURLRequest("api/x", {}, {}, std::nullopt, std::nullopt, std::nullopt)),
              "v=1&apikey=dummy-key");
    EXPECT_EQ(query(context.generateURLRequest("api/x", {{"a", "1"}, {"b", "2"}}, {}, std::nullopt, std::nullopt,
                                               std::nullopt)),
              "v=1&a=1&b=2&apikey=dummy-key");
    // A caller's own "apikey" is neither replaced nor removed; the context's follows it.
    EXPECT_EQ(
        query(context.generateURLRequest("api/x", {{"apikey", "mine"}}, {}, std::nullopt, std::nullopt, std::nullopt)),
        "v=1&apikey=mine&apikey=dummy-key");
}

TEST(RecsContext, OwnHeadersOnlyThroughAResourceAndTimeOutPrecedence) {
    Recs context;
    auto direct = context.generateURLRequest("api/x", {}, {}, std::nullopt, std::nullopt, std::nullopt);
    ASSERT_TRUE(direct);
    EXPECT_TRUE(direct->allHTTPHeaderFields().empty());
    // Recs sets no time-out, so this is the value it inherits.
    EXPECT_EQ(direct->timeoutInterval(), 30);
    auto quick = context.generateURLRequest("api/x", {}, {}, std::nullopt, 5.0, std::nullopt);
    ASSERT_TRUE(quick);
    EXPECT_EQ(quick->timeoutInterval(), 5);
}

class RecsThroughResource : public testing_support::MainLoopTest {};

TEST_F(RecsThroughResource, ARequestBuiltByAResourceCarriesTheContextsHeaders) {
    auto fake = net::FakeSession::make();
    // The fake must be in place before the resource loads, and the returned object is held so that
    // it stays so for the whole test.
    auto restore = net::Session::overrideSharedForTest(fake);
    fake->route("GET", "https://recs.example/base/api/x?v=1&apikey=dummy-key",
                net::FakeSession::Answer::json(200, "1"));
    auto resource = Resource<int>::make(Path(), Recs());
    ASSERT_TRUE(resource);
    rx::TestSubscriber<int, foundation::ErrorPtr> sub(resource->resourceLoader());
    // The answer arrives through the main loop, which has to run until the subscriber completes.
    ASSERT_TRUE(runUntil([&] { return sub.isCompleted(); }));
    EXPECT_EQ(sub.values(), std::vector<int>{1});
    ASSERT_EQ(fake->requests().size(), 1u);
    // The header missing from the direct call is present here, because the resource passes the
    // context's headers as additional ones.
    EXPECT_EQ(fake->requests()[0].value("X-Client"), "tv");
    settle();
}

TEST(RecsVocabulary, RawValuesMatchExactly) {
    EXPECT_EQ(fromRaw<RecsContentSource>("orvio"), RecsContentSource::Orvio);
    EXPECT_EQ(fromRaw<RecsContentSource>("corvana"), RecsContentSource::Corvana);
    EXPECT_EQ(fromRaw<RecsContentSource>("Orvio"), std::nullopt);
    // Surrounding spaces are not trimmed.
    EXPECT_EQ(fromRaw<RecsContentSource>(" orvio"), std::nullopt);
    const char* types[] = {"audio",        "audioepisode", "audiosegment", "program", "recipe", "video",
                           "videoepisode", "videosegment", "article",      "channel", "show",   "category"};
    for (const char* raw : types) {
        auto type = fromRaw<RecsContentType>(raw);
        ASSERT_TRUE(type) << raw;
        EXPECT_EQ(toRaw(*type), raw);
    }
    EXPECT_EQ(fromRaw<RecsContentType>("Show"), std::nullopt);
    EXPECT_EQ(fromRaw<RecsContentType>(""), std::nullopt);
}

}  // namespace
}  // namespace restkit
