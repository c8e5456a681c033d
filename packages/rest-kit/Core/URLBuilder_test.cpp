/*
 * Checks the URL builder on plain and on encoded paths, then the context's request building and
 * HrefURI, which feed it. Most cases are rows of a base, a path and the exact URL expected, where
 * a missing URL means that no request may be built. No session is involved: the requests are only
 * inspected and never sent.
 */
#include "rest-kit/Core/URLBuilder.h"

#include <gtest/gtest.h>

#include "rest-kit/Core/HrefURI.h"
#include "rest-kit/Core/TestSupport.h"

namespace restkit {
namespace {

using testing::TestContext;
using testing::url;

// One row of the table for plain paths; the name becomes part of the test's name.
struct BuildCase {
    const char* name;
    const char* base;
    const char* path;
    QueryItems queries;
    std::optional<std::string> expected;  // none: no request
};

class URLBuilderTable : public ::testing::TestWithParam<BuildCase> {};

TEST_P(URLBuilderTable, BuildsTheURL) {
    const BuildCase& c = GetParam();
    // The path is a C string, which converts to a plain RequestPath, so the builder escapes it.
    auto request = URLBuilder::urlrequest(url(c.base), c.path, c.queries, {}, std::nullopt, std::nullopt, 30);
    if (!c.expected) {
        // The message is evaluated only when the check fails, which is when there is a request to
        // read the URL from.
        EXPECT_FALSE(request.has_value()) << request->url().absoluteString();
        return;
    }
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->url().absoluteString(), *c.expected);
}

// The rows cover the join, the query and the refusals. A base with or without a trailing "/" gives
// the same URL, and an item with no value is written as a bare "c" without "=". Only a whole
// segment of one or two dots is refused, so "a..b" and ".x" pass. The lambda at the end names each
// test after its row, so names must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, URLBuilderTable,
    ::testing::Values(
        BuildCase{"emptyPathKeepsBase", "https://api.example/root", "", {}, "https://api.example/root"},
        BuildCase{"baseWithSlash", "https://api.example/root/", "v2/show", {}, "https://api.example/root/v2/show"},
        BuildCase{"baseWithoutSlash", "https://api.example/root", "v2/show", {}, "https://api.example/root/v2/show"},
        BuildCase{"questionMarkStaysInPath", "https://api.example/", "a?b#c", {}, "https://api.example/a%3Fb%23c"},
        BuildCase{"itemsAfterBaseQuery",
                  "https://api.example/x?a=1",
                  "",
                  {{"b", "2"}, {"c", std::nullopt}},
                  "https://api.example/x?a=1&b=2&c"},
        BuildCase{"noItemsKeepBaseQuery", "https://api.example/x?a=1", "", {}, "https://api.example/x?a=1"},
        BuildCase{
            "pathBeforeBaseQuery", "https://api.example/x?a=1", "y", {{"b", "2"}}, "https://api.example/x/y?a=1&b=2"},
        BuildCase{"repeatedNamesInOrder",
                  "https://api.example/",
                  "p",
                  {{"k", "2"}, {"k", "1"}},
                  "https://api.example/p?k=2&k=1"},
        BuildCase{"valuesEscaped", "https://api.example/", "p", {{"q", "a b&c"}}, "https://api.example/p?q=a%20b%26c"},
        BuildCase{"emptySegmentsAllowed", "https://api.example/", "v2//show/x", {}, "https://api.example/v2//show/x"},
        BuildCase{"dotDotSegmentRefused", "https://api.example/root/", "v2/../../admin", {}, std::nullopt},
        BuildCase{"dotSegmentRefused", "https://api.example/", "./v2", {}, std::nullopt},
        BuildCase{"trailingDotDotRefused", "https://api.example/", "v2/..", {}, std::nullopt},
        BuildCase{
            "dotsInsideSegmentAllowed", "https://api.example/", "v2/a..b/.x", {}, "https://api.example/v2/a..b/.x"}),
    [](const auto& info) { return std::string(info.param.name); });

// First the least a request can have, then every part set. With no method given the request is a
// GET, and no header appears that the caller did not pass.
TEST(URLBuilder, SetsHeadersMethodBodyAndTimeOut) {
    auto get = URLBuilder::urlrequest(url("https://api.example/"), "p", {}, {}, std::nullopt, std::nullopt, 12);
    ASSERT_TRUE(get);
    EXPECT_EQ(get->httpMethod(), "GET");
    EXPECT_FALSE(get->httpBody().has_value());
    EXPECT_EQ(get->timeoutInterval(), 12);
    EXPECT_TRUE(get->allHTTPHeaderFields().empty());

    auto post = URLBuilder::urlrequest(url("https://api.example/"), "p", {}, {{"A", "1"}, {"B", "2"}}, "POST",
                                       foundation::dataFromText("{}"), 5);
    ASSERT_TRUE(post);
    EXPECT_EQ(post->httpMethod(), "POST");
    EXPECT_EQ(testing::text(post->httpBody()), "{}");
    EXPECT_EQ(post->value("A"), "1");
    EXPECT_EQ(post->value("B"), "2");
    EXPECT_EQ(post->allHTTPHeaderFields().size(), 2u);
}

