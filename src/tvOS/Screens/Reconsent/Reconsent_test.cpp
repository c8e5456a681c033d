// The re-consent view model's texts, the re-consent screen through the UI harness, and the coordinator's answers
// against the device-link service on the fake session.
#include <gtest/gtest.h>

#include "analytics/Core/Context/ContextReaders.h"
#include "device-link/Environment.h"
#include "device-link/LinkAccountService.h"
#include "shared/Routing/JEXScreenTypeResolver.h"
#include "shared/Storage/JEXLocalStorage.h"
#include "shared/Testing/CoordinatorTestSupport.h"
#include "tvOS/Application/JEXLinkAccountManager.h"
#include "tvOS/Screens/Reconsent/ReconsentCoordinator.h"
#include "tvOS/Screens/Reconsent/ReconsentScreens.h"
#include "tvOS/Testing/AppManagersTest.h"

namespace orvio {
namespace {

// The routes below match on the end of the path, so this host and its /latest prefix play no part
// in choosing an answer.
const std::string kReconsentBase = "https://login.test.example/latest";

// Consent is false in every record made here, since a record with consent granted makes no
// coordinator. The default texts are short enough to need no scrolling.
devicelink::LinkedAccountConsent notGranted(std::optional<std::string> message = "We have updated our terms.",
                                            std::optional<std::string> changes = "Short list.") {
    return {false, std::move(message), std::move(changes)};
}

/// The models read the app environment.
using ReconsentViewModelTest = testing::AppTest;

// Runs each record through the model and compares the finished texts. The suffix is taken from the
// model itself, so the cases pin how the parts are joined and not the wording.
TEST_F(ReconsentViewModelTest, SummaryAndDetailTexts) {
    const std::string suffix = ReconsentViewModel::consentSuffix();
    // The quotation marks must be the typographic ones in UTF-8; the second check catches a plain
    // ASCII apostrophe slipping in.
    EXPECT_NE(suffix.find("\xE2\x80\x98Manage Account\xE2\x80\x99"), std::string::npos);
    EXPECT_EQ(suffix.find("'Manage Account'"), std::string::npos);
    struct Case {
        std::optional<std::string> message;
        std::optional<std::string> changes;
        std::string summary;
        std::optional<std::string> details;
    };
    // The first two rows separate absent from empty: no message gives the bare suffix, while ""
    // still brings the blank line, and blank details give "" and not nullopt. In the third row the
    // outer white space goes but the line break between the two lines stays.
    const Case cases[] = {
        {std::nullopt, std::nullopt, suffix, std::nullopt},
        {"", "   ", "\n\n" + suffix, ""},
        {"Terms changed.", "  First line\nsecond line \n\n", "Terms changed.\n\n" + suffix, "First line\nsecond line"},
    };
    for (const auto& k : cases) {
        ReconsentViewModel model({false, k.message, k.changes}, JEXConfig::make());
        EXPECT_EQ(model.consentMessage(), k.summary);
        EXPECT_EQ(model.whatsChanged(), k.details);
        EXPECT_EQ(model.uri(), "orvio://screen/reconsent");
        EXPECT_EQ(model.href(), "/reconsent");
        EXPECT_EQ(model.gTitle(), "Reconsent");
        EXPECT_EQ(model.screenType(), "Reconsent");
        EXPECT_EQ(model.canonicalUrl(), "https://www.orvio.example/reconsent");
    }
}

// Runs the real link manager and service over the fake session, with a TV that is already linked
// and whose account has not consented. A test alters the answer members, calls present(), acts on
// the coordinator and then waits with runUntil for the result.
class ReconsentTest : public testing::WithAppManagers<testing::CoordinatorFixture> {
protected:
    void SetUp() override {
        auto context = std::make_shared<devicelink::LinkAccountRESTContext>(
            devicelink::Environment::custom(*foundation::URL::parse(kReconsentBase))
                .restContext("DUMMYKEY0000000000000000000000000000TEST", "OrvioTest/1"));
        manager = JEXLinkAccountManager::make(
            std::make_shared<devicelink::LinkAccountService>(context, configFixture.standard), notificationCenter);
        linkAccount = manager;
        WithAppManagers::SetUp();
        // The handlers read the answer members when a request arrives, not when the route is set
        // up. A test can therefore let the linking below succeed and change statusAnswer
        // afterwards for the recheck.
        fake->route([](const foundation::URLRequest& r) { return r.url().path().ends_with("/ctv/status"); },
                    [this](const foundation::URLRequest&) {
                        ++statusRequests;
                        return statusAnswer;
                    });
        fake->route([](const foundation::URLRequest& r) { return r.url().path().ends_with("/ctv/consent"); },
                    [this](const foundation::URLRequest&) {
                        ++consentRequests;
                        return consentAnswer;
                    });
        fake->route([](const foundation::URLRequest& r) { return r.url().path().ends_with("/ctv/unlink"); },
                    [this](const foundation::URLRequest&) { return unlinkAnswer; });
        // The TV is linked, its account asked to consent again.
        manager->checkLinkedAccount();
        // The first status answer has to be in before the counter is cleared. After settle()
        // nothing of the linking is left to raise it, so a later count of 1 means one request made
        // by the test itself.
        EXPECT_TRUE(runUntil([&] { return manager->isLinked(); }));
        settle();
        statusRequests = 0;
    }
    void TearDown() override {
        // Work still queued may call handlers that hold this fixture, so it is run out before the
        // base class takes things down.
        settle();
        WithAppManagers::TearDown();
    }

