// The search service against the stand-in services' index, over HTTPS on loopback.
#include <gtest/gtest.h>

#include <filesystem>

#include "core-search/JEXAlgoliaSearchService.h"
#include "hostedsearch/RestBackend.h"
#include "net/TLSTrust.h"
#include "services/Server.h"
#include "testing/LocalServices.h"
#include "testing/MainLoopTest.h"
#include "testing/TestPaths.h"

namespace coresearch {
namespace {

// Dummy account values: the stand-in is told to expect exactly these.
const SearchAccount kSearchAccount{"LOCALAPP01", "0123456789abcdef0123456789abcdef"};

// The model these tests ask the service for: just the fields they compare. Tags stay raw JSON so
// that the whole array can be compared at once.
struct Found {
    std::string objectId;
    std::string docType;
    json::Value tags;
};
using FoundService = JEXAlgoliaSearchService<Found>;

// Handed to the service as its converter from raw hits to models. It gives one model per hit in
// the same order; a missing or non-text field becomes an empty string instead of dropping the hit.
std::vector<Found> found(const SearchSuccess& success) {
    std::vector<Found> out;
    for (const auto& hit : success.results) {
        const json::Value* id = hit.find("objectID");
        const json::Value* docType = hit.find("docType");
        const json::Value* tags = hit.find("tags");
        out.push_back({id && id->isString() ? id->asString() : "",
                       docType && docType->isString() ? docType->asString() : "", tags ? *tags : json::Value()});
    }
    return out;
}

// One local server serves the whole suite, while the session and the installed backend are made
// anew for each test. SetUp therefore has to clear what an earlier test left in the server.
class SearchIntegrationTest : public testing_support::MainLoopTest {
protected:
    static void SetUpTestSuite() {
        orvio::services::Options options;
        // A fixed time keeps the server's clock the same on every run.
        options.clock = [] { return 1714550400.0; };
        options.settings.values = {{"searchApplicationId", kSearchAccount.applicationId},
                                   {"searchApiKey", kSearchAccount.apiKey}};
        // The tests' own odd records beside the served ones, as the paging below was written against them.
        options.settings.extraSearchHits = {std::filesystem::path(::orvio::testing::servicesTestFixturesDir()) /
                                            "search" / "odd-hits.json"};
        server_ = testing_support::startLocalServices(std::move(options));
        ASSERT_NE(server_, nullptr);
    }
    static void TearDownTestSuite() { server_.reset(); }
    void SetUp() override {
        MainLoopTest::SetUp();
        // Tested again here because the next line dereferences the server, which is null when the
        // suite's start failed.
        ASSERT_NE(server_, nullptr);
        // Clears the server's records, so that the click test can count exactly one event whatever
        // ran before it.
        server_->control().reset();
        hostedsearch::Insights::resetForTesting();
        session_ = net::Session::make();
        // Replaces the shared backend for the length of one test. Searches and click events go to
        // the same local server under different paths and use the same session.
        installed_.emplace(hostedsearch::Backend::overrideSharedForTest(
            hostedsearch::RestBackend::make({.searchBaseUrl = foundation::URL::parse(server_->origin() + "/search"),
                                             .insightsBaseUrl = foundation::URL::parse(server_->origin() + "/insights"),
                                             .session = session_})));
    }
    void TearDown() override {
        // The order matters: the override goes first, so the shared backend no longer leads to
        // this session when the session is closed.
        installed_.reset();
        hostedsearch::Insights::resetForTesting();
        session_->finishTasksAndInvalidate();
        MainLoopTest::TearDown();
    }

    // Makes the asynchronous search look synchronous by running the main loop until the callback
    // has stored its result. An error or a missing answer is recorded as a test failure and gives
    // an empty page, at which the caller's own check of the page information stops the test.
    FoundService::Page search(FoundService& service, const std::string& text, std::uint64_t page = 0) {
        std::optional<core::Result<FoundService::Page, CoreSearchError>> result;
        service.search(text, page,
                       [&result](core::Result<FoundService::Page, CoreSearchError> r) { result = std::move(r); });
        EXPECT_TRUE(runUntil([&result] { return result.has_value(); }));
        if (!result || !result->has_value()) {
            ADD_FAILURE() << (result ? result->error().describe() : "no answer");
            return {};
        }
        // The first star opens the optional, the second the result inside it.
        return std::move(**result);
    }

