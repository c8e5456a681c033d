// Routing: following a link to its screen (push, replace, present), the failures and their alerts, the player
// road, and taking a screen away.
#include <gtest/gtest.h>

#include "foundation/Console.h"
#include "shared/Core/JEXAlertDisplayable.h"
#include "shared/Core/JEXCoordinator.h"
#include "shared/Testing/CoordinatorTestSupport.h"
#include "ui/toolkit/Application.h"
#include "ui/toolkit/NavigationController.h"

namespace orvio {
namespace {

using testing::EventLog;
using testing::TestRootCoordinator;
using testing::TestScreenCoordinator;
using Tag = JEXScreenType::Tag;

/// An old player on screen: removing it logs, then dismisses it.
class OldPlayer final : public ui::ViewController, public JEXRemovablePlayer {
public:
    explicit OldPlayer(std::shared_ptr<EventLog> log) : log_(std::move(log)) {}
    // Logs before it dismisses, and hands the completion to the dismissal. A new player that
    // starts from that completion therefore lands after "old player removed" in the shared log.
    void removePlayerAndDismiss(bool animated, std::function<void()> completion) override {
        log_->push_back("old player removed");
        dismiss(animated, std::move(completion));
    }
    // Logs a line of its own, so a player road that stopped the old player instead of removing it
    // would show up in the log comparison.
    void stopAndClearPlayer() override { log_->push_back("old player stopped"); }

private:
    std::shared_ptr<EventLog> log_;
};

/// A screen that logs its appearance callbacks.
class AppearanceLogger final : public ui::ViewController {
public:
    explicit AppearanceLogger(std::shared_ptr<EventLog> log) : log_(std::move(log)) {}
    void viewWillAppear(bool) override { log_->push_back("beneath willAppear"); }
    void viewWillDisappear(bool) override { log_->push_back("beneath willDisappear"); }

private:
    std::shared_ptr<EventLog> log_;
};

// Each test puts a root coordinator over a real view controller, routes a link through it and
// reads the outcome from the shared event log, the list of built coordinators, the alert and the
// view controllers themselves. The tests check how long coordinators live as well as what is
// shown, so a strong reference left in a local variable can change a result.
class RoutingTest : public testing::CoordinatorFixture {
protected:
    void SetUp() override {
        CoordinatorFixture::SetUp();
        // These four screen types can be built by default. Other types resolve but have no
        // coordinator, which the failure test uses with "/collection/c1"; a test that needs
        // another one adds its own row, as the re-consent test does.
        addRow(Tag::channel, "channel");
        addRow(Tag::show, "show");
        addRow(Tag::player, "player");
        addRow(Tag::search, "search", /*acceptsDelegate=*/false);
    }

    /// A root coordinator over a navigation stack on screen.
    std::shared_ptr<TestRootCoordinator> rootInNavigation() {
        // The stack starts with one plain screen, so a single push makes two and a failed routing
        // leaves one. The controller is also stored in nav, which rootAlone() does not touch.
        nav = ui::make<JEXNavigationController>(ui::make<ui::ViewController>());
        h().setRoot(nav);
        return std::make_shared<TestRootCoordinator>(nav);
    }
    /// A root coordinator over a plain screen on screen (no navigation controller).
    std::shared_ptr<TestRootCoordinator> rootAlone() {
        auto vc = ui::make<ui::ViewController>();
        h().setRoot(vc);
        return std::make_shared<TestRootCoordinator>(vc);
    }
    std::shared_ptr<TestScreenCoordinator> builtAt(std::size_t i) const {
        // The list holds weak references, so null means either that nothing was built at this
        // index or that the coordinator has already ended. A non-null result keeps the coordinator
        // alive for as long as the caller holds it.
        return i < built.size() ? built[i].lock() : nullptr;
    }
    /// The front alert as `Alert "title" "message" [OK]`, or "".
    std::string alert() const {
        auto a = harness->presentedAlert();
        return a ? a->describeLine() : "";
    }

