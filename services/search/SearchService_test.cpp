#include "services/search/SearchService.h"

#include <gtest/gtest.h>

#include <set>

#include "services/Fixtures.h"
#include "services/JsonBodies.h"
#include "services/ServicesTestSupport.h"
#include "services/search/SearchIndex.h"

namespace orvio::services {
namespace {

using test::Answer;
using test::at;
using test::text;

constexpr const char* kAppId = "LOCALAPP01";
constexpr const char* kSearchKey = "0123456789abcdef0123456789abcdef";  // a dummy key for tests

std::string params(const std::string& query, const std::string& extra = "") {
    return writeJson(json::Object{{"params", "query=" + percentEncode(query) + extra}});
}

class SearchServiceTest : public test::ServerTest {
protected:
    static void SetUpTestSuite() {
        Options options = serverOptions();
        options.settings.values = {{"searchApplicationId", kAppId}, {"searchApiKey", kSearchKey}};
        // The odd records (no media, a numeric status member, a lower-case type, no object id, a tag holding
        // quotes) are the tests' own: the fixtures every viewer sees hold none.
        options.settings.extraSearchHits = {std::filesystem::path(::orvio::testing::servicesTestFixturesDir()) /
                                            "search" / "odd-hits.json"};
        startServer(std::move(options));
    }

