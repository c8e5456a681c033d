// The screen view with its re-consent check, the launch event after the link check, and the user events with the
// viewer's consent.
#include <gtest/gtest.h>

#include <algorithm>

#include "analytics/Core/Bus/EventListener.h"
#include "analytics/Core/TestSupport/RecordingEmitter.h"
#include "analytics/SnowPlow/SnowPlowReporter.h"
#include "foundation/Error.h"
#include "json/Parse.h"
#include "rest-kit/Core/LoaderError.h"
#include "services/Server.h"
#include "shared/Config/JEXConfig.h"
#include "shared/Subprofiles/SubprofilesManager.h"
#include "shared/Testing/AppTest.h"
#include "testing/LocalServices.h"
#include "tvOS/Application/AppEmitterExtensions.h"

namespace orvio {
namespace {

/// Holds the completion until the test answers.
struct HeldChecker final : LinkedAccountCheckable {
    // Counts the request and returns without answering. Only the latest completion is kept, so a
    // test that asks twice must answer the first before the second replaces it.
    void checkLinkedAccount(CheckCompletion completion) override {
        ++checks;
        pending = std::move(completion);
    }
    int checks = 0;
    CheckCompletion pending;
};

// A screen with a fixed type and title. `config` starts out null, so a test sets it before
// emitting.
struct Screen final : AnalyticsGTM {
    std::shared_ptr<const JEXConfig> config;
    std::shared_ptr<const JEXConfig> jexConfig() const override { return config; }
    std::optional<std::string> screenType() const override { return "home"; }
    std::optional<std::string> gTitle() const override { return "Home"; }
};

class AppEmitterTest : public testing::AppTest {
protected:
    analytics::testing_support::RecordingEmitter recorder;
    std::shared_ptr<HeldChecker> checker = std::make_shared<HeldChecker>();
    // Both stores are in memory and made anew for each test, so a re-consent period begun in one
    // test cannot make the check in another be skipped.
    std::shared_ptr<JEXLocalStorage> storage =
        JEXLocalStorage::make(foundation::KeyValueStore::inMemory(), foundation::KeyValueStore::inMemory());
};

TEST_F(AppEmitterTest, ScreenViewIsEmittedAlsoWhenTheCheckIsSkipped) {
    Screen screen;
    screen.config = config;
    // The period is 60 seconds and the clock moves by 30 between the two calls, so the second
    // check is not due: two events, one check. The checker never answers here, which means the
    // count is of requests made and not of checks completed.
    ReconsentCheckController reconsent(60, checker, storage);
    emitScreenViewEventAndCheckReconsentStatus(recorder, screen, reconsent);
    advance(30);
    emitScreenViewEventAndCheckReconsentStatus(recorder, screen, reconsent);
    ASSERT_EQ(recorder.posted.size(), 2u);
    EXPECT_EQ(recorder.posted[0].event, "Screen.Viewed");
    EXPECT_EQ(recorder.posted[1].event, "Screen.Viewed");
    EXPECT_EQ(checker->checks, 1) << "the second check falls inside the 60-second period";
}

TEST_F(AppEmitterTest, LaunchEventFollowsTheLinkCheckWhateverItsAnswer) {
    auto record = std::make_shared<AppLaunchEventAnalyticsGTM>(*foundation::URL::parse("orvio://show/1"), config);
    // The null manager makes the function return before it touches the record, so the same record
    // can be used again below.
    emitAppEventAfterUpdatingUserState(recorder, record, nullptr);
    EXPECT_TRUE(recorder.posted.empty()) << "no manager: nothing";

    emitAppEventAfterUpdatingUserState(recorder, record, checker);
    ASSERT_EQ(checker->checks, 1);
    EXPECT_TRUE(recorder.posted.empty()) << "waits for the link check";
    // Answering with an error covers the harder half of the rule, as the event must follow a
    // failure too. The completion runs inside this call but only queues a block, which is why
    // nothing has been posted on the next line.
    checker->pending(core::fail(restkit::LoaderError::serverError(foundation::Error::make("Link", 500))));
    EXPECT_TRUE(recorder.posted.empty()) << "posted from the main queue";
    // Lets the queued main-queue block run without moving the clock forward.
    advance(0);
    ASSERT_EQ(recorder.posted.size(), 1u);
    EXPECT_EQ(recorder.posted[0].event, "App.Launched");
}

TEST_F(AppEmitterTest, UserEventsCarryTheirElementAndTheViewersConsent) {
    using U = analytics::Event::User;
    struct Case {
        U action;
        const char* event;
        const char* element;
    };
    // The two link actions take the fallback element and the two re-consent answers share one, so
    // both branches of `userEventElement` are covered.
    const Case cases[] = {
        {U::LinkedDevice, "User.LinkedDevice", "unknown"},
        {U::UnlinkedDevice, "User.UnlinkedDevice", "unknown"},
        {U::AcceptedReconsent, "User.AcceptedReconsent", "app://profiles/reconsent-modal"},
        {U::RejectedReconsent, "User.RejectedReconsent", "app://profiles/reconsent-modal"},
    };
    for (const Case& c : cases) {
        // The recorder lives for the whole test, so it is emptied for each case; `posted[0]` is
        // then the event of this action and the size check means exactly one.
        recorder.posted.clear();
        emitUserEventWithUserState(recorder, c.action);
        ASSERT_EQ(recorder.posted.size(), 1u) << c.event << " goes out at once";
        const auto& context = recorder.posted[0].context;
        EXPECT_EQ(recorder.posted[0].event, c.event);
        const auto* element = analytics::get_as<std::string>(context, "UserEventElement");
        // `get_as` gives a pointer, which is checked here before the next line reads through it;
        // the consent and family lookups below follow the same order.
        ASSERT_TRUE(element) << c.event;
        EXPECT_EQ(*element, c.element);
        EXPECT_FALSE(context.contains("UserEventValue")) << "no value";
        EXPECT_FALSE(context.contains("UserEventElementContext"));
        EXPECT_FALSE(context.contains("deviceIDFA"));
        const auto* consent = analytics::get_as<analytics::ConsentStatus>(context, "consented");
        ASSERT_TRUE(consent) << c.event;
        // Compared with what the manager reports now, not with a fixed status, so the test holds
        // whichever consent state the fixture starts in.
        EXPECT_EQ(*consent, SubprofilesManager::shared()->userConsent().consentStatus()) << "the manager's consent";
        const auto* family = analytics::get_as<std::string>(context, "EventFamilyNameKey");
        ASSERT_TRUE(family);
        EXPECT_EQ(*family, "User");
    }
}

/// The app's user events on the real bus, through the Snowplow reporter to the stand-in tracker collector.
class AppUserEventsReachTheCollectorTest : public testing::AppTest {
protected:
    // One server serves the whole suite. A failed assertion here only leaves this function, so
    // `SetUp` checks the pointer again before using it.
    static void SetUpTestSuite() {
        orvio::services::Options options;
        // A constant clock keeps the server's time independent of when the test runs.
        options.clock = [] { return 1714550400.0; };
        server_ = testing_support::startLocalServices(std::move(options));
        ASSERT_NE(server_, nullptr);
    }
    static void TearDownTestSuite() { server_.reset(); }
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_NE(server_, nullptr);
        // The server outlives each test, so its record of hits is cleared here; the test below
        // counts hits from zero.
        server_->control().reset();
        network_ = net::Session::make();
    }
    void TearDown() override {
        // The session belongs to one test and is shut down before the base fixture is torn down,
        // so its requests do not run on into the next test.
        network_->finishTasksAndInvalidate();
        AppTest::TearDown();
    }