    /// A parent screen in a window with the re-consent screen presented over it by routing.
    std::shared_ptr<ReconsentCoordinator> present(devicelink::LinkedAccountConsent consent = notGranted()) {
        // Replaces the routing table's row for this screen type, so that routing builds the
        // coordinator with the fixture's manager and a recording emitter.
        JEXScreenCoordinatorTable::shared().setRow(JEXScreenType::Tag::reconsent, [this](const JEXScreenType& t) {
            return std::static_pointer_cast<JEXCoordinator>(ReconsentCoordinator::make(
                t, manager, analytics::AnalyticsEmitter([this](std::string_view n, const analytics::ContextDict& c) {
                    // The second half of the pair is the event's UserEventElement, or its URI when
                    // it has none, or "" without either. That is why Screen.Viewed is compared
                    // with a URI and the User events with an element.
                    events.emplace_back(std::string(n), analytics::readers::text(c, "UserEventElement")
                                                            .value_or(analytics::readers::text(c, "URI").value_or("")));
                })));
        });
        parent = testing::TestScreenCoordinator::make(JEXScreenType::Home{}, "home", log);
        h().setRoot(parent->rootViewController());
        // Filled by the routing callback, which holds it by reference and so has to run before
        // this method returns. It stays null if routing makes no coordinator or one of another
        // type, which is why callers assert on it.
        std::shared_ptr<ReconsentCoordinator> made;
        parent->performStandardNavigationRouting(toLink(JEXScreenType::Reconsent{consent}), false,
                                                 JEXRoutingPresentType::navPush(),
                                                 [&](const std::shared_ptr<JEXCoordinator>& c) {
                                                     made = std::dynamic_pointer_cast<ReconsentCoordinator>(c);
                                                 });
        h().settle();
        return made;
    }

    std::shared_ptr<JEXLinkAccountManager> manager;
    std::shared_ptr<testing::TestScreenCoordinator> parent;
    std::vector<std::pair<std::string, std::string>> events;
    // Serves both the linking in SetUp and any later recheck: it names an account, so the TV
    // counts as linked, and says that consent is not granted.
    Answer statusAnswer =
        Answer::json(200, R"({"UID":"acct-1","email":"sam@viewer.example","displayName":"Sam","deviceName":"Apple TV",)"
                          R"("consent":{"isConsentGranted":false,"consentMessage":"We have updated our terms."}})");
    Answer consentAnswer = Answer::json(200, R"({"requestId":"r-1"})");
    Answer unlinkAnswer = Answer::json(200, R"({"requestId":"r-2"})");
    int statusRequests = 0;
    int consentRequests = 0;
};

// Both refusals come from make() itself: a record with consent already granted, and a screen type
// other than Reconsent. The rest shows that an accepted record ends up presented over the parent
// and reports its view first.
TEST_F(ReconsentTest, OnlyARecordWithoutConsentMakesACoordinator) {
    EXPECT_EQ(ReconsentCoordinator::make(JEXScreenType::Reconsent{{true, std::nullopt, std::nullopt}}), nullptr);
    EXPECT_EQ(ReconsentCoordinator::make(JEXScreenType::Home{}), nullptr);
    auto c = present();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->reconsentViewController()->title(), "Reconsent");
    EXPECT_EQ(parent->rootViewController()->presentedViewController(), c->reconsentViewController());
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0], (std::pair<std::string, std::string>{"Screen.Viewed", "orvio://screen/reconsent"}));
}

