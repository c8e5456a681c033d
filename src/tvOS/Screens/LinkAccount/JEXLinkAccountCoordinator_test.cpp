// The link-your-TV coordinator on the virtual clock against the device-link service on the fake session: the code
// cycle (first code, refresh at expiry, announcements), the clock skew between device and service, three failures
// online and offline, the network coming back, linking, and release.
#include "tvOS/Screens/LinkAccount/JEXLinkAccountCoordinator.h"

#include <gtest/gtest.h>

#include "foundation/TimeZone.h"
#include "shared/Core/JEXNavigationController.h"
#include "shared/Routing/JEXScreenTypeResolver.h"
#include "tvOS/Screens/LinkAccount/LinkAccountTestSupport.h"
#include "ui/toolkit/TestSeams.h"

namespace orvio {
namespace {

using testing::LinkFlowFixture;

/// The device in UTC, where the code's expiry is read out.
class LinkCoordinatorTest : public LinkFlowFixture {
protected:
    LinkCoordinatorTest() { timeZone = foundation::TimeZone::utc(); }
    std::shared_ptr<JEXLinkAccountCoordinator> make() {
        return JEXLinkAccountCoordinator::make(JEXScreenType::LinkAccount{}, deps());
    }
    /// Runs the main loop until the coordinator shows a code.
    bool waitForCode(const JEXLinkAccountCoordinator& c) {
        // Any text ends the wait, so this suits a coordinator that has shown no code yet. With an
        // old code still on screen it returns at once; tests that await a replacement compare the
        // text instead.
        return runUntil([&] { return c.linkAccountCode().text.has_value(); });
    }
    // The log is shared by whatever posts to accessibility, so a test clears it before the step it
    // measures. Other kinds of post are skipped and the order of posting is kept, which lets a
    // test compare the whole list and so catch a doubled announcement as well as a wrong one.
    std::vector<std::string> screenChangedAnnouncements() {
        std::vector<std::string> out;
        for (const auto& post : ui::testing::accessibilityLog())
            if (post.kind == ui::AccessibilityNotification::screenChanged) out.push_back(post.text());
        return out;
    }
};

TEST_F(LinkCoordinatorTest, OnlyTheLinkScreenTypeMakesACoordinator) {
    for (const JEXScreenType& type :
         {JEXScreenType(JEXScreenType::LoginUplift{}), JEXScreenType(JEXScreenType::Settings{}),
          JEXScreenType(JEXScreenType::Home{}), JEXScreenType(JEXScreenType::PlayerSetting{})}) {
        // The refusals use the same dependencies as the accepted type below, so the single picture
        // request counted at the end also shows that a refused type starts no loading.
        EXPECT_EQ(JEXLinkAccountCoordinator::make(type, deps()), nullptr);
    }
    auto c = make();
    ASSERT_NE(c, nullptr);
    // The cast picks the coordinator's dismissal base. The class has several bases, so the address
    // of that part can differ from the address of the object itself.
    EXPECT_EQ(c->linkViewController()->delegate().get(), static_cast<JEXViewControllerDismissable*>(c.get()));
    EXPECT_EQ(tutorialRequests, 1);
}

TEST_F(LinkCoordinatorTest, FirstCodeAfterATenthOfASecondThenRefreshedAtExpiryWithAnAnnouncement) {
    // The clock starts at 2023-11-14T22:13:20Z: the first code expires ten minutes later.
    const dispatch::Date firstExpiry = now().addingTimeInterval(600);
    // The expiry is captured by value and fixed beforehand, so the expected times do not depend on
    // when the answer is served. Ten minutes after 22:13:20 is 22:23:20, which the label reads as
    // 10:23 PM, without the seconds.
    routeCode([firstExpiry] { return codeResponse("K7Q2", firstExpiry); });
    auto c = make();
    ui::testing::clearAccessibilityLog();
    c->start();
    // `start()` arms a timer and sends nothing itself; the request goes out when the clock reaches
    // 0.1 s.
    EXPECT_EQ(codeRequests, 0);
    EXPECT_EQ(c->nextCodeFetchDate(), now().addingTimeInterval(0.1));
    advance(0.1);
    ASSERT_TRUE(waitForCode(*c));
    EXPECT_EQ(codeRequests, 1);
    EXPECT_EQ(c->linkAccountCode().text, "K 7 Q 2");
    EXPECT_EQ(c->linkAccountCode().a11yLabel, "K, 7, Q, 2, unique code expires at 10:23 PM");
    EXPECT_EQ(c->activateURLString(), "www.orvio.example/activate");
    EXPECT_EQ(c->linkViewController()->step3View()->contentLabel()->text(), "K 7 Q 2");
    EXPECT_EQ(c->linkViewController()->step1View()->content().text, "www.orvio.example/activate");
    EXPECT_TRUE(screenChangedAnnouncements().empty());  // the first code is not announced
    EXPECT_EQ(c->nextCodeFetchDate(), firstExpiry);

    const dispatch::Date secondExpiry = firstExpiry.addingTimeInterval(600);
    // The route has to be swapped before the clock reaches the expiry, because the refresh asks as
    // soon as the timer fires and would otherwise get K7Q2 again.
    routeCode([secondExpiry] { return codeResponse("ZX9A", secondExpiry); });
    // The distance is taken from the current time, since 0.1 s of the ten minutes has already
    // gone. It stops a hundredth of a second short, so the old code and the count of one are
    // checked right up to the edge.
    advance(firstExpiry.timeIntervalSince(now()) - 0.01);
    EXPECT_EQ(c->linkAccountCode().text, "K 7 Q 2");
    EXPECT_EQ(codeRequests, 1);
    advance(0.01);
    EXPECT_NE(c->linkAccountCode().text, "K 7 Q 2");  // cleared as the timer fires, before the answer
    // The second code is awaited by its own text. The expected announcement is the fixed prefix,
    // which ends in a comma and a space, followed directly by the new code's spoken label; its
    // expiry of 22:33:20 gives 10:33 PM.
    ASSERT_TRUE(runUntil([&] { return c->linkAccountCode().text == "Z X 9 A"; }));
    EXPECT_EQ(codeRequests, 2);
    EXPECT_EQ(screenChangedAnnouncements(),
              std::vector<std::string>{"Unique code has changed to, Z, X, 9, A, unique code expires at 10:33 PM"});
    EXPECT_EQ(c->nextCodeFetchDate(), secondExpiry);
}

// Each row sends an expiry on the service's clock and expects the wait on the device's. With an
// offset of -3600 and 300 s left, the expiry sent is 3300 s in the device's past; taking the
// offset away gives 300 s again. The next row sends the same expiry with the offset unknown, so it
// looks long past and the five-second floor applies.
TEST_F(LinkCoordinatorTest, TheNextCodeComesAtTheExpiryOnTheDeviceClockAndNeverSoonerThanFiveSeconds) {
    struct Case {
        const char* name;
        double serverOffset;      // service clock minus device clock
        double expiryFromServer;  // expiry, seconds after the service's now
        double expectedFromNow;   // when the next code is asked for, seconds after the device's now
    };
    const Case cases[] = {
        {"clocks agree", 0, 300, 300},
        {"service ahead by two minutes", 120, 300, 300},
        {"device ahead by an hour, offset known", -3600, 300, 300},
        {"device ahead by an hour, offset unknown", 0, -3300, 5},
        {"code already expired", 0, -10, 5},
        {"code expiring in two seconds", 0, 2, 5},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // The storage outlives the single row, so the offset is set anew each time, before the
        // coordinator that will read it is made.
        configFixture.storage->setServerTimeOffset(k.serverOffset);
        // The answer comes 0.1 s from now, after the first timer.
        const dispatch::Date expiry = now().addingTimeInterval(0.1 + k.serverOffset + k.expiryFromServer);
        // The row's values are copied into the route, which stays installed after this pass of the
        // loop has ended.
        routeCode([=] { return codeResponse("AB12", expiry); });
        auto c = make();
        c->start();
        advance(0.1);
        ASSERT_TRUE(waitForCode(*c));
        ASSERT_TRUE(c->nextCodeFetchDate().has_value());
        EXPECT_NEAR(c->nextCodeFetchDate()->timeIntervalSince(now()), k.expectedFromNow, 0.002);  // whole milliseconds
        const int before = codeRequests;
        // Half a second before the expected moment there must be no new request. For the floor
        // rows that means 4.5 s of silence, where a coordinator trusting the expired date would
        // have asked already.
        advance(k.expectedFromNow - 0.5);
        EXPECT_EQ(codeRequests, before) << "asked again too soon";
        // Letting go of an unlinked coordinator causes one more code request from the queue.
        // Settling here lets it finish before the next row takes its own count.
        c.reset();
        settle();
    }
}

TEST_F(LinkCoordinatorTest, TheSpokenExpiryIsOnTheDeviceClockAsTheRefreshIs) {
    // The service's clock is an hour ahead: its 11:23 PM is the device's 10:23 PM, when the next code comes.
    configFixture.storage->setServerTimeOffset(3600);
    const dispatch::Date deviceExpiry = now().addingTimeInterval(600);
    // The service reports 23:23:20. Taking away the stored 3600 s gives 22:23:20 on the device,
    // and both the timer and the spoken label must use that converted time, or the viewer would
    // hear an expiry an hour late.
    routeCode([=] { return codeResponse("K7Q2", deviceExpiry.addingTimeInterval(3600)); });
    auto c = make();
    c->start();
    advance(0.1);
    ASSERT_TRUE(waitForCode(*c));
    EXPECT_EQ(c->nextCodeFetchDate(), deviceExpiry);
    EXPECT_EQ(c->linkAccountCode().a11yLabel, "K, 7, Q, 2, unique code expires at 10:23 PM");

    ui::testing::clearAccessibilityLog();
    routeCode([=] { return codeResponse("ZX9A", deviceExpiry.addingTimeInterval(3600 + 600)); });
    // The clock already stands 0.1 s after the start, so 600 s more carries it just past the
    // expiry and the refresh fires on the way. The new expiry, 3600 + 600 s after the first device
    // expiry, is 22:33:20 once converted.
    advance(600);
    ASSERT_TRUE(runUntil([&] { return c->linkAccountCode().text == "Z X 9 A"; }));
    EXPECT_EQ(screenChangedAnnouncements(),
              std::vector<std::string>{"Unique code has changed to, Z, X, 9, A, unique code expires at 10:33 PM"});
}

TEST_F(LinkCoordinatorTest, TheNetworkReturningDuringTheRetryPauseStartsNoSecondRequest) {
    const dispatch::Date expiry = now().addingTimeInterval(600);
    // The first attempt fails as the network drops; every later one answers with a code of its own.
    routeCode([this, expiry] {
        // The counter already includes the request being answered, so the first attempt sees 1.
        // Giving the second and later answers different codes shows which request filled the
        // screen.
        if (codeRequests == 1) return Answer::urlError(foundation::URLErrorCode::NotConnectedToInternet);
        return codeResponse(codeRequests == 2 ? "AAAA" : "BBBB", expiry);
    });
    auto c = make();
    // Reachability is reported from the main loop, so the test waits for a known online state
    // before the drop; otherwise the later change to offline and back might not be seen as two
    // changes.
    ASSERT_TRUE(runUntil([&] { return c->isReachable(); }));
    c->start();
    advance(0.1);
    ASSERT_TRUE(runUntil([&] { return codeRequests == 1; }));
    settle();
    // In the second's pause before the next attempt, the network drops and returns.
    network->setPath(reachability::FakeNetwork::offline());
    // The drop and the return happen without moving the virtual clock, so both fall inside the
    // one-second pause that began with the failed attempt.
    ASSERT_TRUE(runUntil([&] { return !c->isReachable(); }));
    network->setPath(reachability::FakeNetwork::wifi());
    ASSERT_TRUE(runUntil([&] { return c->isReachable(); }));
    // Ten steps of 0.25 s cover 2.5 s, past both the retry due at 1 s and the refresh that a
    // returning network could arm at 0.5 s. Small steps with settling between them let each
    // timer's request be answered before the next is due; a second request would raise the count
    // to 3.
    for (int i = 0; i < 10; ++i) {
        advance(0.25);
        settle();
    }
    EXPECT_EQ(codeRequests, 2) << "one request at a time";
    EXPECT_EQ(c->linkAccountCode().text, "A A A A");
    EXPECT_EQ(c->nextCodeFetchDate(), expiry);
    EXPECT_EQ(h().presentedAlert(), nullptr);
}

TEST_F(LinkCoordinatorTest, ThreeFailuresOnlineShowTheAlertWhoseOKPopsTheScreen) {
    routeCode([] { return Answer::json(500, R"({"message":"down"})"); });
    auto root = testing::TestScreenCoordinator::make(JEXScreenType::Home{}, "root", log);
    auto nav = ui::make<JEXNavigationController>(root->rootViewController());
    h().setRoot(nav);
    // Routing builds the screen from this table, so the row is replaced to give the routed
    // coordinator the fixture's dependencies instead of the app's own.
    JEXScreenCoordinatorTable::shared().setRow(JEXScreenType::Tag::linkAccount, [this](const JEXScreenType& t) {
        return std::static_pointer_cast<JEXCoordinator>(JEXLinkAccountCoordinator::make(t, deps()));
    });
    // Held weakly, so the test does not keep the coordinator alive. Its expiry after the alert is
    // then proof that the parent let it go.
    std::weak_ptr<JEXLinkAccountCoordinator> weak;
    root->performStandardNavigationRouting(toLink(JEXScreenType::LinkAccount{}), false,
                                           JEXRoutingPresentType::navPush(),
                                           [&](const std::shared_ptr<JEXCoordinator>& c) {
                                               weak = std::dynamic_pointer_cast<JEXLinkAccountCoordinator>(c);
                                           });
    h().settle();
    ASSERT_FALSE(weak.expired());
    EXPECT_EQ(nav->viewControllers().size(), 2u);

    advance(0.1);
    ASSERT_TRUE(runUntil([&] { return codeRequests == 1; }));
    settle();
    EXPECT_EQ(codeRequests, 1);
    // The pause is checked from both sides: at 0.99 s there is still one request, and the last
    // 0.01 s brings the second.
    advance(0.99);
    settle();
    EXPECT_EQ(codeRequests, 1);  // one second apart
    advance(0.01);
    ASSERT_TRUE(runUntil([&] { return codeRequests == 2; }));
    settle();
    advance(1.0);
    ASSERT_TRUE(runUntil([&] { return h().presentedAlert() != nullptr; }));
    EXPECT_EQ(codeRequests, 3);
    auto alert = h().presentedAlert();
    EXPECT_EQ(alert->title(), "Uh Oh!");
    EXPECT_EQ(alert->message(), "We're having trouble linking your TV. Please try again later.");
    EXPECT_FALSE(weak.lock()->linkAccountCode().text.has_value());

    ASSERT_TRUE(h().tapAction("OK"));
    h().settle();
    EXPECT_EQ(nav->viewControllers().size(), 1u);  // popped
    EXPECT_TRUE(weak.expired());                   // dropped by its parent, with its timer
    EXPECT_TRUE(root->childCoordinators().empty());
    settle();
    // Released while not linked: one more (ignored) code request as the manager's poll is stopped, then nothing.
    const int afterRelease = codeRequests;
    EXPECT_EQ(afterRelease, 4);
    // Ten seconds is twice the five-second floor, so a refresh timer that had survived the release
    // would have fired and raised the count.
    advance(10);
    settle();
    EXPECT_EQ(codeRequests, afterRelease);
}

TEST_F(LinkCoordinatorTest, AfterTheFailureAlertAScreenThatStaysAsksAgainFiveSecondsLater) {
    // The link screen as the window's root: the alert's OK cannot take it away, so the refresh is armed again.
    routeCode([] { return Answer::json(500, R"({"message":"down"})"); });
    auto c = make();
    // A root controller has nothing beneath it to return to, so the OK closes the alert and the
    // screen remains, still without a code.
    h().setRoot(c->rootViewController());
    c->start();
    advance(0.1);
    ASSERT_TRUE(runUntil([&] { return codeRequests == 1; }));
    settle();
    advance(1);
    ASSERT_TRUE(runUntil([&] { return codeRequests == 2; }));
    settle();
    advance(1);
    ASSERT_TRUE(runUntil([&] { return h().presentedAlert() != nullptr; }));
    EXPECT_EQ(c->nextCodeFetchDate(), std::nullopt);  // nothing armed while the alert shows

    const dispatch::Date expiry = now().addingTimeInterval(600);
    // The working route goes in before the OK is tapped, since the tap arms the next request. The
    // five seconds are counted from the tap, not from the third failure, and the fourth request is
    // the first to succeed.
    routeCode([=] { return codeResponse("OK42", expiry); });
    ASSERT_TRUE(h().tapAction("OK"));
    h().settle();
    EXPECT_EQ(h().presentedAlert(), nullptr);
    EXPECT_EQ(c->nextCodeFetchDate(), now().addingTimeInterval(JEXLinkAccountCoordinator::kMinimumRefreshDelay));
    advance(JEXLinkAccountCoordinator::kMinimumRefreshDelay);
    ASSERT_TRUE(waitForCode(*c));
    EXPECT_EQ(codeRequests, 4);
    EXPECT_EQ(c->linkAccountCode().text, "O K 4 2");
}

TEST_F(LinkCoordinatorTest, ThreeFailuresOfflineStaySilentUntilTheNetworkReturns) {
    routeCode([] { return Answer::urlError(foundation::URLErrorCode::NotConnectedToInternet); });
    auto c = make();
    // The screen is put in a window although no alert is expected: with nowhere to present one,
    // its absence would prove nothing.
    h().setRoot(c->rootViewController());
    ASSERT_TRUE(runUntil([&] { return c->isReachable(); }));
    network->setPath(reachability::FakeNetwork::offline());
    ASSERT_TRUE(runUntil([&] { return !c->isReachable(); }));
    c->start();
    advance(0.1);
    ASSERT_TRUE(runUntil([&] { return codeRequests == 1; }));
    settle();
    advance(1);
    ASSERT_TRUE(runUntil([&] { return codeRequests == 2; }));
    settle();
    advance(1);
    ASSERT_TRUE(runUntil([&] { return codeRequests == 3; }));
    settle();
    // Thirty seconds is well beyond the five-second floor, so this also rules out a refresh being
    // armed after the third failure offline. What restarts the cycle is the network's return.
    advance(30);
    settle();
    EXPECT_EQ(codeRequests, 3);
    EXPECT_EQ(h().presentedAlert(), nullptr);

    const dispatch::Date expiry = now().addingTimeInterval(600);
    routeCode([=] { return codeResponse("NET1", expiry); });
    network->setPath(reachability::FakeNetwork::wifi());
    ASSERT_TRUE(runUntil([&] { return c->isReachable(); }));
    EXPECT_EQ(c->nextCodeFetchDate(), now().addingTimeInterval(0.5));  // the first code's expiry has passed
    advance(0.5);
    ASSERT_TRUE(waitForCode(*c));
    EXPECT_EQ(codeRequests, 4);
}

TEST_F(LinkCoordinatorTest, TheNetworkDroppingAndReturningWhileACodeIsValidKeepsTheSameExpiry) {
    const dispatch::Date expiry = now().addingTimeInterval(600);
    routeCode([=] { return codeResponse("AB12", expiry); });
    auto c = make();
    ASSERT_TRUE(runUntil([&] { return c->isReachable(); }));
    c->start();
    advance(0.1);
    ASSERT_TRUE(waitForCode(*c));
    network->setPath(reachability::FakeNetwork::offline());
    ASSERT_TRUE(runUntil([&] { return !c->isReachable(); }));
    // Losing the network leaves the armed timer alone. On the return, the code's expiry is still
    // 599.9 s away, later than the half-second minimum, so the date must neither move forward nor
    // back, and no extra code is asked for.
    EXPECT_EQ(c->nextCodeFetchDate(), expiry);
    network->setPath(reachability::FakeNetwork::cellular());
    ASSERT_TRUE(runUntil([&] { return c->isReachable(); }));
    EXPECT_EQ(c->nextCodeFetchDate(), expiry);
    settle();
    EXPECT_EQ(codeRequests, 1);
}

TEST_F(LinkCoordinatorTest, LinkingStopsTheRefreshAndReleaseOnALinkedTVLeavesTheManagerAlone) {
    const dispatch::Date expiry = now().addingTimeInterval(600);
    routeCode([=] { return codeResponse("AB12", expiry); });
    auto c = make();
    c->start();
    advance(0.1);
    ASSERT_TRUE(waitForCode(*c));
    EXPECT_TRUE(manager->isPolling());

    // The viewer enters the code: the manager's next status poll finds the device linked.
    routeStatus(Answer::json(200, R"({"UID":"acct-1","email":"alex@viewer.example","displayName":"Alex",)"
                                  R"("deviceName":"Apple TV","consent":{"isConsentGranted":true}})"));
    // One poll interval brings the status request that reports the device as linked. The manager's
    // notification then reaches the coordinator through the main loop, hence the settling before
    // the timer is checked.
    advance(JEXLinkAccountManager::kStatusPollInterval);
    ASSERT_TRUE(runUntil([&] { return manager->isLinked(); }));
    settle();
    EXPECT_EQ(c->nextCodeFetchDate(), std::nullopt);
    EXPECT_TRUE(c->linkAccountCode().text.has_value());  // the screen keeps the code until it is replaced

    // The whole request list is counted here, not just code requests, so a last status check at
    // release would be noticed too.
    const auto requestsBefore = fake->requests().size();
    c.reset();
    settle();
    EXPECT_EQ(fake->requests().size(), requestsBefore);  // nothing asked of the service
    // 700 s runs past the code's 600 s expiry, the moment a timer left armed would have asked
    // again.
    advance(700);
    settle();
    EXPECT_EQ(codeRequests, 1);
}

TEST_F(LinkCoordinatorTest, ReleaseWhileNotLinkedChecksOnceMoreAndStopsThePoll) {
    // The expiry is worked out when the answer is served, so the extra request made at release
    // also gets a code with ten minutes to run.
    routeCode([&] { return codeResponse("AB12", now().addingTimeInterval(600)); });
    auto c = make();
    c->start();
    advance(0.1);
    ASSERT_TRUE(waitForCode(*c));
    ASSERT_TRUE(manager->isPolling());
    const int codesBefore = codeRequests;
    c.reset();
    settle();
    EXPECT_FALSE(manager->isPolling());
    EXPECT_EQ(codeRequests, codesBefore + 1);  // invalidateCode asks for a fresh code and drops it
    // The fresh code dropped at release must not set the status poll going again, so polling is
    // checked once more after a while.
    advance(20);
    settle();
    EXPECT_FALSE(manager->isPolling());
}

TEST_F(LinkCoordinatorTest, ACodeAnsweredAfterTheCoordinatorWasLetGoStillReachesTheScreen) {
    // The retry's answers hold the coordinator until they have been handled.
    routeCode([&] { return codeResponse("AB12", now().addingTimeInterval(600)); });
    auto c = make();
    // The coordinator owns the screen, so a reference of its own keeps the screen alive to be
    // inspected after the coordinator has gone.
    auto screen = c->linkViewController();
    // In hold mode requests wait in the pending list, which makes room to release the coordinator
    // between the request and its answer.
    fake->setHoldMode(true);
    c->start();
    advance(0.1);
    ASSERT_TRUE(runUntil([&] { return !fake->pending().empty(); }));
    std::weak_ptr<JEXLinkAccountCoordinator> weak = c;
    c.reset();
    // With the test's reference gone, the object still lives because the request under way holds
    // it. It expires once the answer has been handled.
    EXPECT_FALSE(weak.expired());
    // Holding ends before the waiting requests are answered, so that a request made as a
    // consequence is not held in its turn.
    fake->setHoldMode(false);
    for (const auto& held : fake->pending()) fake->respondFromRoutes(held.id);
    ASSERT_TRUE(runUntil([&] { return weak.expired(); }));
    settle();
    EXPECT_EQ(screen->step3View()->contentLabel()->text(), "A B 1 2");
}

TEST_F(LinkCoordinatorTest, TheTutorialPictureReachesTheScreen) {
    auto c = make();
    // The fixture's loader keeps the completion it was given, and the test calls it by hand to
    // play the download finishing.
    ASSERT_TRUE(tutorialDone);
    tutorialDone(ui::Image::withSize({600, 600}));
    EXPECT_TRUE(c->linkViewController()->tutorialImage().has_value());
}

/// The device in UTC.
class LinkCodeTextTest : public testing::AppTest {
protected:
    LinkCodeTextTest() { timeZone = foundation::TimeZone::utc(); }
};

TEST_F(LinkCodeTextTest, SeparateAndSpokenLabel) {
    // Separators stand between characters and not at the ends, so empty text and a single
    // character come back unchanged. The Ä case takes two bytes in UTF-8 and must not be cut in
    // the middle.
    EXPECT_EQ(JEXLinkAccountCoordinator::separate("", " "), "");
    EXPECT_EQ(JEXLinkAccountCoordinator::separate("K", " "), "K");
    EXPECT_EQ(JEXLinkAccountCoordinator::separate("K7Q2", ", "), "K, 7, Q, 2");
    EXPECT_EQ(JEXLinkAccountCoordinator::separate("Ä1", "-"), "Ä-1");
    // 21:05 UTC reads "9:05 PM", with the minutes' leading zero.
    EXPECT_EQ(JEXLinkAccountCoordinator::codeA11YLabel("K7Q2", dispatch::Date(1893531900)),
              "K, 7, Q, 2, unique code expires at 9:05 PM");
}

}  // namespace
}  // namespace orvio