    static inline testing_support::LocalServicesPtr server_;
    std::shared_ptr<net::Session> network_;
};

TEST_F(AppUserEventsReachTheCollectorTest, LinkAndReconsentEventsAreSentAsTheReportersTableMapsThem) {
    using U = analytics::Event::User;
    // Builds the route under test: the bus hands the event to the listener, the listener to the
    // reporter, and the tracker sends it over `network_` to the local server. The listener is held
    // in a local variable so that it stays alive through the loop.
    auto snowplow = std::make_shared<analytics::SnowPlowReporter>(
        tracker::Tracker::make(server_->origin() + "/tracker", "app-test", false, "DEBUG", network_));
    auto listener = analytics::EventListener::make({snowplow});
    struct Case {
        // An empty `category` means that `se_ca` must be missing from the record, not that it is
        // blank.
        U action;
        // se_ca (none for the label form), se_ac, se_la, se_pr
        std::optional<std::string> category;
        std::string action_, label, property;
    };
    const Case cases[] = {
        {U::LinkedDevice, std::nullopt, "login", "app", "unknown"},
        {U::UnlinkedDevice, std::nullopt, "logout", "app", "unknown"},
        {U::AcceptedReconsent, "reconsent", "accept", "screen", "app://profiles/reconsent-modal"},
        {U::RejectedReconsent, "reconsent", "reject", "screen", "app://profiles/reconsent-modal"},
    };
    // Hits pile up over the loop, so the index doubles as the number already received. For `i` = 0
    // the wait ends at one hit, and for `i` = 3 at four; `hits[i]` is then the record of the
    // current case.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(::testing::PrintToString(analytics::toRaw(c.action)));
        emitUserEventWithUserState(analytics::AnalyticsEmitter::bus(), c.action);
        // One at a time, so that the records come in the order of the table.
        ASSERT_TRUE(runUntil([&] { return server_->control().hits().hits("tracker").size() > i; }));
        const auto hits = server_->control().hits().hits("tracker");
        // The wait above accepts any larger count, while this demands the exact one, so an action
        // that had sent two records by now would fail here.
        ASSERT_EQ(hits.size(), i + 1);
        EXPECT_TRUE(hits[i].accepted) << ::testing::PrintToString(hits[i].problems);
        const auto body = json::parse(hits[i].body);
        ASSERT_TRUE(body.has_value());
        // The request body wraps its events in a `data` array; the first entry is the one
        // examined.
        const json::Value& event = body->find("data")->asArray()[0];
        EXPECT_EQ(event.find("e")->asString(), "se");
        const json::Value* category = event.find("se_ca");
        if (c.category) {
            // Has to stop the test on failure, because the next line reads through the pointer.
            ASSERT_NE(category, nullptr);
            EXPECT_EQ(category->asString(), *c.category);
        } else {
            EXPECT_EQ(category, nullptr);
        }
        EXPECT_EQ(event.find("se_ac")->asString(), c.action_);
        EXPECT_EQ(event.find("se_la")->asString(), c.label);
        EXPECT_EQ(event.find("se_pr")->asString(), c.property);
    }
}

}  // namespace
}  // namespace orvio
