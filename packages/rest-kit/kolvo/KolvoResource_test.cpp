/*
 * Checks the exact wire form of user-data requests without sending one. Endpoint objects pass
 * through kolvoRequest with a default TestKolvoContext, and the resulting method, path and query,
 * or body, are compared as plain text. Because the comparison is textual, a changed query order or
 * a second round of escaping fails a test even where a server would accept it. The other half of
 * the contract is refusal: path values that can't form a segment and datasets that can't be
 * encoded must give no request at all.
 */
#include "rest-kit/kolvo/KolvoResource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "rest-kit/kolvo/Dataset/DatasetURI.h"
#include "rest-kit/kolvo/History/HistoryURI.h"
#include "rest-kit/kolvo/KolvoTestSupport.h"
#include "rest-kit/kolvo/Saved/SavedURI.h"
#include "rest-kit/kolvo/Token/TokenURI.h"

namespace restkit::kolvo_test {
namespace {

using kolvo_detail::kolvoRequest;
constexpr auto orvio = SourceSystem::orvio;
constexpr auto watchlist = KolvoSlug::watchlist;

struct Form {
    std::string method;
    std::string target;
};

// Passes on the empty result when kolvoRequest refuses the endpoint, so one helper serves both the
// expected forms and the expected refusals.
std::optional<Form> form(const KolvoURI& uri) {
    auto request = kolvoRequest(uri, TestKolvoContext());
    if (!request) return std::nullopt;
    return Form{request->httpMethod(), target(*request)};
}

// Query order belongs to each endpoint and is not sorted: the history lists put slug before
// source, while the video progress endpoints put source before slug. Boundary numbers are sent as
// they are, such as limit=0, show 0 and show -5.
TEST(KolvoRequestFormTest, EveryEndpointHasItsMethodPathAndQueryOrder) {
    struct Case {
        std::shared_ptr<KolvoURI> uri;
        std::string method;
        std::string target;
    };
    // The path of the default context's base URL. Endpoint paths are relative to it, so "v2/token"
    // becomes "/kolvo/v2/token".
    const std::string b = "/kolvo/";
    // The endpoints have different types, so the table holds them through pointers to their common
    // base. Optional arguments are covered both present and absent: a missing done flag leaves the
    // parameter out of the show history but becomes done=0 in the recent videos.
    const Case cases[] = {
        {std::make_shared<TokenURI>("u1", orvio), "GET", b + "v2/token?UID=u1&source=orvio"},
        {std::make_shared<GetDatasetURI>("u1", orvio, "profile"), "GET", b + "v2/dataset/profile?UID=u1&source=orvio"},
        {std::make_shared<GetDatasetURI>("u1", orvio, "profile", false, true), "GET",
         b + "v2/dataset/profile?UID=u1&source=orvio&include=family"},
        {std::make_shared<GetDatasetURI>("u1", orvio, "profile", true, true), "GET",
         b + "v2/dataset/profile?UID=u1&source=orvio&include=private,family"},
        {std::make_shared<CreateDatasetURI>("u1", orvio, "profile", Dataset{}), "POST",
         b + "v2/dataset/profile?UID=u1&source=orvio&include=private"},
        {std::make_shared<UpdateDatasetURI>("u1", orvio, "profile", Dataset{}), "PATCH",
         b + "v2/dataset/profile?UID=u1&source=orvio&include=private"},
        {std::make_shared<DeleteDatasetURI>("u1", SourceSystem::talvery, "profile"), "DELETE",
         b + "v2/dataset/profile?UID=u1&source=talvery"},
        {std::make_shared<AddArticleHistoryURI>("u1", "news", 42, true, orvio, KolvoSlug::feed), "POST",
         b + "v2/history/feed/news/article/42?UID=u1&raw=1&source=orvio&slug=feed&done=1"},
        {std::make_shared<DeleteHistoryURI>("u1", orvio), "DELETE",
         b + "v2/history?UID=u1&source=orvio&slug=watchlist"},
        {std::make_shared<ListArticleHistoryURI>("u1", std::nullopt, orvio, KolvoSlug::feed, std::nullopt, 0), "GET",
         b + "v2/history/feed?UID=u1&slug=feed&source=orvio&raw=1&limit=0"},
        {std::make_shared<ListArticleHistoryURI>("u1", std::nullopt, orvio, watchlist, HistoryType::video, 3), "GET",
         b + "v2/history/watchlist/video?UID=u1&slug=watchlist&source=orvio&raw=1&limit=3"},
        {std::make_shared<ListArticleHistoryURI>("u1", "news", orvio, watchlist, HistoryType::article, 3), "GET",
         b + "v2/history/watchlist/news/article?UID=u1&slug=watchlist&source=orvio&raw=1&limit=3"},
        {std::make_shared<RecentVideoHistoryURI>("u1", orvio, watchlist, std::nullopt, 20), "GET",
         b + "v2/history/video/recent?UID=u1&slug=watchlist&source=orvio&done=0&raw=1&limit=20"},
        {std::make_shared<RecentVideoHistoryURI>("u1", orvio, watchlist, true, 20), "GET",
         b + "v2/history/video/recent?UID=u1&slug=watchlist&source=orvio&done=1&raw=1&limit=20"},
        {std::make_shared<UpdateVideoProgressURI>("u1", orvio, 1001, "HRBL0103", 0, true), "PATCH",
         b + "v2/history/show/1001/video/HRBL0103/progress/0?UID=u1&source=orvio&slug=watchlist&raw=1&done=1"},
        {std::make_shared<VideoHistoryForShowURI>("u1", -5, orvio, watchlist, std::nullopt), "GET",
         b + "v2/history/show/-5?UID=u1&slug=watchlist&source=orvio&raw=1"},
        {std::make_shared<VideoHistoryForShowURI>("u1", 7, orvio, watchlist, false), "GET",
         b + "v2/history/show/7?UID=u1&slug=watchlist&source=orvio&raw=1&done=0"},
        {std::make_shared<VideoHistoryURI>("u1", orvio, watchlist, 50), "GET",
         b + "v2/history/video?UID=u1&slug=watchlist&source=orvio&raw=1&limit=50"},
        {std::make_shared<VideoProgressURI>("u1", orvio, 7, "HN1"), "GET",
         b + "v2/history/show/7/video/HN1?UID=u1&source=orvio&slug=watchlist&raw=1"},
        {std::make_shared<AddLivestreamURI>("u1", "LIVE1", orvio), "PATCH",
         b + "v2/saved/livestreams/video/LIVE1?UID=u1&raw=1&order=1&source=orvio"},
        {std::make_shared<AddShowURI>("u1", 0, orvio, watchlist), "POST",
         b + "v2/saved/watchlist/show/0?UID=u1&raw=1&source=orvio"},
        {std::make_shared<AddShowURI>("u1", 9, orvio, std::nullopt), "POST", b + "v2/saved?UID=u1&raw=1&source=orvio"},
        {std::make_shared<DeleteSavedURI>("u1", orvio, watchlist), "DELETE",
         b + "v2/saved/watchlist?UID=u1&source=orvio"},
        {std::make_shared<DeleteSavedURI>("u1", orvio, std::nullopt), "DELETE", b + "v2/saved?UID=u1&source=orvio"},
        {std::make_shared<DeleteShowURI>("u1", 9, orvio, watchlist), "DELETE",
         b + "v2/saved/watchlist/show/9?UID=u1&source=orvio"},
        {std::make_shared<ListAllLivestreamsURI>("u1", orvio), "GET",
         b + "v2/saved/livestreams/video?UID=u1&raw=1&orderBy=updated&source=orvio"},
        {std::make_shared<ListAllShowsURI>("u1", orvio, watchlist), "GET",
         b + "v2/saved/watchlist/show?UID=u1&raw=1&source=orvio"},
        {std::make_shared<ListAllShowsURI>("u1", orvio, std::nullopt), "GET", b + "v2/saved?UID=u1&raw=1&source=orvio"},
    };
    for (const auto& c : cases) {
        auto f = form(*c.uri);
        // Stops at the first endpoint that builds nothing, since the comparisons below dereference
        // the result.
        ASSERT_TRUE(f) << c.target;
        EXPECT_EQ(f->method, c.method) << c.target;
        EXPECT_EQ(f->target, c.target);
        // Just the dataset writes carry a body. History and saved POST and PATCH requests put
        // everything in the URL, and their missing postData must still build a request, unlike a
        // body that fails to encode.
        const bool sendsDataset =
            (c.method == "POST" || c.method == "PATCH") && c.target.find("/dataset/") != std::string::npos;
        EXPECT_EQ(c.uri->postData().has_value(), sendsDataset) << c.target;
    }
}

// Escaping turns "a/b?c d%" into "a%2Fb%3Fc%20d%25". A second pass would escape the percent signs
// again and give "a%252Fb", which names a different value.
TEST(KolvoRequestFormTest, PathValuesAreSingleEncodedSegmentsAndUnsafeOnesBuildNothing) {
    // Encoded once, never twice, and never able to leave their segment.
    EXPECT_EQ(form(VideoProgressURI("u1", orvio, 7, "a/b?c d%"))->target,
              "/kolvo/v2/history/show/7/video/a%2Fb%3Fc%20d%25?UID=u1&source=orvio&slug=watchlist&raw=1");
    // With its slash escaped, "../token" stays one ordinary segment, "..%2Ftoken", instead of a
    // step up to the parent path.
    EXPECT_EQ(form(AddLivestreamURI("u1", "../token", orvio))->target,
              "/kolvo/v2/saved/livestreams/video/..%2Ftoken?UID=u1&raw=1&order=1&source=orvio");
    EXPECT_EQ(form(GetDatasetURI("u1", orvio, "pro file"))->target, "/kolvo/v2/dataset/pro%20file?UID=u1&source=orvio");
    EXPECT_EQ(form(AddArticleHistoryURI("u1", "a/b", 1, true, orvio, KolvoSlug::feed))->target,
              "/kolvo/v2/history/feed/a%2Fb/article/1?UID=u1&raw=1&source=orvio&slug=feed&done=1");

    // Escaping can't help these values: dots are left as they are, so "." and ".." would remain
    // dot segments that URL resolution removes, and an empty value would leave an empty segment.
    // The endpoint has to refuse them.
    for (const std::string bad : {"", ".", ".."}) {
        SCOPED_TRACE("'" + bad + "'");
        EXPECT_FALSE(form(VideoProgressURI("u1", orvio, 7, bad)));
        EXPECT_FALSE(form(UpdateVideoProgressURI("u1", orvio, 7, bad, 1, false)));
        EXPECT_FALSE(form(AddLivestreamURI("u1", bad, orvio)));
        EXPECT_FALSE(form(DeleteDatasetURI("u1", orvio, bad)));
        // An empty category is refused, whereas std::nullopt is valid and simply leaves the
        // segment out, as in "v2/history/feed".
        EXPECT_FALSE(form(ListArticleHistoryURI("u1", bad, orvio, KolvoSlug::feed, std::nullopt, 1)));
        EXPECT_FALSE(form(AddArticleHistoryURI("u1", bad, 1, true, orvio, KolvoSlug::feed)));
    }
}

// Reads the body straight from the endpoint, so these checks involve neither a context nor the URL
// builder.
std::string body(const Dataset& dataset) {
    return testing::text(CreateDatasetURI("u1", orvio, "profile", dataset).postData());
}

// The dataset is written as JSON, then the whole JSON text is percent-encoded as the value of the
// single field "dataset". An empty dataset still sends an empty object, {}, rather than no body.
TEST(KolvoRequestFormTest, DatasetBodyIsOnePercentEncodedFormField) {
    EXPECT_EQ(body({{"isChild", true}}), "dataset=%7B%22isChild%22%3Atrue%7D");
    EXPECT_EQ(body({}), "dataset=%7B%7D");
    // The space becomes %20 and the plus sign %2B, because form decoding reads a bare plus as a
    // space. The two UTF-8 bytes are escaped one by one, and the slash is first written as \/ in
    // JSON, which gives %5C%2F.
    EXPECT_EQ(body({{"n", std::string("a +\xC3\xAB/")}}), "dataset=%7B%22n%22%3A%22a%20%2B%C3%AB%5C%2F%22%7D");
    // Value types survive encoding: the integer 1 is written bare and the string "1" keeps its
    // quotes, so a reader can tell them apart.
    EXPECT_EQ(body({{"a", std::int64_t{1}}, {"b", true}, {"c", std::string("1")}, {"d", 2.5}}),
              "dataset=%7B%22a%22%3A1%2C%22b%22%3Atrue%2C%22c%22%3A%221%22%2C%22d%22%3A2.5%7D");
    // These are unreserved characters in URLs and must pass through unchanged.
    EXPECT_EQ(paramsEncoded("-._~Az09"), "-._~Az09");
}

// JSON has no form for NaN or infinity. One such value fails the whole dataset, including the
// valid name beside it, so a partial update is never sent.
TEST(KolvoRequestFormTest, UnencodableDatasetBuildsNoRequest) {
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        const UpdateDatasetURI uri("u1", orvio, "profile", Dataset{{"x", bad}, {"name", std::string("A")}});
        EXPECT_FALSE(uri.postData());
        EXPECT_FALSE(kolvoRequest(uri, TestKolvoContext())) << "nothing is sent without its body";
    }
    // The counterpart with a finite number shows that doubles as such are accepted. A whole value
    // is written without a fraction, so 1.0 becomes 1.
    const CreateDatasetURI fine("u1", orvio, "profile", Dataset{{"x", 1.0}});
    auto request = kolvoRequest(fine, TestKolvoContext());
    ASSERT_TRUE(request);
    EXPECT_EQ(testing::text(request->httpBody()), "dataset=%7B%22x%22%3A1%7D");
}

}  // namespace
}  // namespace restkit::kolvo_test
