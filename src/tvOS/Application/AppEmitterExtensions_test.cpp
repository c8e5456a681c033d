// The screen view with its re-consent check, the launch event after the link check, and the user events with the
// viewer's consent.
#include <gtest/gtest.h>

#include "analytics/Core/TestSupport/RecordingEmitter.h"
#include "foundation/Error.h"
#include "rest-kit/Core/LoaderError.h"
#include "shared/Config/JEXConfig.h"
#include "shared/Subprofiles/SubprofilesManager.h"
#include "shared/Testing/AppTest.h"
#include "tvOS/Application/AppEmitterExtensions.h"

namespace orvio {
namespace {

/// Holds the completion until the test answers.
struct HeldChecker final : LinkedAccountCheckable {
    void checkLinkedAccount(CheckCompletion completion) override {
        ++checks;
        pending = std::move(completion);
    }
    int checks = 0;
    CheckCompletion pending;
};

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
    std::shared_ptr<JEXLocalStorage> storage =
        JEXLocalStorage::make(foundation::KeyValueStore::inMemory(), foundation::KeyValueStore::inMemory());
};

TEST_F(AppEmitterTest, ScreenViewIsEmittedAlsoWhenTheCheckIsSkipped) {
    Screen screen;
    screen.config = config;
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
    emitAppEventAfterUpdatingUserState(recorder, record, nullptr);
    EXPECT_TRUE(recorder.posted.empty()) << "no manager: nothing";

    emitAppEventAfterUpdatingUserState(recorder, record, checker);
    ASSERT_EQ(checker->checks, 1);
    EXPECT_TRUE(recorder.posted.empty()) << "waits for the link check";
    checker->pending(core::fail(restkit::LoaderError::serverError(foundation::Error::make("Link", 500))));
    EXPECT_TRUE(recorder.posted.empty()) << "posted from the main queue";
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
    const Case cases[] = {
        {U::LinkedDevice, "User.LinkedDevice", "unknown"},
        {U::UnlinkedDevice, "User.UnlinkedDevice", "unknown"},
        {U::AcceptedReconsent, "User.AcceptedReconsent", "app://profiles/reconsent-modal"},
        {U::RejectedReconsent, "User.RejectedReconsent", "app://profiles/reconsent-modal"},
    };
    for (const Case& c : cases) {
        recorder.posted.clear();
        emitUserEventWithUserState(recorder, c.action);
        ASSERT_EQ(recorder.posted.size(), 1u) << c.event << " goes out at once";
        const auto& context = recorder.posted[0].context;
        EXPECT_EQ(recorder.posted[0].event, c.event);
        const auto* element = analytics::get_as<std::string>(context, "UserEventElement");
        ASSERT_TRUE(element) << c.event;
        EXPECT_EQ(*element, c.element);
        EXPECT_FALSE(context.contains("UserEventValue")) << "no value";
        EXPECT_FALSE(context.contains("UserEventElementContext"));
        EXPECT_FALSE(context.contains("deviceIDFA"));
        const auto* consent = analytics::get_as<analytics::ConsentStatus>(context, "consented");
        ASSERT_TRUE(consent) << c.event;
        EXPECT_EQ(*consent, SubprofilesManager::shared()->userConsent().consentStatus()) << "the manager's consent";
        const auto* family = analytics::get_as<std::string>(context, "EventFamilyNameKey");
        ASSERT_TRUE(family);
        EXPECT_EQ(*family, "User");
    }
}

}  // namespace
}  // namespace orvio