TEST_F(ReconsentTest, AgreeRecordsTheConsentChecksAgainAndCloses) {
    auto c = present();
    // Drops the Screen.Viewed event of the presentation, so that the count below covers the press
    // alone.
    events.clear();
    c->didSelectAgree();
    // Checked before the loop runs again, so input has to be blocked by the press itself; a second
    // press cannot start a second request.
    EXPECT_FALSE(c->reconsentViewController()->view()->isUserInteractionEnabled());
    ASSERT_EQ(events.size(), 1u);  // emitted at the press, before any answer
    EXPECT_EQ(events[0],
              (std::pair<std::string, std::string>{"User.AcceptedReconsent", "app://profiles/reconsent-modal"}));
    // The parent losing its child marks the end of the whole chain: consent posted, status asked
    // again, screen closed. The counts of 1 and 1 are read after that, when no request is left to
    // come.
    ASSERT_TRUE(runUntil([&] { return parent->childCoordinators().empty(); }));
    h().settle();
    EXPECT_EQ(consentRequests, 1);
    EXPECT_EQ(statusRequests, 1);
    EXPECT_EQ(parent->rootViewController()->presentedViewController(), nullptr);
}

// The consent itself is recorded here and the status request after it fails. That failure must not
// keep the viewer on the screen or raise an alert.
TEST_F(ReconsentTest, AgreeWhoseRecheckFailsStillClosesAndClearsTheCheckTime) {
    // A time is stored first, so that finding nullopt at the end proves it was cleared and not
    // merely never set.
    configFixture.storage->setLastReconsentCheckTime(now());
    // Changed after SetUp has linked the TV with the good answer, so the failure meets the recheck
    // and not the linking.
    statusAnswer = Answer::json(500, R"({"message":"down"})");
    auto c = present();
    c->didSelectAgree();
    ASSERT_TRUE(runUntil([&] { return parent->childCoordinators().empty(); }));
    h().settle();
    EXPECT_EQ(parent->rootViewController()->presentedViewController(), nullptr);
    EXPECT_EQ(configFixture.storage->lastReconsentCheckTime(), std::nullopt);
    EXPECT_EQ(h().presentedAlert(), nullptr);
    // The test's own reference keeps the coordinator and its screen alive after closing, so their
    // final state can still be read: indicator off, input allowed.
    EXPECT_FALSE(c->reconsentViewController()->activityIndicatorView()->isAnimating());
    EXPECT_TRUE(c->reconsentViewController()->view()->isUserInteractionEnabled());
}

// When the consent request itself fails, the screen waits under the alert and goes away with the
// Close action.
TEST_F(ReconsentTest, AFailedConsentShowsTheErrorWithTheIndicatorOnAndCloseCloses) {
    consentAnswer = Answer::json(500, R"({"message":"down"})");
    auto c = present();
    c->didSelectAgree();
    ASSERT_TRUE(runUntil([&] { return h().presentedAlert() != nullptr; }));
    EXPECT_EQ(h().presentedAlert()->title(), "Sorry, something went wrong");
    EXPECT_EQ(h().presentedAlert()->message(), "Please try again later.");
    // The indicator goes on turning behind this alert, unlike after a failed unlink, where it is
    // off by the time the alert shows.
    EXPECT_TRUE(c->reconsentViewController()->activityIndicatorView()->isAnimating());
    ASSERT_TRUE(h().tapAction("Close"));
    h().settle();
    EXPECT_TRUE(parent->childCoordinators().empty());
    EXPECT_EQ(parent->rootViewController()->presentedViewController(), nullptr);
}

