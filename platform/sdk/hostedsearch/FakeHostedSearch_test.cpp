/*
 * Runs the recording backend through the same SearchClient and Insights calls an app would make,
 * then checks when answers arrive and what was recorded. The fixture installs the fake for the
 * length of a test and turns each completion into one line of a shared log, so order and content
 * are compared in a single assertion. Tests call advance or settle to let queued answers through
 * before they read the log.
 */
#include "hostedsearch/FakeHostedSearch.h"

#include <gtest/gtest.h>

#include "testing/MainLoopTest.h"

namespace hostedsearch {
namespace {

class FakeHostedSearchTest : public testing_support::MainLoopTest {
protected:
    // The Insights registry is shared by the whole process, so a registration left by another test
    // would change what shared() returns. It is cleared on both sides of a test, within the base
    // fixture's own setup and teardown.
    void SetUp() override {
        MainLoopTest::SetUp();
        Insights::resetForTesting();
    }
    void TearDown() override {
        Insights::resetForTesting();
        MainLoopTest::TearDown();
    }

    // Declared before installed_, whose initialiser reads it. Members are destroyed in reverse
    // order, so the override ends while this pointer still holds the fake.
    std::shared_ptr<FakeHostedSearch> fake_ = FakeHostedSearch::make();
    core::ScopedOverride<Backend> installed_ = Backend::overrideSharedForTest(fake_);
    std::vector<std::string> log_;

    // Logs one line per completion: "a:3" for a response with nbHits 3, "b:error 9" for an error
    // with code 9, and a bare "c:" when neither came. A scripted response must contain nbHits,
    // since the lookup result is dereferenced directly.
    OperationPtr search(const std::string& text, std::uint64_t page) {
        Query query;
        query.query = text;
        query.page = page;
        return SearchClient::make("APP", "dummy-key")
            ->index("idx")
            ->search(query,
                     [this, text](const std::optional<json::Value>& response, const foundation::ErrorPtr& error) {
                         std::string what = text + ":";
                         if (response) what += std::to_string(response->find("nbHits")->asInt64());
                         if (error) what += "error " + std::to_string(error->code());
                         log_.push_back(what);
                     });
    }
};

TEST_F(FakeHostedSearchTest, ScriptedAnswersArriveAfterTheLatencyAndCancelledOnesNever) {
    fake_->script("a", 0, FakeHostedSearch::Answer::withResponse(json::Object{{"nbHits", 3}}));
    fake_->script("b", 1, FakeHostedSearch::Answer::failure(foundation::Error::make("x", 9)));
    fake_->setLatency(0.5);
    // Search a starts at 0 and would be due at 0.5, but is cancelled at 0.2. Searches b and c
    // start at 0.2 and are due at 0.7. The log is still empty at 0.6, past a's due time, and holds
    // b and c at 0.8.
    auto first = search("a", 0);
    advance(0.2);
    first->cancel();
    search("b", 1);
    search("c", 0);  // unscripted: an empty page
    advance(0.4);
    EXPECT_TRUE(log_.empty());
    advance(0.2);
    EXPECT_EQ(log_, (std::vector<std::string>{"b:error 9", "c:0"}));
    EXPECT_EQ(fake_->cancellations(), (std::vector<std::uint64_t>{1}));
    ASSERT_EQ(fake_->searches().size(), 3u);
    EXPECT_EQ(fake_->searches()[1].query.page, 1u);
    EXPECT_EQ(fake_->clients().front().appId, "APP");
}

TEST_F(FakeHostedSearchTest, HeldSearchesWaitForTheTestAndRecordsKeepCallOrder) {
    fake_->setHoldMode(true);
    fake_->script("a", 0, FakeHostedSearch::Answer::withResponse(json::Object{{"nbHits", 1}}));
    search("a", 0);
    auto cancelled = search("b", 0);
    search("c", 0);
    settle();
    EXPECT_TRUE(log_.empty());
    ASSERT_EQ(fake_->pending(), (std::vector<std::uint64_t>{1, 2, 3}));
    cancelled->cancel();
    EXPECT_EQ(fake_->pending(), (std::vector<std::uint64_t>{1, 3}));
    EXPECT_FALSE(fake_->release(2));
    // Answering 3 before 1 shows that the log follows the order of answers, not of searches.
    // respond uses the answer given here, hence "c:", while release takes the scripted one, hence
    // "a:1".
    EXPECT_TRUE(fake_->respond(3, FakeHostedSearch::Answer::nothing()));
    EXPECT_TRUE(fake_->release(1));
    settle();
    EXPECT_EQ(log_, (std::vector<std::string>{"c:", "a:1"}));

    SearchClient::make("APP", "dummy-key")->index("idx")->setSettings(json::Object{{"k", 1}});
    auto insights = Insights::registerApp("APP", "dummy-key");
    Insights::shared()->clickedObjectIDsAfterSearch("interact", "idx", {"o"}, {2}, "q");
    ASSERT_EQ(fake_->settingsWrites().size(), 1u);
    EXPECT_EQ(fake_->settingsWrites()[0].indexName, "idx");
    ASSERT_EQ(fake_->registrations().size(), 1u);
    // The backend sees no token because none was passed. The instance makes its own, and the click
    // below must carry that one.
    EXPECT_EQ(fake_->registrations()[0].userToken, std::nullopt);
    ASSERT_EQ(fake_->clicks().size(), 1u);
    EXPECT_EQ(fake_->clicks()[0].userToken, insights->userToken());
    EXPECT_EQ(fake_->clicks()[0].positions, (std::vector<std::int64_t>{2}));
}

}  // namespace
}  // namespace hostedsearch