    std::shared_ptr<JEXNavigationController> nav;
};

TEST_F(RoutingTest, StandardRoutingPushesKeepsDelegatesAndStartsInOrder) {
    auto root = rootInNavigation();
    std::shared_ptr<JEXCoordinator> got;
    root->performStandardNavigationRouting(JEXLink("/channel/ABC"), false, JEXRoutingPresentType::navPush(),
                                           [&](const std::shared_ptr<JEXCoordinator>& c) {
                                               got = c;
                                               log->push_back("completion");
                                           });
    auto channel = builtAt(0);
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(got, channel);
    // One exact comparison fixes the whole order: the child is in its parent's list and has its
    // delegate by the time start runs, and the caller's completion comes after start.
    EXPECT_EQ(*log, (EventLog{"channel#1 start (kept) (delegate)", "completion"}));
    EXPECT_EQ(nav->topViewController(), channel->rootViewController()) << "pushed: a channel page has no preference";
    EXPECT_TRUE(channel->rootViewController()->isViewLoaded());
    EXPECT_EQ(channel->parentCoordinator(), root);
    EXPECT_EQ(channel->screenType(), JEXScreenType::channel("abc")) << "the link is matched lower-cased";

    // Its screen leaves the stack: the chain drops it.
    channel.reset();
    // Both local references have to go before the pop. Otherwise builtAt(0) would still find the
    // coordinator at the end, even though the dismissal chain had removed it from its parent.
    got.reset();
    nav->popViewController(false);
    settle();
    EXPECT_TRUE(root->childCoordinators().empty());
    EXPECT_EQ(builtAt(0), nullptr);
}

TEST_F(RoutingTest, PreferredPresentationWinsOverThePush) {
    auto root = rootAlone();
    // The default mode is a push, and this root has no navigation controller, so a push would fail
    // here. Getting the show page on screen proves that its own presentation replaced the caller's
    // mode.
    root->performStandardNavigationRouting(JEXLink("/show/abc"));
    auto show = builtAt(0);
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(root->rootViewController()->presentedViewController(), show->rootViewController());
    EXPECT_EQ(show->rootViewController()->modalPresentationStyle(), ui::ModalPresentationStyle::fullScreen);
    EXPECT_EQ(root->childCoordinators().size(), 1u);
    EXPECT_EQ(show->starts, 1);
}

TEST_F(RoutingTest, StandardRoutingFailuresShowLoadingErrorAndKeepNothing) {
    struct Case {
        const char* name;
        const char* path;
        bool inNavigation;
        std::string alert;
    };
    // One case for each error kind: an empty path resolves to no screen, a collection resolves but
    // has no row in the table, and a channel is built but has no stack to be pushed on.
    const Case cases[] = {
        {"empty path", "", true,
         "Alert \"Loading Error\" \"Something went wrong loading selection.\nunable to resolve path .\" [OK]"},
        {"no coordinator for the case", "/collection/c1", true,
         "Alert \"Loading Error\" \"Something went wrong loading selection.\ncoordinator instantiation error.\" [OK]"},
        {"a push without navigation controller", "/channel/abc", false,
         "Alert \"Loading Error\" \"Something went wrong loading selection.\na navigation controller was not "
         "found.\" [OK]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = c.inNavigation ? rootInNavigation() : rootAlone();
        const auto before = root->rootViewController();
        // A fresh capture for each case, so the count below covers the console output of this one
        // routing.
        foundation::console::Capture console;
        bool called = false;
        // Starts as a real coordinator, so finding null afterwards proves that the completion ran
        // and was handed none, rather than that the variable was left untouched.
        std::shared_ptr<JEXCoordinator> got = root;
        root->performStandardNavigationRouting(JEXLink(c.path), true, JEXRoutingPresentType::navPush(),
                                               [&](const std::shared_ptr<JEXCoordinator>& k) {
                                                   called = true;
                                                   got = k;
                                               });
        EXPECT_TRUE(called);
        EXPECT_EQ(got, nullptr);
        EXPECT_TRUE(root->childCoordinators().empty());
        // Matters most for the push case, where the channel coordinator exists before the missing
        // navigation controller is found. Nothing may keep it once the failed result is gone.
        for (const auto& w : built) EXPECT_TRUE(w.expired()) << "a coordinator built on the way ends";
        EXPECT_EQ(alert(), c.alert);
        EXPECT_EQ(console.lines().size(), 1u);
        if (nav) {
            EXPECT_EQ(nav->viewControllers().size(), 1u) << "nothing on screen changed";
        }
        // Closes the alert, clears the list and drops the stack so that no case sees the one
        // before it. With nav null, the stack check above is skipped for the case that runs over a
        // plain screen.
        h().tapAction("OK");
        built.clear();
        nav.reset();
    }
}

TEST_F(RoutingTest, AFailureOverAPresentedPageIsShownOverThatPage) {
    auto root = rootAlone();
    root->performStandardNavigationRouting(JEXLink("/show/abc"));
    settle();
    auto show = builtAt(0);
    ASSERT_NE(show, nullptr);
    // The show page is already presented over the root, so the alert has to come from the show
    // page's controller, the front one, and not from the window's root.
    show->performStandardNavigationRouting(JEXLink("/channel/abc"));  // no navigation controller on the show page
    settle();
    auto alertShown = h().presentedAlert();
    ASSERT_NE(alertShown, nullptr);
    EXPECT_EQ(show->rootViewController()->presentedViewController(), alertShown);

    // No window to present from: a console line, nothing shown.
    h().tapAction("OK");
    ui::Application::shared().setKeyWindow(nullptr);
    foundation::console::Capture console;
    show->performStandardNavigationRouting(JEXLink("/channel/abc"));
    // The failed routing writes its own console line before the alert is tried, so the missing
    // presenter is looked for in the last line.
    EXPECT_EQ(console.lines().back(), kNoAlertPresenterLine);
    // Undoes the setKeyWindow(nullptr) above, so the harness window is the key window again when
    // the test ends.
    h().window()->makeKeyAndVisible();
}

TEST_F(RoutingTest, DeepLinkToNothingAlertsAndAnswersFalse) {
    auto root = rootInNavigation();
    bool called = false;
    EXPECT_FALSE(root->performDeeplinkNavigationRouting(JEXLink(""), true, JEXRoutingPresentType::navPush(),
                                                        [&](const auto&) { called = true; }));
    EXPECT_FALSE(called);
    // The path follows the line break and a space. Here it is empty, so the text ends right after
    // that space.
    EXPECT_EQ(alert(), "Alert \"Unable to perform routing request:\n \" [OK]");

    // A screen: the standard road.
    h().tapAction("OK");
    std::shared_ptr<JEXCoordinator> got;
    EXPECT_TRUE(root->performDeeplinkNavigationRouting(JEXLink("/channel/x"), true, JEXRoutingPresentType::navPush(),
                                                       [&](const auto& k) { got = k; }));
    EXPECT_EQ(got, builtAt(0));
}

TEST_F(RoutingTest, ReplacementDropsTheOldStacksChildrenAndCompletesAtOnce) {
    auto root = rootInNavigation();
    root->performStandardNavigationRouting(JEXLink("/channel/old"));
    ASSERT_EQ(root->childCoordinators().size(), 1u);
    // Drops the start line of the old channel, so the empty log checked at the end speaks for the
    // replacement alone.
    log->clear();
    bool completed = false;
    // The two animation flags differ on purpose: a replacement follows the flag inside the mode
    // and ignores the animated argument.
    auto result = root->route(JEXLink("/channel/new"), /*animated=*/true, JEXRoutingPresentType::navReplace(false),
                              [&] { completed = true; });
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(completed) << "the completion has run when route returns";
    EXPECT_TRUE(root->childCoordinators().empty()) << "the old stack's child went; the new one is not kept yet";
    EXPECT_EQ(builtAt(0), nullptr);
    // The stack holds exactly the new screen: both the plain first screen and the old channel's
    // are gone. The new coordinator lives through result, because route does not add it to the
    // children.
    EXPECT_EQ(nav->viewControllers(),
              (std::vector<std::shared_ptr<ui::ViewController>>{(*result)->rootViewController()}));
    EXPECT_TRUE(log->empty()) << "a replacement tells nobody and starts nothing";
}

TEST_F(RoutingTest, ModalEmbedsInANavigationControllerWhenAsked) {
    for (bool embed : {false, true}) {
        SCOPED_TRACE(embed);
        auto root = rootAlone();
        auto result = root->route(JEXLink("/channel/abc"), false,
                                  JEXRoutingPresentType::modal(ui::ModalPresentationStyle::overFullScreen, embed));
        ASSERT_TRUE(result.has_value());
        const auto vc = (*result)->rootViewController();
        const auto presented = root->rootViewController()->presentedViewController();
        if (embed) {
            // The wrapper must be this navigation class, since it is the one that tells a screen's
            // view controller it has left the stack and so starts the dismissal chain.
            auto embedded = std::dynamic_pointer_cast<JEXNavigationController>(presented);
            ASSERT_NE(embedded, nullptr);
            EXPECT_EQ(embedded->viewControllers().front(), vc);
        } else {
            EXPECT_EQ(presented, vc);
        }
        // The style belongs to whatever is actually presented: the navigation controller when
        // embedding, the screen itself otherwise.
        EXPECT_EQ(presented->modalPresentationStyle(), ui::ModalPresentationStyle::overFullScreen);
        EXPECT_TRUE(root->childCoordinators().empty()) << "route alone keeps nothing";
        // The parent is set by route itself, although the root does not own the new coordinator
        // yet. Keeping and starting it are left to the caller.
        EXPECT_EQ((*result)->parentCoordinator(), root);
    }
}

TEST_F(RoutingTest, PlayerRoadCutsTheQueryAndNeverCompletes) {
    auto root = rootAlone();
    bool called = false;
    // True means that the link resolved to a screen. On the player road it says nothing about the
    // completion, which stays uncalled even when the player is shown.
    EXPECT_TRUE(root->performDeeplinkNavigationRouting(JEXLink("/video/VID1?play=1&resumeTime=30"), true,
                                                       JEXRoutingPresentType::navPush(),
                                                       [&](const auto&) { called = true; }));
    settle();
    auto player = builtAt(0);
    ASSERT_NE(player, nullptr);
    EXPECT_FALSE(called);
    EXPECT_EQ(root->rootViewController()->presentedViewController(), player->rootViewController());
    EXPECT_EQ(player->rootViewController()->modalPresentationStyle(), ui::ModalPresentationStyle::fullScreen);
    EXPECT_EQ(player->screenType().as<JEXScreenType::Player>()->info.queryParams, std::nullopt)
        << "the player road drops the query";
    EXPECT_EQ(*log, (EventLog{player->name() + " start (kept) (delegate)"}));

    // Through standard routing the query stays (lower-cased).
    auto other = rootAlone();
    other->performStandardNavigationRouting(JEXLink("/video/VID1?play=1&resumeTime=30"));
    // Takes the newest entry, because the first player's entry is still in the list at index 0.
    auto kept = builtAt(built.size() - 1);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->screenType().as<JEXScreenType::Player>()->info.queryParams, "play=1&resumetime=30");
}

TEST_F(RoutingTest, PlayerRoadRemovesAnOldPlayerTwoLevelsUpFirst) {
    auto windowRoot = ui::make<ui::ViewController>();
    h().setRoot(windowRoot);
    auto page = ui::make<ui::ViewController>();
    windowRoot->present(page, false);
    settle();
    // Builds the chain window root, page, old player. The old player is thus two presentations
    // above the root, the place where the player road looks for one to remove.
    page->present(ui::make<OldPlayer>(log), false);
    settle();
    auto routing = std::make_shared<TestRootCoordinator>(page);

    EXPECT_TRUE(routing->performDeeplinkNavigationRouting(JEXLink("/video/v2")));
    settle();
    auto player = builtAt(0);
    ASSERT_NE(player, nullptr);
    // The removal comes first and the new player starts after it. The absence of "old player
    // stopped" shows that the road went through removePlayerAndDismiss.
    EXPECT_EQ(*log, (EventLog{"old player removed", player->name() + " start (kept) (delegate)"}));
    EXPECT_EQ(page->presentedViewController(), player->rootViewController());
}

TEST_F(RoutingTest, FailedPlayerRoadShowsNoAlert) {
    // An empty row overrides the one from SetUp, so the link still resolves to a player screen but
    // no coordinator can be built for it.
    JEXScreenCoordinatorTable::shared().setRow(Tag::player, {});
    auto root = rootAlone();
    foundation::console::Capture console;
    // Still true, since the link did resolve; the later failure reaches the console and not the
    // caller.
    EXPECT_TRUE(root->performDeeplinkNavigationRouting(JEXLink("/video/v1")));
    settle();
    EXPECT_EQ(alert(), "");
    EXPECT_EQ(console.lines(), (std::vector<std::string>{"routing failed: coordinator instantiation error."}));
}

TEST_F(RoutingTest, SearchCoordinatorGetsNoDismissalDelegateAndStaysAfterItsScreenLeaves) {
    auto root = rootInNavigation();
    // Search prefers a full-screen modal; embed it in a navigation stack by hand to pop it.
    root->performStandardNavigationRouting(JEXLink("/search"));
    auto search = builtAt(0);
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->delegate(), nullptr);
    // Makes by hand the call a navigation stack makes when a screen leaves it. With no delegate to
    // ask, the chain ends at the search coordinator and the root keeps its child.
    search->didDismissViewController(*search->rootViewController());
    EXPECT_EQ(root->childCoordinators().size(), 1u);
}

TEST_F(RoutingTest, ReconsentCoversTheScreenBeneathWhichReappearsOnReturn) {
    addRow(Tag::reconsent, "reconsent");
    auto beneath = ui::make<AppearanceLogger>(log);
    h().setRoot(beneath);
    settle();
    auto root = std::make_shared<TestRootCoordinator>(beneath);
    // Discards what was logged while the first screen came up, so the comparison starts at the
    // routing.
    log->clear();
    devicelink::LinkedAccountConsent consent;
    consent.consentMessage = "Please agree";
    // Asked for a push: the re-consent screen's own full-screen modal wins.
    root->performStandardNavigationRouting(JEXLink::withUserInfo("/reconsent", consent));
    settle();
    auto reconsent = builtAt(0);
    ASSERT_NE(reconsent, nullptr);
    EXPECT_EQ(beneath->presentedViewController(), reconsent->rootViewController());
    EXPECT_EQ(reconsent->rootViewController()->modalPresentationStyle(), ui::ModalPresentationStyle::fullScreen);
    root->dismiss(reconsent->rootViewController());
    settle();
    // The screen beneath starts to disappear before the new coordinator starts, because routing
    // shows the screen first and loads its data afterwards. Dismissing it brings the screen
    // beneath back.
    EXPECT_EQ(*log, (EventLog{"beneath willDisappear", reconsent->name() + " start (kept) (delegate)",
                              "beneath willAppear"}));
}

TEST_F(RoutingTest, DismissFromPopsTheTopOfAStackElseDismissesModally) {
    auto root = rootAlone();
    // A presented navigation controller holding one screen.
    auto only = ui::make<ui::ViewController>();
    auto modalNav = ui::make<JEXNavigationController>(only);
    root->rootViewController()->present(modalNav, false);
    settle();
    bool done = false;
    // The screen is on top of its stack, but that stack holds just one, so popping is ruled out
    // and the whole presented navigation controller goes.
    root->dismiss(only, false, [&] { done = true; });
    EXPECT_FALSE(done) << "a modal dismissal completes when it has finished";
    settle();
    EXPECT_TRUE(done);
    EXPECT_EQ(root->rootViewController()->presentedViewController(), nullptr);

    // The top of two: popped, completion at once.
    auto stackRoot = rootInNavigation();
    auto top = ui::make<ui::ViewController>();
    nav->pushViewController(top, false);
    done = false;
    // With two screens in the stack the top one is popped, and the completion has run by the time
    // dismiss returns, even though the pop is animated; no settle() is needed before the check.
    stackRoot->dismiss(top, true, [&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

}  // namespace
}  // namespace orvio