// Goes through the confirmation twice: once backing out, once confirming. The rejection event
// belongs to the confirmation and not to the first press.
TEST_F(ReconsentTest, UnlinkAfterConfirmationEmitsTheRejectionAndCloses) {
    auto c = present();
    events.clear();
    c->didSelectUnlink();
    ASSERT_NE(h().presentedAlert(), nullptr);
    EXPECT_EQ(h().presentedAlert()->title(), "Are you sure?");
    ASSERT_TRUE(h().tapAction("Go back"));
    // Backing out must leave no trace: no event recorded, and the coordinator still a child of the
    // parent, so that the next press starts from the same state.
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(parent->childCoordinators().empty());

    c->didSelectUnlink();
    ASSERT_TRUE(h().tapAction("Unlink your TV"));
    ASSERT_TRUE(runUntil([&] { return parent->childCoordinators().empty(); }));
    h().settle();
    // The link has to be gone from the manager too, not just the screen from the window.
    EXPECT_FALSE(manager->isLinked());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0],
              (std::pair<std::string, std::string>{"User.RejectedReconsent", "app://profiles/reconsent-modal"}));
}

TEST_F(ReconsentTest, AFailedUnlinkTurnsTheIndicatorOffBeforeTheAlert) {
    unlinkAnswer = Answer::json(500, R"({"message":"down"})");
    auto c = present();
    c->didSelectUnlink();
    ASSERT_TRUE(h().tapAction("Unlink your TV"));
    // Waiting for any alert would not do, as the confirmation is an alert as well and may still be
    // the one presented. The title tells the error from "Are you sure?".
    ASSERT_TRUE(runUntil([&] {
        auto a = h().presentedAlert();
        return a && a->title() == "Sorry, something went wrong";
    }));
    EXPECT_FALSE(c->reconsentViewController()->activityIndicatorView()->isAnimating());
    // An unlink that the service refused must leave the TV linked on this side as well.
    EXPECT_TRUE(manager->isLinked());
}

TEST_F(ReconsentTest, AnAnswerArrivingAfterTheParentLetTheCoordinatorGoStillActs) {
    // The account-link requests' answers hold the coordinator until they have run: the parent dropping it
    // meanwhile (a second removal, say) does not leave the screen up with its indicator turning.
    struct Case {
        const char* name;
        bool unlink;
        Answer answer;
        bool closes;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"consent recorded", false, Answer::json(200, R"({"requestId":"r-1"})"), true, {"User.AcceptedReconsent"}},
        {"consent failed", false, Answer::json(500, R"({"message":"down"})"), false, {"User.AcceptedReconsent"}},
    };
    for (const auto& c : cases) {
        // Both answers are set, so a row's answer applies whichever of the two requests the row
        // makes.
        consentAnswer = unlinkAnswer = c.answer;
        auto coordinator = present();
        ASSERT_NE(coordinator, nullptr) << c.name;
        events.clear();
        if (c.unlink) {
            coordinator->didSelectUnlink();
            ASSERT_TRUE(h().tapAction("Unlink your TV")) << c.name;
        } else {
            coordinator->didSelectAgree();
        }
        // The weak pointer shows whether the coordinator still lives without keeping it alive. The
        // screen is held strongly, as it is needed at the end of the round, when the coordinator
        // may be gone.
        std::weak_ptr<ReconsentCoordinator> weak = coordinator;
        auto screen = coordinator->reconsentViewController();
        // The parent's reference and the test's own are both given up while the request is under
        // way. If the coordinator is still there afterwards, the pending request is what holds it.
        parent->remove(*coordinator);
        coordinator.reset();
        ASSERT_FALSE(weak.expired()) << c.name << ": the request in flight holds it";
        // Ends on either outcome: the screen has gone, as when the consent is recorded, or an
        // alert is up, as when it failed.
        ASSERT_TRUE(runUntil([&] {
            return parent->rootViewController()->presentedViewController() == nullptr || h().presentedAlert();
        })) << c.name;
        h().settle();
        if (c.closes) {
            EXPECT_EQ(parent->rootViewController()->presentedViewController(), nullptr) << c.name;
            // The hold must also end: once the answer has run, nothing may keep the coordinator
            // alive.
            EXPECT_TRUE(weak.expired()) << c.name;
        } else {
            ASSERT_NE(h().presentedAlert(), nullptr) << c.name;
            EXPECT_EQ(h().presentedAlert()->title(), "Sorry, something went wrong") << c.name;
            EXPECT_TRUE(h().tapAction("Close")) << c.name;  // the coordinator is gone: the alert only closes
            h().settle();
        }
        // Only the User events are compared, so a screen view recorded during the round does not
        // upset the list.
        std::vector<std::string> names;
        for (const auto& e : events)
            if (e.first.starts_with("User.")) names.push_back(e.first);
        EXPECT_EQ(names, c.events) << c.name;
        // The next round presents a new screen from a new parent, so a screen left by the failed
        // case is taken down first.
        screen->dismiss(false);  // what the failure left up
        h().settle();
    }
}