    // The channel restriction is passed as a function that reads channels_, so a test can change
    // the member between two searches of one service and see the effect.
    FoundService searchTab(SearchAccount account = kSearchAccount) {
        return FoundService(
            std::move(account), [this] { return channels_; },
            {.itemsPerPage = 40,
             .facets = {JEXAlgoliaSearchFacet::docTypeProgram(), JEXAlgoliaSearchFacet::playable()},
             .negateFacets = {}},
            found);
    }

    static inline testing_support::LocalServicesPtr server_;
    std::shared_ptr<net::Session> session_;
    std::optional<core::ScopedOverride<hostedsearch::Backend>> installed_;
    std::optional<std::string> channels_;
};

TEST_F(SearchIntegrationTest, TheChildRestrictionKeepsOnlyTheProfilesChannels) {
    auto service = searchTab();
    const auto everything = search(service, "");
    ASSERT_TRUE(everything.page.has_value());
    EXPECT_GT(everything.page->totalResult, 20u);
    for (const auto& hit : everything.models) EXPECT_EQ(hit.docType, "Program");

    // Written with capitals on purpose of the check: the hits that come back carry the tag in
    // lower case, so the comparison must not depend on case.
    channels_ = "Jex4Wumbly";
    const auto children = search(service, "");
    ASSERT_TRUE(children.page.has_value());
    EXPECT_GT(children.page->totalResult, 0u);
    EXPECT_LT(children.page->totalResult, everything.page->totalResult);
    for (const auto& hit : children.models) EXPECT_EQ(hit.tags, json::Value(json::Array{"jex4wumbly"}));

    // A channel id holding a quote stays one value: it cannot widen the group to other channels.
    channels_ = R"(jex4wumbly" OR tags:"main)";
    const auto injected = search(service, "");
    ASSERT_TRUE(injected.page.has_value());
    // No record has that entire text as its tag, hence no hit at all.
    EXPECT_EQ(injected.page->totalResult, 0u);
}

TEST_F(SearchIntegrationTest, PagesOfAQueryAndAClickOnAHit) {
    auto service = searchTab();
    const auto first = search(service, "harbour");
    ASSERT_TRUE(first.page.has_value());
    ASSERT_FALSE(first.models.empty());
    EXPECT_EQ(first.models[0].objectId, "show-1001");
    EXPECT_EQ(first.page->currentPage, 0u);

    std::optional<core::Result<SearchSuccess, CoreSearchError>> raw;
    // Calls the untyped search beneath the service, because the click event needs the raw hit and
    // the query id. With two hits to a page, a further page must remain.
    service.coreSearch()->search("harbour", true, 0, 2, [&raw](SearchResult r) { raw = std::move(r); });
    ASSERT_TRUE(runUntil([&raw] { return raw.has_value(); }));
    ASSERT_TRUE(raw->has_value());
    ASSERT_TRUE((*raw)->queryId.has_value());
    ASSERT_GT((*raw)->results.size(), 1u);
    EXPECT_TRUE((*raw)->page->isNextPageAvailable());
    // The second hit, index 1, is reported as position 2, since positions count from one.
    service.sendClickEvent("interact", (*raw)->results[1], 2, *(*raw)->queryId);
    // The click reports nothing back to the test, so the test waits until the server has recorded
    // it.
    ASSERT_TRUE(runUntil([] { return !server_->control().hits().hits("search-insights").empty(); }));
    const auto clicks = server_->control().hits().hits("search-insights");
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_TRUE(clicks[0].accepted) << (clicks[0].problems.empty() ? "" : clicks[0].problems[0]);
}

TEST_F(SearchIntegrationTest, AWrongKeyFailsWithTheServicesMessage) {
    // Only the key is wrong; the application id is the one the server expects.
    auto service = searchTab({kSearchAccount.applicationId, "ffffffffffffffffffffffffffffffff"});
    std::optional<core::Result<FoundService::Page, CoreSearchError>> result;
    // The search helper of the fixture would record the error as a failure, so this test collects
    // the result itself.
    service.search("harbour", 0, [&result](auto r) { result = std::move(r); });
    ASSERT_TRUE(runUntil([&result] { return result.has_value(); }));
    ASSERT_FALSE(result->has_value());
    EXPECT_EQ(result->error().kind(), CoreSearchError::Kind::serverError);
    EXPECT_EQ(result->error().error()->code(), 403);
    EXPECT_EQ(result->error().describe(), "Invalid Application-ID or API key");
}

}  // namespace
}  // namespace coresearch