    Answer send(const std::string& method, const std::string& path, const std::string& body,
                const std::string& appId = kAppId, const std::string& key = kSearchKey) {
        return client().send(method, path, body, {{"X-Algolia-Application-Id", appId}, {"X-Algolia-API-Key", key}});
    }
    Answer search(const std::string& body, const std::string& index = "JEX_production_orvio_TV") {
        return send("POST", "/search/1/indexes/" + index + "/query", body);
    }
    std::string click(const std::string& queryId, const json::Array& objectIds, const json::Array& positions,
                      const std::string& index = "JEX_production_orvio_TV") {
        return writeJson(json::Object{{"events", json::Array{json::Object{{"eventType", "click"},
                                                                          {"eventName", "interact"},
                                                                          {"index", index},
                                                                          {"objectIDs", objectIds},
                                                                          {"positions", positions},
                                                                          {"queryID", queryId},
                                                                          {"userToken", "anonymous-1"},
                                                                          {"timestamp", 1714550012345}}}}});
    }
};

// What every viewer of the stand-in searches: only well-formed hits that lead somewhere; the odd records of the
// decoders' tolerance tests come only from the file a test names, and a file named but missing is an error.
TEST(SearchIndexOfTheFixtures, HoldsOnlyWellFormedHitsUnlessATestAddsItsOwn) {
    auto fixtures = Fixtures::load(test::fixturesDirectory());
    ASSERT_TRUE(fixtures.has_value()) << fixtures.error();
    const auto everything = SearchFilter::parse("");
    ASSERT_TRUE(everything.has_value());

    auto served = SearchIndex::build(**fixtures);
    ASSERT_TRUE(served.has_value()) << served.error();
    const std::set<std::string> types{"Program", "VideoEpisode"};
    for (const json::Value* hit : served->search("", *everything)) {
        const std::string described = writeJson(*hit);
        SCOPED_TRACE(described);
        const json::Value* id = hit->find("objectID");
        ASSERT_TRUE(id && id->isString() && !id->asString().empty());
        ASSERT_TRUE(hit->find("docType") && hit->find("docType")->isString());
        EXPECT_EQ(types.count(hit->find("docType")->asString()), 1u);
        EXPECT_FALSE(text(*hit, "media.image.thumbnail.images.16x9").empty());
        EXPECT_FALSE(text(*hit, "canonicalURL").empty());
        if (const json::Value* status = hit->find("status")) {
            for (const auto& [key, value] : status->asObject()) EXPECT_TRUE(value.isString()) << key;
        }
    }
    EXPECT_TRUE(served->search("status", *everything).empty()) << "no \"Harbour Status\"";

    const auto odd = std::filesystem::path(::orvio::testing::servicesTestFixturesDir()) / "search" / "odd-hits.json";
    auto withOdd = SearchIndex::build(**fixtures, {odd});
    ASSERT_TRUE(withOdd.has_value()) << withOdd.error();
    EXPECT_EQ(withOdd->size(), served->size() + 5);
    auto missing = SearchIndex::build(**fixtures, {odd.parent_path() / "none.json"});
    ASSERT_FALSE(missing.has_value());
    EXPECT_NE(missing.error().find("none.json: cannot be read"), std::string::npos) << missing.error();
}

const std::string kAppFilter = R"(&filters=)" + percentEncode(R"((docType:"Program") AND (playable:"true"))");

TEST_F(SearchServiceTest, PagesThroughTheHitsOfAQueryWithQueryIdsOnlyForClickAnalytics) {
    auto first = search(params("harbour", "&page=0&hitsPerPage=40&clickAnalytics=true"));
    ASSERT_EQ(first.status, 200) << first.body;
    const json::Value page0 = first.json();
    EXPECT_EQ(at(page0, "nbHits"), json::Value(46));  // "Iron Harbour", a film, among them
    EXPECT_EQ(at(page0, "nbPages"), json::Value(2));
    EXPECT_EQ(at(page0, "hitsPerPage"), json::Value(40));
    EXPECT_EQ(at(page0, "page"), json::Value(0));
    EXPECT_EQ(test::count(page0, "hits"), 40u);
    EXPECT_EQ(text(page0, "hits.0.objectID"), "show-1001");  // the programme ranks first
    EXPECT_EQ(text(page0, "hits.0.media.image.thumbnail.images.16x9"),
              server_->origin() + "/images/i/shows/harbour-lights/thumb-16x9.jpg");
    EXPECT_EQ(text(page0, "queryID").size(), 32u);

    const json::Value page1 = search(params("harbour", "&page=1&hitsPerPage=40&clickAnalytics=true")).json();
    EXPECT_EQ(test::count(page1, "hits"), 6u);
    EXPECT_NE(text(page1, "queryID"), text(page0, "queryID"));
    const json::Value beyond = search(params("harbour", "&page=2&hitsPerPage=40")).json();
    EXPECT_EQ(test::count(beyond, "hits"), 0u);
    EXPECT_EQ(beyond.find("queryID"), nullptr);

    // Every word must prefix a word of a title or the synopsis, whatever its case.
    EXPECT_EQ(at(search(params("HARB LIG")).json(), "nbHits"), json::Value(41));  // the odd hits lack "Lights"
    EXPECT_EQ(at(search(params("arbour")).json(), "nbHits"), json::Value(0));
}

// Every programme a viewer can browse to can be found, films that belong to no show among them: each as a programme
// that passes the app's filter and leads to its video.
TEST_F(SearchServiceTest, FilmsAreFoundByTheirTitlesAsProgrammes) {
    auto fixtures = Fixtures::load(test::fixturesDirectory());
    ASSERT_TRUE(fixtures.has_value()) << fixtures.error();
    ASSERT_FALSE((*fixtures)->films().empty());
    for (const auto& film : (*fixtures)->films()) {
        const std::string title = *textMember(film, "title");
        const std::string hn = *textMember(film, "houseNumber");
        SCOPED_TRACE(title);
        const json::Value found = search(params(title, kAppFilter + "&hitsPerPage=100")).json();
        const json::Value* hit = nullptr;
        for (const auto& one : at(found, "hits").asArray())
            if (text(one, "objectID") == "video-" + hn) hit = &one;
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(text(*hit, "title"), title);
        EXPECT_EQ(text(*hit, "canonicalURL"), "/video/" + hn);
        EXPECT_EQ(at(*hit, "duration"), *film.find("duration"));
        EXPECT_EQ(at(*hit, "tags"), json::Value(json::Array{"main"}));
        EXPECT_FALSE(text(*hit, "media.image.thumbnail.images.16x9").empty());
    }
    const json::Value iron = search(params("iron", kAppFilter)).json();
    ASSERT_EQ(at(iron, "nbHits"), json::Value(1));
    EXPECT_EQ(text(iron, "hits.0.title"), "Iron Harbour");
}

TEST_F(SearchServiceTest, TheAppFilterAndTheChildRestrictionNarrowTheHits) {
    const json::Value all = search(params("", kAppFilter + "&hitsPerPage=100")).json();
    const json::Value kids =
        search(params("", kAppFilter + percentEncode(R"( AND (tags:"jex4wumbly"))") + "&hitsPerPage=100")).json();
    const auto total = at(all, "nbHits").asInt64();
    const auto children = at(kids, "nbHits").asInt64();
    EXPECT_GT(total, children);
    EXPECT_GT(children, 0);
    for (const auto& hit : at(kids, "hits").asArray()) {
        EXPECT_EQ(text(hit, "docType"), "Program");
        EXPECT_EQ(at(hit, "tags"), json::Value(json::Array{"jex4wumbly"}));
    }
    // A stored tag holding quotes matches only itself, escaped; it never widens the group.
    const auto quoted = percentEncode(R"( AND (tags:"jex4wumbly\" OR tags:\"main"))");
    const json::Value odd = search(params("", kAppFilter + quoted)).json();
    ASSERT_EQ(at(odd, "nbHits"), json::Value(1));
    EXPECT_EQ(text(odd, "hits.0.objectID"), "odd-quoted-tag");
}

TEST_F(SearchServiceTest, RefusesBadKeysBadFiltersAndBadParameters) {
    struct Case {
        const char* name;
        Answer answer;
        int status;
        std::string message;
    };
    const Case cases[] = {
        {"wrong key", send("POST", "/search/1/indexes/x/query", params("a"), kAppId, "nope"), 403,
         "Invalid Application-ID or API key"},
        {"wrong app", send("POST", "/search/1/indexes/x/query", params("a"), "OTHER", kSearchKey), 403,
         "Invalid Application-ID or API key"},
        {"insights key", send("POST", "/insights/1/events", "{}", kAppId, ""), 403,
         "Invalid Application-ID or API key"},
        {"filter", search(params("a", "&filters=" + percentEncode(R"(tags:"a" OR tags:"b")"))), 400,
         "Invalid syntax for filter"},
        {"page", search(params("a", "&page=-1")), 400, "Invalid value for page"},
        {"hits per page", search(params("a", "&hitsPerPage=0")), 400, "Invalid value for hitsPerPage"},
        {"body", search("{\"query\":\"a\"}"), 400, "Invalid JSON body"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.answer.status, c.status) << c.answer.body;
        EXPECT_EQ(text(c.answer.json(), "message"), c.message);
    }
    const auto settings = send("PUT", "/search/1/indexes/x/settings", R"({"attributesToRetrieve":["*"]})");
    EXPECT_EQ(settings.status, 200);
    EXPECT_EQ(at(settings.json(), "taskID"), json::Value(101));
}

TEST_F(SearchServiceTest, ClicksAreCheckedAgainstTheQueryAndRecorded) {
    const json::Value page = search(params("harbour", "&hitsPerPage=5&clickAnalytics=true")).json();
    const std::string queryId = text(page, "queryID");
    const std::string objectId = text(page, "hits.2.objectID");

    struct Case {
        const char* name;
        std::string body;
        int status;
    };
    const Case cases[] = {
        {"accepted", click(queryId, {objectId}, {3}), 200},
        {"unknown query id", click("ffffffffffffffffffffffffffffffff", {objectId}, {3}), 422},
        {"other index", click(queryId, {objectId}, {3}, "other"), 422},
        {"object not in the results", click(queryId, {"show-2001"}, {1}), 422},
        {"positions do not match", click(queryId, {objectId}, {3, 4}), 422},
        {"position from 1", click(queryId, {objectId}, {0}), 422},
        {"not JSON", "{", 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(send("POST", "/insights/1/events", c.body).status, c.status);
    }
    const auto hits = server_->control().hits().hits("search-insights");
    ASSERT_EQ(hits.size(), std::size(cases));
    EXPECT_TRUE(hits[0].accepted);
    EXPECT_FALSE(hits[1].accepted);
    EXPECT_EQ(hits[1].problems, std::vector<std::string>{"Unknown queryID"});

    server_->control().reset();  // query ids do not survive a reset
    EXPECT_EQ(send("POST", "/insights/1/events", click(queryId, {objectId}, {3})).status, 422);
}

}  // namespace
}  // namespace orvio::services