// The viewer has to choose an answer: the menu press must leave the screen presented, with focus
// on the agree button. The short default details fit their view, so the arrow, the divider and the
// focus guide are off.
TEST_F(ReconsentTest, TheMenuPressDoesNotCloseTheScreenAndShortDetailsNeedNoArrows) {
    auto c = present();
    h().press(ui::PressType::menu);
    EXPECT_EQ(parent->rootViewController()->presentedViewController(), c->reconsentViewController());
    auto screen = c->reconsentViewController();
    EXPECT_EQ(h().focusedItem(), screen->agreeButton());
    EXPECT_TRUE(screen->downButton()->isHidden());
    EXPECT_TRUE(screen->horizontalDivider()->isHidden());
    EXPECT_FALSE(screen->focusGuide()->isEnabled());
    const auto& elements = screen->view()->accessibilityElements();
    ASSERT_TRUE(elements.has_value());
    EXPECT_EQ(elements->size(), 8u);
}

// Checks the arrows at the top, after one step, and at both ends of the text, together with the
// fades that show there is more in that direction.
TEST_F(ReconsentTest, LongDetailsScrollWithTheArrowsAndTheFadesFollow) {
    std::string longText;
    for (int i = 0; i < 80; ++i) longText += "Line " + std::to_string(i) + " of what has changed in our terms.\n";
    auto c = present(notGranted("Please read.", longText));
    auto screen = c->reconsentViewController();
    auto text = screen->changesDetailTextView();
    // Everything below depends on the text being taller than its view, so the test stops here if
    // the 80 lines should ever fit.
    ASSERT_GT(text->contentSize().height, text->bounds().size.height);
    EXPECT_FALSE(screen->downButton()->isHidden());
    EXPECT_FALSE(screen->upButton()->isHidden());
    EXPECT_TRUE(screen->focusGuide()->isEnabled());
    // At the top nothing is hidden above, so the upper fade is clear; one step down turns it fully
    // on.
    EXPECT_EQ(screen->topFade()->alpha(), 0);

    screen->didTapDownButton();
    h().settle();
    EXPECT_DOUBLE_EQ(text->contentOffset().y, ReconsentViewController::scrollButtonDelta);
    EXPECT_EQ(screen->topFade()->alpha(), 1);
    // The furthest offset is the content height less the visible height: with 3000 of text in a
    // view of 800 it would be 2200.
    const double last = text->contentSize().height - text->bounds().size.height;
    // Presses far beyond the end, so the offset must stop exactly at the last position and not add
    // up 41 full steps. The way back below must stop at 0 in the same manner.
    for (int i = 0; i < 40; ++i) screen->didTapDownButton();
    h().settle();
    EXPECT_DOUBLE_EQ(text->contentOffset().y, last);
    EXPECT_EQ(screen->bottomFade()->alpha(), 0);
    for (int i = 0; i < 40; ++i) screen->didTapUpButton();
    h().settle();
    EXPECT_DOUBLE_EQ(text->contentOffset().y, 0);
}

}  // namespace
}  // namespace orvio
