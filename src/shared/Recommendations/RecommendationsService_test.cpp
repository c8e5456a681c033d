// The recommendations loader against the fake session: the module request for the active profile, the shows from
// the catalogue, one completion on the main queue, and failures.
#include "shared/Recommendations/RecommendationsService.h"

#include <gtest/gtest.h>

#include "dispatch/Queue.h"
#include "net/FakeSession.h"
#include "shared/Subprofiles/SubprofilesManager.h"
#include "shared/Subprofiles/SubprofilesTestSupport.h"
#include "shared/Testing/AppTest.h"

namespace orvio {
namespace {

using Answer = net::FakeSession::Answer;

// Two shows with an article between them, so a loader that failed to filter by content type would
// ask the catalogue for 42 as well.
constexpr const char* kModule =
    R"({"moduleid":"5f2c8e1a9b7d4c3e6a12","variantid":"v-kids","label":"Kids Love","recommendations":[)"
    R"({"rid":"orvio:show:2001","recipeid":"r"},{"rid":"corvana:article:42","recipeid":"r"},{"rid":"orvio:show:2002","recipeid":"r"}]})";

/// Robin's profile is the active one.
class RecommendationsServiceTest : public testing::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        subprofiles->setActiveSubprofile(testing::profile("p-robin", "Robin"));
        settle();
    }
    // Runs one load to its end and returns its result, checking on the way that the completion
    // comes on the main thread and only once.
    core::Result<RecommendationsResult, foundation::ErrorPtr> load(RecommendationsService& service) {
        std::vector<core::Result<RecommendationsResult, foundation::ErrorPtr>> results;
        service.loadRecommendations([&](const auto& r) {
            EXPECT_TRUE(dispatch::isMainThread());
            results.push_back(r);
        });
        EXPECT_TRUE(runUntil([&] { return !results.empty(); }));
        // The wait above ends at the first result. Settling afterwards gives a wrong second call
        // time to arrive, so that the count below would catch it; it also matters because the
        // callback writes to a local vector.
        settle();
        EXPECT_EQ(results.size(), 1u);
        // The size check does not stop the test, so an empty list still needs a value to return: a
        // failure with a null error.
        return results.empty() ? core::fail(foundation::ErrorPtr()) : results.front();
    }

    testing::ConfigFixture& fixture = configFixture;
};

TEST_F(RecommendationsServiceTest, LoadsTheModuleThenItsShows) {
    fake->route(
        [](const foundation::URLRequest& r) {
            return r.url().path().find("/api/v3/recommendation/") != std::string::npos;
        },
        Answer::json(200, kModule));
    // The answer holds only what the assertions read: two shows, with titles A and B.
    fake->route(
        [](const foundation::URLRequest& r) { return r.url().path().find("/v2/shows/") != std::string::npos; },
        Answer::json(
            200,
            R"([{"_entity":"show","id":2001,"title":"A","_links":{}},{"_entity":"show","id":2002,"title":"B","_links":{}}])"));
    auto config = fixture.make({.unitTestHost = true, .withRemote = true});
    RecommendationsService service("5f2c8e1a9b7d4c3e6a12", 8, config);
    auto result = load(service);
    ASSERT_TRUE(result.has_value()) << result.error()->localizedDescription();
    EXPECT_EQ(result->collection.title, "Recommended");
    ASSERT_EQ(result->collection.items().size(), 2u);
    EXPECT_EQ(result->collection.items()[1]->title(), "B");
    ASSERT_TRUE(result->module.has_value());
    EXPECT_EQ(result->module->label, "Kids Love");

    const auto requests = fake->requests();
    // Exactly two requests, module first: the second needs the ids that the first one brings.
    ASSERT_EQ(requests.size(), 2u);
    const auto& recs = requests[0];
    // The key is read from the same configuration the service was given, so the expected address
    // follows the fixture's settings.
    EXPECT_EQ(recs.url().absoluteString(),
              "https://recs.orvio.example/api/v3/recommendation/5f2c8e1a9b7d4c3e6a12?apikey=" +
                  *config->environmentValue("recommendationsApiKey"));
    const std::string body(recs.httpBody()->begin(), recs.httpBody()->end());
    // The limit is the constructor's 8 and the user is the profile activated in SetUp, marked as a
    // profile and not an account. The optional arguments passed as nullopt leave no trace in the
    // body.
    EXPECT_EQ(body, R"({"limit":8,"user_id":"p-robin","user_type":"sub_profile_id"})");
    const std::string shows = requests[1].url().path();
    EXPECT_NE(shows.find("2001"), std::string::npos);
    EXPECT_EQ(shows.find("42"), std::string::npos);  // not a show of this product
}

TEST_F(RecommendationsServiceTest, EitherFailureFailsTheLoadOnce) {
    auto config = fixture.make({.unitTestHost = true, .withRemote = true});
    RecommendationsService service("5f2c8e1a9b7d4c3e6a12", 8, config);
    // This route matches every request, so the load already fails at the module and never has ids
    // to ask the catalogue for.
    fake->route([](const foundation::URLRequest&) { return true; },
                Answer::json(401, R"({"message":"invalid api key"})"));
    EXPECT_FALSE(load(service).has_value());

    // The catch-all from the first case would also match the module request, so the routes are
    // cleared before the second case.
    fake->removeAllRoutes();
    fake->route([](const foundation::URLRequest& r) { return r.url().path().find("/api/v3/") != std::string::npos; },
                Answer::json(200, kModule));
    // Here the module has its own good answer and the 500 is meant for the shows, so the failure
    // comes from the second step.
    fake->route([](const foundation::URLRequest&) { return true; }, Answer::json(500, "{}"));
    EXPECT_FALSE(load(service).has_value());

    subprofiles->setActiveSubprofile(std::nullopt);  // nobody to recommend for: nothing is sent
    // Cleared after the profile change and right before the load, so the count of 0 covers this
    // load alone. The user check comes before any request is built.
    fake->clearRequests();
    EXPECT_FALSE(load(service).has_value());
    EXPECT_EQ(fake->requestCount(), 0u);
}

// Covers the factories only; no request is made. An id without a module gives null, so callers
// must check before loading.
TEST_F(RecommendationsServiceTest, AChannelOrCategoryWithoutAModuleHasNoLoader) {
    auto config = fixture.make();
    EXPECT_EQ(RecommendationsService::forChannel(config, ChannelIDs::Unknown), nullptr);
    EXPECT_EQ(RecommendationsService::forCategory(config, CategoryIDs::Unknown), nullptr);
    auto kids = RecommendationsService::forChannel(config, ChannelIDs::JexWumbly);
    ASSERT_NE(kids, nullptr);
    // Only the length of the module id is checked, so replacing it with another of 20 characters
    // keeps this test valid.
    EXPECT_EQ(kids->moduleId().size(), 20u);
    EXPECT_EQ(kids->limit(), 8);
    EXPECT_NE(RecommendationsService::forChannel(config, ChannelIDs::JexWumbly), kids);  // a new one each time
}

}  // namespace
}  // namespace orvio