// Covers paths whose identifiers are already escaped: they must come through unchanged, and
// anything that is not a valid encoded path must build nothing.
TEST(URLBuilder, AnEncodedPathIsAppendedAsItStands) {
    struct Case {
        const char* base;
        const char* encodedPath;
        std::optional<std::string> expected;
    };
    // Every URL expected here ends in "?x=1", which shows that the query starts after the whole
    // path and that an escaped "%3F" inside an identifier does not start one. In the last row
    // ".%2E." stands for three dots, which is an ordinary segment.
    const Case cases[] = {
        // An identifier with "/", "?" and "%" stays one segment, escaped once.
        {"https://h/api/", "v2/video/a%2Fb%3Fc%25", "https://h/api/v2/video/a%2Fb%3Fc%25?x=1"},
        {"https://h/api", "v2/show/plain", "https://h/api/v2/show/plain?x=1"},
        // A base path that itself holds an escape is left alone.
        {"https://h/a%20b/", "v2/video/a%2Fb", "https://h/a%20b/v2/video/a%2Fb?x=1"},
        {"https://h/api/", "v2//show/x", "https://h/api/v2//show/x?x=1"},
        // Not an encoded path: nothing is built rather than a path the endpoint did not mean.
        {"https://h/api/", "v2/video/a b", std::nullopt},
        {"https://h/api/", "v2/video/a%zz", std::nullopt},
        // Dot segments, written plainly or encoded, climb out of the base path: refused.
        {"https://h/api/", "v2/..", std::nullopt},
        {"https://h/api/", "./v2", std::nullopt},
        {"https://h/api/", "v2/%2E%2e/x", std::nullopt},
        {"https://h/api/", "v2/%2E", std::nullopt},
        {"https://h/api/", "v2/.%2E.", "https://h/api/v2/.%2E.?x=1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encodedPath);
        // RequestPath::encoded is what turns escaping off; the bare string would be taken as plain
        // text.
        auto request = URLBuilder::urlrequest(url(c.base), RequestPath::encoded(c.encodedPath), {{"x", "1"}}, {},
                                              std::nullopt, std::nullopt, 30);
        if (!c.expected) {
            EXPECT_FALSE(request);
            continue;
        }
        ASSERT_TRUE(request);
        EXPECT_EQ(request->url().absoluteString(), *c.expected);
    }
    // The same text as a plain path is escaped by the builder.
    auto plain = URLBuilder::urlrequest(url("https://h/api/"), "v2/video/a%2F", {}, {}, std::nullopt, std::nullopt, 30);
    // As plain text the "%" is itself escaped, so "%2F" becomes "%252F". An endpoint that escapes
    // its identifiers but forgets to mark the path as encoded would get this double escaping.
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->url().absoluteString(), "https://h/api/v2/video/a%252F");
}

// "Shared" is in both sets and must end up with the additional value alone. Four entries with one
// name in common leave three headers.
TEST(ContextRequest, AdditionalHeadersWinAndTimeOutFallsBackToTheContext) {
    TestContext context;
    context.headers = {{"Shared", "context"}, {"OnlyContext", "c"}};
    context.timeout = 30;

    auto request = context.generateURLRequest("p", {}, {{"Shared", "additional"}, {"OnlyAdditional", "a"}},
                                              std::nullopt, std::nullopt, std::nullopt);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->value("Shared"), "additional");
    EXPECT_EQ(request->value("OnlyContext"), "c");
    EXPECT_EQ(request->value("OnlyAdditional"), "a");
    EXPECT_EQ(request->allHTTPHeaderFields().size(), 3u);
    EXPECT_EQ(request->timeoutInterval(), 30);

    // The time-out sits between the method and the body here, whereas URLBuilder::urlrequest takes
    // it last. A given 5 wins over the context's 30.
    auto quick = context.generateURLRequest("p", {}, {}, std::nullopt, 5.0, std::nullopt);
    ASSERT_TRUE(quick);
    EXPECT_EQ(quick->timeoutInterval(), 5);
}

// The reference is kept whole, with its "?" treated as path text and not as the start of a query.
TEST(HrefURI, IsAnEndpointWhosePathIsTheWholeReference) {
    TestContext context;
    HrefURI href("/show/x?page=2", {{"a", "1"}});
    EXPECT_EQ(href.path(), "/show/x?page=2");
    EXPECT_EQ(href.href(), "/show/x?page=2");
    EXPECT_FALSE(href.httpMethod());
    EXPECT_FALSE(href.postData());
    auto request = context.generateURLRequest(href.path(), href.queryItems(), {}, href.httpMethod(), std::nullopt,
                                              href.postData());
    ASSERT_TRUE(request);
    // The "?" of the reference comes out as "%3F", so the only query is the item passed
    // separately. The "/" that ends the base and the one that starts the reference become one.
    EXPECT_EQ(request->url().absoluteString(), "https://api.example/show/x%3Fpage=2?a=1");
}

}  // namespace
}  // namespace restkit
