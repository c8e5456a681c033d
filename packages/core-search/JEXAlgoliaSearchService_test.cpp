/*
 * Runs the service against a fake backend and checks both the requests it sends and the results it
 * hands back. Completions append to a list in the fixture, and the loop has to be settled before
 * that list is examined. The fake is installed as the shared backend for the life of the fixture,
 * so a service made in a test reaches it without being given it.
 */
#include "core-search/JEXAlgoliaSearchService.h"

#include <gtest/gtest.h>

#include "hostedsearch/FakeHostedSearch.h"
#include "json/Parse.h"
#include "testing/MainLoopTest.h"

namespace coresearch {
namespace {

using hostedsearch::FakeHostedSearch;
using Service = JEXAlgoliaSearchService<std::string>;

// Dummy account values: real ones are deployment settings.
const SearchAccount kAccount{"TESTAPP001", "00000000000000000000000000000000"};

// Serves as the model factory. A hit counts only if its "objectID" is a string, so {"objectID":1}
// and {"title":"no id"} both give no model.
std::vector<std::string> objectIds(const SearchSuccess& success) {
    std::vector<std::string> ids;
    for (const auto& hit : success.results)
        if (const json::Value* id = hit.find("objectID"); id && id->isString()) ids.push_back(id->asString());
    return ids;
}

class JEXAlgoliaSearchServiceTest : public testing_support::MainLoopTest {
protected:
    // The reset runs inside the lifetime of the base fixture: after its SetUp here, and before its
    // TearDown below.
    void SetUp() override {
        MainLoopTest::SetUp();
        hostedsearch::Insights::resetForTesting();
    }
    void TearDown() override {
        hostedsearch::Insights::resetForTesting();
        MainLoopTest::TearDown();
    }
    // The channel lambda reads the fixture's member through this, so a test can change the
    // restriction between two searches of the same service.
    Service searchTab() {
        return Service(
            kAccount, [this] { return channels_; },
            {.itemsPerPage = 40,
             .facets = {JEXAlgoliaSearchFacet::docTypeProgram(), JEXAlgoliaSearchFacet::playable()},
             .negateFacets = {}},
            objectIds);
    }

    std::shared_ptr<FakeHostedSearch> fake_ = FakeHostedSearch::make();
    // Must stay below fake_, which its initialiser uses. Members are destroyed in reverse order,
    // so the override ends before the fixture lets go of the fake.
    core::ScopedOverride<hostedsearch::Backend> installed_ = hostedsearch::Backend::overrideSharedForTest(fake_);
    std::optional<std::string> channels_;
    std::vector<core::Result<Service::Page, CoreSearchError>> pages_;
};

TEST_F(JEXAlgoliaSearchServiceTest, TheSearchTabSendsItsSettingsAndTheChildRestriction) {
    auto service = searchTab();
    auto collect = [this](core::Result<Service::Page, CoreSearchError> r) { pages_.push_back(std::move(r)); };
    // Both searches start before the loop is settled. Each takes the channel filter as it stands
    // when it is called, so the value set in between shows up only in the second request.
    service.search("harbour", 0, collect);
    channels_ = "Kids,Youth";
    service.search("harbour", 1, collect);
    settle();

    const auto sent = fake_->searches();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].appId, kAccount.applicationId);
    EXPECT_EQ(sent[0].indexName, "JEX_production_orvio_TV");
    EXPECT_EQ(sent[0].query.hitsPerPage, 40u);
    EXPECT_EQ(sent[0].query.filters, R"((docType:"Program") AND (playable:"true"))");
    EXPECT_EQ(sent[0].query.analyticsTags, (std::vector<std::string>{"ORVIO_tvOS", "orvio", "tvos"}));
    EXPECT_EQ(sent[0].query.facets, std::vector<std::string>{"*"});
    EXPECT_EQ(sent[1].query.page, 1u);
    // "Kids,Youth" is lower-cased and split into one OR group, which follows the app's own groups
    // as a further AND condition.
    EXPECT_EQ(sent[1].query.filters, R"((docType:"Program") AND (playable:"true") AND (tags:"kids" OR tags:"youth"))");
    EXPECT_EQ(fake_->settingsWrites().at(0).settings,
              json::Value(json::Object{{"attributesToRetrieve", json::Array{"*"}}}));
    EXPECT_EQ(fake_->clients().at(0).apiKey, kAccount.apiKey);
    EXPECT_EQ(pages_.size(), 1u);  // the first search was cancelled by the second
}

TEST_F(JEXAlgoliaSearchServiceTest, PagesGoThroughTheModelFactoryAndErrorsPassUnchanged) {
    auto service = searchTab();
    fake_->script(
        "a", 0,
        FakeHostedSearch::Answer::withResponse(*json::parse(
            R"({"hits":[{"objectID":1},{"title":"no id"}],"nbHits":90,"nbPages":3,"hitsPerPage":40,"page":0})")));
    auto error = foundation::Error::make("net", -1009);
    fake_->script("b", 0, FakeHostedSearch::Answer::failure(error));
    auto collect = [this](core::Result<Service::Page, CoreSearchError> r) { pages_.push_back(std::move(r)); };
    service.search("a", 0, collect);
    settle();
    service.search("b", 0, collect);
    settle();
    ASSERT_EQ(pages_.size(), 2u);
    ASSERT_TRUE(pages_[0].has_value());
    EXPECT_TRUE(pages_[0]->models.empty());  // no hit gave a model: still a page
    ASSERT_TRUE(pages_[0]->page.has_value());
    // The scripted answer is page 0 of 3, so a next page exists although no model came out of this
    // one.
    EXPECT_TRUE(pages_[0]->page->isNextPageAvailable());
    ASSERT_FALSE(pages_[1].has_value());
    // The scripted error must come back whole inside serverError, with its domain and code kept.
    EXPECT_EQ(pages_[1].error(), CoreSearchError::serverError(error));

    // An empty channel function is allowed: ParentFilter tests it before calling. With no facets
    // either, the filter is the empty string.
    Service defaults(kAccount, {}, {}, objectIds);
    EXPECT_EQ(defaults.itemsPerPage(), 50u);
    EXPECT_EQ(defaults.coreSearch()->filter(), "");
}

}  // namespace
}  // namespace coresearch
