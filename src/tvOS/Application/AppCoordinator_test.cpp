/*
 * Drives the app coordinator through start-up, notifications, system settings, tabs, deep links
 * and memory warnings, with recording doubles in place of the real screens. The fixture builds a
 * dependency set whose closures read its own members, so a test describes the account by setting
 * those members and then creates a coordinator. Screen changes, dismissals and eligibility answers
 * arrive on later turns of the main queue, which is why most steps are followed by settle() before
 * anything is checked. Table tests drop the coordinator after a row when the next row needs a
 * fresh one, while the screen factory, storage and parked links carry over within a test.
 */
#include <gtest/gtest.h>

#include <map>

#include "foundation/Console.h"
#include "media/AudioSession.h"
#include "media/SystemPreferences.h"
#include "shared/Core/JEXCoordinator.h"
#include "shared/Testing/AppTest.h"
#include "tvOS/Application/AppCoordinator.h"
#include "tvOS/Application/AppDelegate.h"
#include "tvOS/Application/JEXDeferredDeepLinkManager.h"
#include "ui/toolkit/Accessibility.h"
#include "ui/toolkit/Application.h"
#include "ui/toolkit/NavigationController.h"
#include "ui/toolkit/TestSeams.h"
#include "ui/toolkit/UiTestSupport.h"
#include "ui/toolkit/ViewController.h"
#include "ui/toolkit/Window.h"

namespace orvio {
namespace {

using imagecache::FakeImageManager;

// The result of make() is dereferenced without a check, so the container has to be one it accepts.
// With the default dataset the profile has a uid and nothing else, which the tab tests treat as an
// adult without a name.
restkit::Subprofile profile(const std::string& uid, restkit::Dataset dataset = {}) {
    restkit::DatasetContainer container;
    container.uid = uid;
    container.datasetNamespace = "profile";
    container.dataset = std::move(dataset);
    return *restkit::Subprofile::make(std::move(container));
}

// Without a filter the key is left out of the dataset altogether, which is a different input from
// a filter that names no configured channel; the tab test covers both.
restkit::Subprofile child(const std::string& uid, std::optional<std::string> channelFilter) {
    restkit::Dataset d{{"displayName", std::string("Kid")}, {"isChild", true}};
    if (channelFilter) d["channelFilter"] = *channelFilter;
    return profile(uid, d);
}

/// A screen that records what the app coordinator asks of it.
class RecordingScreen final : public AppScreenCoordinator {
public:
    // The name doubles as the root controller's title, which is how rootScreen() and tabTitles()
    // recognise the screen later. The channel stays empty for screens that aren't channel tabs.
    RecordingScreen(std::string name, std::optional<std::string> channel = std::nullopt)
        : name_(std::move(name)), channel_(std::move(channel)), root_(ui::make<ui::ViewController>()) {
        root_->setTitle(name_);
    }
    std::shared_ptr<ui::ViewController> rootViewController() override { return root_; }
    void start() override { ++starts; }
    std::optional<std::string> channelId() const override { return channel_; }
    // The link is recorded before the answer is given, so a test can tell a screen that was asked
    // and refused from one that was not asked.
    bool performDeeplinkNavigationRouting(const JEXLink& link) override {
        routed.push_back(link.path());
        return routes;
    }
    // The event list is optional: a screen created outside the factory has none and stays silent.
    void removePresentedCoordinators() override {
        if (events) events->push_back(name_ + " drops its presented coordinators");
    }
    const std::string& name() const { return name_; }

    // Shared with the factory and its other screens, so calls to different objects land in one
    // list and their relative order can be checked.
    std::shared_ptr<std::vector<std::string>> events;
    int starts = 0;
    // Set to false to play a screen that doesn't recognise the link.
    bool routes = true;
    std::vector<std::string> routed;

private:
    std::string name_;
    std::optional<std::string> channel_;
    std::shared_ptr<ui::ViewController> root_;
};

// Each request yields a new screen, as a rebuild of the tabs would, and the factory keeps it so
// that a test can look at it afterwards.
class RecordingScreens final : public AppScreenFactory {
public:
    std::shared_ptr<AppScreenCoordinator> makeLoginUplift() override { return made("Login prompt"); }
    std::shared_ptr<AppScreenCoordinator> makeSubprofiles(bool) override { return made("Profile list"); }
    std::shared_ptr<AppScreenCoordinator> makeHome() override { return made("Home"); }
    std::shared_ptr<AppScreenCoordinator> makeSearch() override { return made("Search"); }
    std::shared_ptr<AppScreenCoordinator> makeWatchLive() override { return made("Watch Live"); }
    std::shared_ptr<AppScreenCoordinator> makeChannelsCategories() override { return made("Channels & Categories"); }
    // Channel tabs can't go through made(), because the screen must also carry the channel id by
    // which the coordinator finds the tab.
    std::shared_ptr<AppScreenCoordinator> makeChannel(const ChannelTab& channel) override {
        auto s = std::make_shared<RecordingScreen>(channel.displayName, channel.channelId);
        s->events = events;
        all.push_back(s);
        return s;
    }
    std::shared_ptr<AppScreenCoordinator> makeSettings() override { return made("Settings"); }

    std::shared_ptr<RecordingScreen> made(const std::string& name) {
        auto s = std::make_shared<RecordingScreen>(name);
        s->events = events;
        all.push_back(s);
        return s;
    }
    // Screens are appended in order of creation and not removed, so after several coordinators
    // there can be more than one with the same name.
    std::vector<std::shared_ptr<RecordingScreen>> all;
    std::shared_ptr<std::vector<std::string>> events = std::make_shared<std::vector<std::string>>();
};

// The members below are the test's controls. They are read through closures at the time of each
// call, so changing linked or active also affects a coordinator that already exists.
class AppCoordinatorTest : public testing::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        media::resetSystemPreferencesForTest();
    }
    // The coordinator goes first, while the shared application and system preferences it may still
    // use are intact; those are then reset so that nothing reaches the next test.
    void TearDown() override {
        coordinator.reset();
        ui::Application::shared().resetForTesting();
        media::resetSystemPreferencesForTest();
        AppTest::TearDown();
    }

    /// Remote values are read (the coordinator's own unit-test-host flag is set apart).
    std::shared_ptr<JEXConfig> makeConfiguration() override {
        return configFixture.make({.unitTestHost = false, .withRemote = true});
    }

    // Returns a fresh set on each call, which lets a test replace single hooks before it builds
    // the coordinator itself.
    AppCoordinator::Dependencies dependencies() {
        AppCoordinator::Dependencies d;
        d.window = ui::make<ui::Window>();
        d.localStorage = configFixture.storage;
        d.notificationCenter = notificationCenter;
        d.accessibilityProvider = accessibility;
        d.screens = screens;
        d.config = config;
        d.isLinked = [this] { return linked; };
        d.activeSubprofile = [this] { return active; };
        d.cachedSubprofilesIsEmpty = [this] { return cacheEmpty; };
        d.eligibleToPlay = [this](const JEXLink&, std::function<void(bool)> completion) {
            // The answer comes on a later main-queue turn with the value eligible had when the
            // question was asked, so a test must settle before it looks at the outcome.
            dispatch::Queue::main().async([completion, e = eligible] { completion(e); });
        };
        d.deferredDeepLinks = deepLinks;
        d.startPathMonitor = [] {};
        // Skips the service set-up; the start-up order test switches this off to see that step.
        d.unitTestHost = true;
        d.startupLog = log;
        // Takes the place of the analytics emission, so launches holds the links that made it
        // through routing, in order.
        d.emitDeepLinkLaunch = [this](const foundation::URL& url) { launches.push_back(url.absoluteString()); };
        return d;
    }
    void makeCoordinator() { coordinator = AppCoordinator::make(dependencies()); }
    // Returns once the queued work has run, so the first screen is in place and the tab bar has
    // reported its selection.
    void startCoordinator() {
        makeCoordinator();
        coordinator->start();
        settle();
    }

    std::vector<std::string> tabTitles() const {
        std::vector<std::string> titles;
        for (const auto& c : coordinator->tabBarController()->viewControllers()) {
            const auto& item = c->tabBarItem();
            // The item's own title wins, since the settings tab changes it to the profile name;
            // the other tabs fall back to the title of their controller.
            titles.push_back(!item.title.empty() ? item.title : c->title().value_or(""));
        }
        return titles;
    }
    /// The title of the screen at the window's root (through its navigation controller).
    std::string rootScreen() const {
        // A navigation controller is described by its top screen's title and the coordinator's own
        // tab bar by identity. A question mark stands for a root that is neither, or a screen
        // without a title.
        auto root = coordinator->window()->rootViewController();
        if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(root)) {
            auto top = nav->topViewController();
            return top ? top->title().value_or("?") : "?";
        }
        return root == coordinator->tabBarController() ? "tab bar" : "?";
    }
    std::shared_ptr<RecordingScreen> screenNamed(const std::string& name) const {
        // Searches from the newest screen back, because screens from earlier rows or rebuilds are
        // still in the list and would otherwise be found first.
        for (auto it = screens->all.rbegin(); it != screens->all.rend(); ++it)
            if ((*it)->name() == name) return *it;
        return nullptr;
    }

    class Accessibility final : public AccessibilityProvider {
    public:
        bool isVideoAutoplayEnabled() const override { return autoplay; }
        bool autoplay = true;
    };

    std::shared_ptr<RecordingScreens> screens = std::make_shared<RecordingScreens>();
    std::shared_ptr<Accessibility> accessibility = std::make_shared<Accessibility>();
    // Lives in the fixture rather than in the coordinator, so a test can ask directly whether a
    // link is parked.
    std::shared_ptr<JEXDeferredDeepLinkManager> deepLinks = JEXDeferredDeepLinkManager::make();
    std::shared_ptr<std::vector<std::string>> log = std::make_shared<std::vector<std::string>>();
    std::vector<std::string> launches;
    // The defaults describe a device that isn't linked and has no profiles, so a test that changes
    // nothing starts on the login prompt.
    bool linked = false;
    std::optional<restkit::Subprofile> active;
    bool cacheEmpty = true;
    bool eligible = true;
    std::shared_ptr<AppCoordinator> coordinator;
};

// MARK: First screen

TEST_F(AppCoordinatorTest, TheFirstScreenFollowsTheAccountState) {
    struct Case {
        const char* name;
        bool linked;
        std::optional<restkit::Subprofile> active;
        JEXAppInitialScreen expected;
        const char* root;
    };
    const auto adult = profile("p1", {{"displayName", std::string("Alex")}});
    // The second row has a profile left over without a link and still expects the login prompt:
    // the link state is decided before the profile is considered.
    const Case cases[] = {
        {"not linked", false, std::nullopt, JEXAppInitialScreen::loginUplift(), "Login prompt"},
        {"not linked, a profile left active", false, adult, JEXAppInitialScreen::loginUplift(), "Login prompt"},
        {"linked without a profile", true, std::nullopt, JEXAppInitialScreen::profileList(), "Profile list"},
        {"linked with a profile", true, adult, JEXAppInitialScreen::home(adult), "tab bar"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        linked = c.linked;
        active = c.active;
        startCoordinator();
        EXPECT_EQ(coordinator->mainScreen(), c.expected);
        EXPECT_EQ(rootScreen(), c.root);
        // The coordinator reports its tab bar as the root controller even when the window shows
        // the login prompt or the profile list.
        EXPECT_EQ(coordinator->rootViewController(), coordinator->tabBarController());
        // Of the three kinds of screen, home is the one on which a link may run at once; elsewhere
        // it is parked.
        EXPECT_EQ(coordinator->mainScreen().deepLinkingPerfomable(), c.expected.isHome());
        coordinator.reset();
    }
}

TEST_F(AppCoordinatorTest, TheInitialScreenManagerReadsTheStateOnEachRead) {
    bool isLinked = false;
    std::optional<restkit::Subprofile> current;
    // The closures capture the locals by reference, so the assignments below reach the manager
    // without building a new one. Its answers go from the login prompt to the profile list and
    // then to home.
    JEXAppInitialScreenManager manager([&] { return isLinked; }, [&] { return current; });
    EXPECT_EQ(manager.initialScreen(), JEXAppInitialScreen::loginUplift());
    isLinked = true;
    EXPECT_EQ(manager.initialScreen(), JEXAppInitialScreen::profileList());
    current = profile("p9");
    EXPECT_EQ(manager.initialScreen(), JEXAppInitialScreen::home(profile("p9")));
}

// MARK: Start-up order

TEST_F(AppCoordinatorTest, StartUpRunsItsStepsInOrder) {
    auto d = dependencies();
    // With the flag left on, the services step would be skipped and the list below would not
    // match.
    d.unitTestHost = false;
    // The marker lands ahead of "pathMonitor" in the shared log, which shows that the step is
    // logged after its work has been done.
    d.startPathMonitor = [this] { log->push_back("(monitor started)"); };
    d.configureServices = [this](AppCoordinator& c) {
        log->push_back("services");
        // The cast gives the address of the delegate base inside the coordinator, which may differ
        // from that of the whole object; the check runs inside the step to catch the state at that
        // moment.
        EXPECT_EQ(c.tabBarController()->delegate().get(), static_cast<ui::TabBarControllerDelegate*>(&c))
            << "the tab bar delegate is set before";
    };
    auto delegate = std::make_shared<AppDelegate>(d);
    ASSERT_TRUE(delegate->didFinishLaunching(ui::Application::shared(), {}));
    // The list is compared as a whole, so a step that is missing, repeated or moved fails here.
    // Observers come before the initial screen and the image cache is last.
    EXPECT_EQ(*log, (std::vector<std::string>{"audioSession", "window", "(monitor started)", "pathMonitor", "observers",
                                              "tabBarDelegate", "services", "initialScreen", "systemSettings",
                                              "imageCache"}));
    EXPECT_EQ(audioSession->category(), "playback");
    EXPECT_EQ(audioSession->mode(), "default");
    EXPECT_TRUE(audioSession->isActive());
    EXPECT_TRUE(delegate->window()->isKeyWindow());
}

TEST_F(AppCoordinatorTest, UnderTheUnitTestHostTheServicesAreSkipped) {
    bool configured = false;
    auto d = dependencies();
    d.configureServices = [&](AppCoordinator&) { configured = true; };
    // Creating the coordinator is enough for this check; start() isn't called.
    coordinator = AppCoordinator::make(d);
    EXPECT_FALSE(configured);
    EXPECT_EQ(coordinator->abTesting(), nullptr);
    EXPECT_EQ(coordinator->analyticsEventListener(), nullptr);
    // The tab bar delegate is still set, so skipping the services does not skip the wiring around
    // them.
    EXPECT_NE(coordinator->tabBarController()->delegate(), nullptr);
}

TEST_F(AppCoordinatorTest, ARefusedAudioSessionIsOneLineAndLaunchGoesOn) {
    // The refusal is set before launch, so the first call on the session is the one that fails.
    audioSession->failWith(foundation::Error::make("test", 1));
    foundation::console::Capture console;
    auto delegate = std::make_shared<AppDelegate>(dependencies());
    EXPECT_TRUE(delegate->didFinishLaunching(ui::Application::shared(), {}));
    // Launch still returns true, and the failure shows up as exactly one console line.
    EXPECT_EQ(console.lines(), (std::vector<std::string>{AppDelegate::kAudioSessionFailed}));
    EXPECT_EQ(audioSession->calls().size(), 1u) << "activation is not attempted";
}

// MARK: Observers

TEST_F(AppCoordinatorTest, AppWideNotificationsChangeTheTopLevelScreen) {
    const auto alex = profile("p1", {{"displayName", std::string("Alex")}});
    const auto sam = profile("p2", {{"displayName", std::string("Sam")}});
    struct Case {
        const char* name;
        JEXAppInitialScreen before;
        const char* notification;
        std::any object;
        bool cacheEmpty;
        JEXAppInitialScreen after;
        int selectedTab;  // -1: not checked
    };
    // The rows cover the three account reactions. The object column also holds an empty value and
    // a string in place of a profile, both of which must act like no profile.
    const Case cases[] = {
        {"new active profile", JEXAppInitialScreen::profileList(), "ActiveSubprofileChanged", sam, true,
         JEXAppInitialScreen::home(sam), 0},
        {"no profile, nothing cached (unlinked)", JEXAppInitialScreen::home(alex), "ActiveSubprofileChanged",
         std::any{}, true, JEXAppInitialScreen::loginUplift(), -1},
        {"no profile, profiles cached", JEXAppInitialScreen::home(alex), "ActiveSubprofileChanged", std::any{}, false,
         JEXAppInitialScreen::profileList(), -1},
        {"an object of another type counts as none", JEXAppInitialScreen::home(alex), "ActiveSubprofileChanged",
         std::string("p2"), false, JEXAppInitialScreen::profileList(), -1},
        {"same profile again on home: first tab", JEXAppInitialScreen::home(alex), "ReassignedActiveSubprofile", alex,
         true, JEXAppInitialScreen::home(alex), 0},
        {"same profile again on the profile list: home", JEXAppInitialScreen::profileList(),
         "ReassignedActiveSubprofile", alex, true, JEXAppInitialScreen::home(alex), 0},
        {"same profile again on the login prompt: nothing", JEXAppInitialScreen::loginUplift(),
         "ReassignedActiveSubprofile", alex, true, JEXAppInitialScreen::loginUplift(), -1},
        {"reassigned without a profile: nothing", JEXAppInitialScreen::profileList(), "ReassignedActiveSubprofile",
         std::any{}, true, JEXAppInitialScreen::profileList(), -1},
        {"device linked on home: profile list", JEXAppInitialScreen::home(alex), "LinkAccountStateLinked", std::any{},
         true, JEXAppInitialScreen::profileList(), -1},
        {"device linked on the login prompt: profile list", JEXAppInitialScreen::loginUplift(),
         "LinkAccountStateLinked", std::any{}, true, JEXAppInitialScreen::profileList(), -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the coordinator is built, since the row decides whether a missing profile
        // leads to the login prompt or to the profile list.
        cacheEmpty = c.cacheEmpty;
        makeCoordinator();
        coordinator->presentMainScreen(c.before);
        settle();
        // Moving to the third tab first gives the expected 0 a meaning: without it the index would
        // already be 0 and a missing reaction would go unnoticed.
        if (c.before.isHome()) coordinator->tabBarController()->setSelectedIndex(2);
        notificationCenter->post(c.notification, c.object);
        // Checked before settling, to pin down that posting alone changes nothing.
        EXPECT_EQ(coordinator->mainScreen(), c.before) << "the reaction runs later on the main queue";
        settle();
        EXPECT_EQ(coordinator->mainScreen(), c.after);
        if (c.selectedTab >= 0) {
            EXPECT_EQ(coordinator->tabBarController()->selectedIndex(), c.selectedTab);
        }
        coordinator.reset();
    }
}

TEST_F(AppCoordinatorTest, AnEditedActiveProfileRenamesTheSettingsTab) {
    startCoordinator();
    coordinator->presentMainScreen(JEXAppInitialScreen::home(profile("p1", {{"displayName", std::string("Al")}})));
    const auto settingsRoot = coordinator->settingsCoordinator()->rootViewController();
    EXPECT_EQ(settingsRoot->tabBarItem().title, "Al");
    struct Case {
        std::any object;
        const char* title;
    };
    // Ten characters fit. "Alexandra Jones" has 15 and is cut to "Alexandra " with its blank, plus
    // three dots, while "Alexandra1" has exactly ten and stays whole. The third row isn't a
    // profile, so the title of the row before remains. The fourth has no name and falls back to
    // "Settings".
    const Case cases[] = {
        {profile("p1", {{"displayName", std::string("Alexandra Jones")}}), "Alexandra ..."},
        {profile("p1", {{"displayName", std::string("Alexandra1")}}), "Alexandra1"},
        {std::string("not a profile"), "Alexandra1"},
        {profile("p1"), "Settings"},
    };
    // The rows run against one coordinator and build on each other, so their order matters.
    for (const auto& c : cases) {
        notificationCenter->post("EditedActiveSubprofile", c.object);
        settle();
        EXPECT_EQ(settingsRoot->tabBarItem().title, c.title);
    }
    EXPECT_EQ(settingsRoot->tabBarItem().image->name(), "roundGray");
    // The edit must reach the existing settings tab, whose controller was fetched before the loop.
    EXPECT_EQ(coordinator->tabBarController()->viewControllers().size(), 6u) << "the tabs are not rebuilt";
}

TEST_F(AppCoordinatorTest, AnAdultsSettingsTabShowsTheNameByCharactersAndTheLoadedAvatar) {
    // "Amélie Dupont" with the accent as a combining mark: 13 characters, 14 code points.
    const std::string decomposed = "Ame\xCC\x81lie Dupont";
    // An opaque white picture that isn't square, so the 48 by 48 result below shows that it was
    // fitted to the tab's size and not just passed through.
    ui::Bitmap pixels{96, 64, std::vector<std::uint8_t>(96 * 64 * 4, 255)};
    // The address asked for differs from the one in the profile: "/i/" becomes "/48/". Just the
    // bear is scripted, so the other address fails to load.
    imageManager->script("https://img.example/48/avatars/bear.png",
                         FakeImageManager::Result::withImage(ui::Image::fromBitmap(pixels)));
    struct Case {
        const char* name;
        std::optional<std::string> avatar;
        const char* image;  // "avatar", "roundGray" or "none"
    };
    const Case cases[] = {
        {"an avatar that loads", "https://img.example/i/avatars/bear.png", "avatar"},
        {"an avatar that fails to load", "https://img.example/i/avatars/gone.png", "none"},
        {"no avatar", std::nullopt, "roundGray"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restkit::Dataset dataset{{"displayName", decomposed}};
        if (c.avatar) dataset["avatar"] = *c.avatar;
        startCoordinator();
        coordinator->presentMainScreen(JEXAppInitialScreen::home(profile("a", dataset)));
        const auto settingsRoot = coordinator->settingsCoordinator()->rootViewController();
        // Checked before settle(): the shortened name is in place as soon as home is presented and
        // does not wait for the picture.
        EXPECT_EQ(tabTitles(), (std::vector<std::string>{"Home", "Search", "Watch Live", "Channels & Categories",
                                                         "JEX Wumbly", "Ame\xCC\x81lie Dup..."}));
        settle();
        const auto& item = settingsRoot->tabBarItem();
        // A failed load leaves the tab without an image; the grey disc is for profiles that have
        // no avatar at all.
        if (std::string(c.image) == "none") {
            EXPECT_FALSE(item.image);
        } else {
            ASSERT_TRUE(item.image);
            EXPECT_EQ(item.selectedImage, item.image);
            EXPECT_EQ(item.image->renderingMode(), ui::ImageRenderingMode::alwaysOriginal);
            EXPECT_EQ(item.image->size().width, 48);
            EXPECT_EQ(item.image->size().height, 48);
            if (std::string(c.image) == "avatar") {
                EXPECT_FALSE(item.image->name()) << "the avatar, not the grey disc";
                ASSERT_TRUE(item.image->bitmap());
                // The centre keeps the white of the source, while the corner's fourth byte, the
                // alpha, is 0 because it lies outside the circle.
                const auto* centre = item.image->bitmap()->pixel(24, 24);
                EXPECT_EQ(centre[0], 255);
                EXPECT_EQ(item.image->bitmap()->pixel(0, 0)[3], 0) << "clipped to a circle";
            } else {
                EXPECT_EQ(item.image->name(), "roundGray");
            }
        }
        coordinator.reset();
    }
    // Two requests for three rows: the profile without an avatar asks for nothing.
    EXPECT_EQ(imageManager->loadedURLs(), (std::vector<std::string>{"https://img.example/48/avatars/bear.png",
                                                                    "https://img.example/48/avatars/gone.png"}));
}

TEST_F(AppCoordinatorTest, AnAvatarStillLoadingForTheLastProfileDoesNotReachTheNextOne) {
    // In hold mode the loads stay pending until releaseAll(), which lets the profile change while
    // the first picture is still on its way.
    imageManager->setHoldMode(true);
    imageManager->script(
        "https://img.example/48/avatars/bear.png",
        FakeImageManager::Result::withImage(ui::Image::fromBitmap({4, 4, std::vector<std::uint8_t>(64, 255)})));
    startCoordinator();
    coordinator->presentMainScreen(JEXAppInitialScreen::home(profile(
        "a", {{"displayName", std::string("Al")}, {"avatar", std::string("https://img.example/i/avatars/bear.png")}})));
    // The second profile has no avatar, so it gets the disc at once and a late picture from the
    // first one would visibly replace it.
    coordinator->presentMainScreen(JEXAppInitialScreen::home(profile("b", {{"displayName", std::string("Bo")}})));
    // Released after the switch, the old picture finds its load cancelled and the disc stays.
    imageManager->releaseAll();
    settle();
    const auto& item = coordinator->settingsCoordinator()->rootViewController()->tabBarItem();
    ASSERT_TRUE(item.image);
    EXPECT_EQ(item.image->name(), "roundGray");
    EXPECT_EQ(imageManager->cancellations().size(), 1u);
}

TEST_F(AppCoordinatorTest, HomeOnAPlaylistEndFrameSelectsTheChannelsTab) {
    startCoordinator();
    coordinator->presentMainScreen(JEXAppInitialScreen::home(profile("p1")));
    settle();
    // Stays valid for the whole loop, because selecting tabs and dismissing screens does not
    // replace the window's root.
    auto presenter = coordinator->window()->rootViewController();
    struct Case {
        std::any object;
        int expected;
    };
    // The tab is found by channel id, and the fifth one carries it, index 4. An unknown id, no
    // object and an object of another type fall back to the first tab.
    const Case cases[] = {
        {std::string("jex4wumbly"), 4},  // Home, Search, Watch Live, Channels & Categories, JEX Wumbly, settings
        {std::string("unknown"), 0},
        {std::any{}, 0},
        {42, 0},
    };
    for (const auto& c : cases) {
        // Starting from index 2 makes both expected results, 4 and 0, a visible move.
        coordinator->tabBarController()->setSelectedIndex(2);
        presenter->present(ui::make<ui::ViewController>(), false);
        settle();
        // Makes sure something is really presented; otherwise the check for its dismissal would
        // pass without proving a thing.
        ASSERT_NE(presenter->presentedViewController(), nullptr);
        notificationCenter->post("SelectedHomeButtonPlaylist", c.object);
        settle();
        EXPECT_EQ(presenter->presentedViewController(), nullptr) << "what was presented is dismissed";
        EXPECT_EQ(coordinator->tabBarController()->selectedIndex(), c.expected);
    }
}

TEST_F(AppCoordinatorTest, NotificationsAfterTheCoordinatorIsGoneAreDropped) {
    makeCoordinator();
    std::weak_ptr<AppCoordinator> weak = coordinator;
    // The post queues a delivery on the main queue and the coordinator is released before that
    // turn comes, so the delivery meets an expired reference.
    notificationCenter->post("LinkAccountStateLinked");
    coordinator.reset();
    settle();
    // Neither the subscriptions nor the queued delivery keep the coordinator alive.
    EXPECT_TRUE(weak.expired());
}

// MARK: System settings

TEST_F(AppCoordinatorTest, SystemSettingsAreCopiedAtStartOnlyTowardsOn) {
    struct Case {
        const char* name;
        std::vector<std::string> captions, audible;
        bool storedCaptions, storedAD;
        std::optional<bool> lastKnownAutoplay;
        bool storedTrailerAutoplay, systemAutoplay;
        bool captionsAfter, adAfter, trailerAfter;
    };
    const std::string cc = "public.accessibility.transcribes-spoken-dialog";
    const std::string ad = "public.accessibility.describes-video";
    // Captions and audio description can go from off to on at start but not back. For autoplay the
    // remembered system value decides: with none, the system's false is copied; with a remembered
    // false equal to the system's, the stored true stays; with a remembered false and a system
    // true, true is copied.
    const Case cases[] = {
        {"system captions on, stored off", {cc}, {}, false, false, true, true, true, true, false, true},
        {"system captions off, stored on: kept", {}, {}, true, false, true, true, true, true, false, true},
        {"system AD on", {}, {ad}, false, false, true, true, true, false, true, true},
        {"system AD off, stored on: kept", {}, {}, false, true, true, true, true, false, true, true},
        {"first start, system autoplay off", {}, {}, false, false, std::nullopt, true, false, false, false, false},
        {"viewer's own choice survives", {}, {}, false, false, false, true, false, false, false, true},
        {"system autoplay switched on since", {}, {}, false, false, false, false, true, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        media::setPreferredCaptioningCharacteristics(c.captions);
        media::setPreferredAudibleCharacteristics(c.audible);
        // The storage outlives the coordinators of this loop, so each row writes its full starting
        // state before the start.
        auto& s = *configFixture.storage;
        s.setClosedCaptions(c.storedCaptions);
        s.setAudioDescriptionTrack(c.storedAD);
        s.setLastKnownIsVideoAutoplayEnabledSystemSettings(c.lastKnownAutoplay);
        s.setIsAutoPlayTrailerEnabled(c.storedTrailerAutoplay);
        accessibility->autoplay = c.systemAutoplay;
        startCoordinator();
        EXPECT_EQ(s.closedCaptions(), c.captionsAfter);
        EXPECT_EQ(s.audioDescriptionTrack(), c.adAfter);
        EXPECT_EQ(s.isAutoPlayTrailerEnabled(), c.trailerAfter);
        // Holds in every row, since a differing or missing value is copied and an equal one is
        // already right.
        EXPECT_EQ(s.lastKnownIsVideoAutoplayEnabledSystemSettings(), c.systemAutoplay);
        coordinator.reset();
    }
}

TEST_F(AppCoordinatorTest, SystemSettingChangesOverwriteBothWays) {
    startCoordinator();
    auto& s = *configFixture.storage;
    const std::string cc = "public.accessibility.transcribes-spoken-dialog";
    const std::string ad = "public.accessibility.describes-video";
    struct Case {
        const char* notification;
        std::function<void()> change;
        std::function<bool()> stored;
        bool expected;
    };
    // Both settings begin as on, after start-up, so that the first row's "off" must come from the
    // notification.
    s.setClosedCaptions(true);
    s.setAudioDescriptionTrack(true);
    // The rows share one coordinator and run in order. Those with an empty change post while the
    // system list is still empty, so the setting goes off; the next row adds the characteristic
    // and it goes on again.
    const Case cases[] = {
        {"kMACaptionAppearanceSettingsChangedNotification", [] {}, [&] { return s.closedCaptions(); }, false},
        {"kMACaptionAppearanceSettingsChangedNotification", [&] { media::setPreferredCaptioningCharacteristics({cc}); },
         [&] { return s.closedCaptions(); }, true},
        {"kMAAudibleMediaSettingsChangedNotification", [] {}, [&] { return s.audioDescriptionTrack(); }, false},
        {"kMAAudibleMediaSettingsChangedNotification", [&] { media::setPreferredAudibleCharacteristics({ad}); },
         [&] { return s.audioDescriptionTrack(); }, true},
        {"UIAccessibilityVideoAutoplayStatusDidChangeNotification", [&] { accessibility->autoplay = false; },
         [&] { return s.isAutoPlayTrailerEnabled() || *s.lastKnownIsVideoAutoplayEnabledSystemSettings(); }, false},
    };
    for (const auto& c : cases) {
        c.change();
        // Posted on the default centre by the system stand-in, or here on the coordinator's centre: the reaction
        // runs synchronously on the posting thread.
        notificationCenter->post(c.notification);
        EXPECT_EQ(c.stored(), c.expected) << c.notification;
    }
}

// MARK: Tabs

TEST_F(AppCoordinatorTest, TheTabsFollowTheProfile) {
    struct Case {
        const char* name;
        restkit::Subprofile profile;
        std::string childChannels;
        std::vector<std::string> tabs;
    };
    const std::vector<std::string> adultTabs = {"Home",       "Search",  "Watch Live", "Channels & Categories",
                                                "JEX Wumbly", "Settings"};
    // Children get the configured channels that their filter names, compared without regard to
    // case and in configured order, then search and settings. A blank counts as part of the name,
    // so " jex4wumbly" does not match. Without a match or a filter, JEX Wumbly stands in.
    const Case cases[] = {
        {"adult", profile("a"), "jex3,jex4wumbly", adultTabs},
        {"child, both channels in upper case",
         child("c", "JEX3,JEX4WUMBLY"),
         "jex3,jex4wumbly",
         {"JEX Bexil", "JEX Wumbly", "Search", "Kid"}},
        {"child, another configured order",
         child("c", "jex3,jex4wumbly"),
         "jex4wumbly,jex3",
         {"JEX Wumbly", "JEX Bexil", "Search", "Kid"}},
        {"child, a blank after the comma",
         child("c", "jex3, jex4wumbly"),
         "jex3,jex4wumbly",
         {"JEX Bexil", "Search", "Kid"}},
        {"child, no filter", child("c", std::nullopt), "jex3,jex4wumbly", {"JEX Wumbly", "Search", "Kid"}},
        {"child, a filter of other channels",
         child("c", "talvery"),
         "jex3,jex4wumbly",
         {"JEX Wumbly", "Search", "Kid"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the start so that the new coordinator builds its tabs from this row's
        // channels.
        configFixture.remote->set("childChannels", c.childChannels);
        startCoordinator();
        coordinator->presentMainScreen(JEXAppInitialScreen::home(c.profile));
        EXPECT_EQ(tabTitles(), c.tabs);
        EXPECT_EQ(coordinator->window()->rootViewController(), coordinator->tabBarController());
        EXPECT_EQ(coordinator->tabBarController()->selectedIndex(), 0);
        // A rebuild leaves no previous selection behind, so the first move afterwards is seen as a
        // move.
        EXPECT_FALSE(coordinator->tabPreviousSelectedIndex());
        coordinator.reset();
    }
}

TEST_F(AppCoordinatorTest, ATabStartsWhenTheViewerMovesToIt) {
    startCoordinator();
    coordinator->presentMainScreen(JEXAppInitialScreen::home(profile("a")));
    settle();  // the tab bar reports its first selection on the next turn
    // Finds the recording screen behind a tab by its controller rather than by name, so it is the
    // one belonging to the current tab bar. The empty pointer at the end would mean a tab the
    // factory did not make.
    auto tab = [&](int i) {
        auto root = coordinator->tabBarController()->viewControllers()[static_cast<std::size_t>(i)];
        for (auto& s : screens->all)
            if (s->rootViewController() == root) return s;
        return std::shared_ptr<RecordingScreen>();
    };
    EXPECT_EQ(tab(0)->starts, 1) << "the first selection after a rebuild starts the first tab";
    // Does both halves of a viewer's move by hand: the index changes first, then the delegate
    // method is called with the new controller.
    auto select = [&](int i) {
        coordinator->tabBarController()->setSelectedIndex(i);
        coordinator->didSelect(*coordinator->tabBarController(), *tab(i)->rootViewController());
    };
    // The sequence is third tab, third again, fourth, third. The repeat adds no start and the
    // return does, which makes two, and the remembered index ends as 2.
    select(2);
    select(2);
    EXPECT_EQ(tab(2)->starts, 1) << "selecting the current tab again does nothing";
    select(3);
    select(2);
    EXPECT_EQ(tab(2)->starts, 2);
    EXPECT_EQ(coordinator->tabPreviousSelectedIndex(), 2);
}

// MARK: Deep links

TEST_F(AppCoordinatorTest, ADeepLinkWaitsForHomeAndOnlyTheLastOneRuns) {
    // A linked device with an active profile starts on home, where a link could run at once; the
    // test shows that it is held back all the same.
    linked = true;
    const auto alex = profile("p1");
    active = alex;
    startCoordinator();
    ASSERT_TRUE(coordinator->mainScreen().isHome());
    coordinator->handleDeepLink(*foundation::URL::parse("orvio://show/first"));
    EXPECT_EQ(coordinator->mainScreen(), JEXAppInitialScreen::profileList()) << "who's watching first";
    // Parking a second link replaces the first, so a viewer who opens two before choosing a
    // profile lands on the later one.
    coordinator->handleDeepLink(*foundation::URL::parse("orvio://show/second"));
    settle();
    EXPECT_TRUE(deepLinks->hasDeepLink());
    // Choosing the same profile on the list presents home, and that is the point at which the
    // parked link is run.
    notificationCenter->post("ReassignedActiveSubprofile", std::any(alex));
    settle();
    // Taken after home was presented again, as the lookup has to return the latest home screen.
    auto home = screenNamed("Home");
    ASSERT_NE(home, nullptr);
    // The link has been through the teardown, the eligibility answer and the routing of the
    // selected first tab.
    EXPECT_EQ(home->routed, (std::vector<std::string>{"orvio://show/second"}));
    EXPECT_EQ(launches, (std::vector<std::string>{"orvio://show/second"}));
    EXPECT_FALSE(deepLinks->hasDeepLink());
    EXPECT_FALSE(deepLinks->performDeepLink()) << "nothing parked: nothing to do";
}

TEST_F(AppCoordinatorTest, ADeepLinkOutcomes) {
    struct Case {
        const char* name;
        bool linked;
        bool eligible;
        bool routes;
        bool routed;
        bool launched;
    };
    // The first row sets eligible to false and still expects a launch, which proves that the
    // question isn't asked on an unlinked device. In the last row the screen is asked but
    // declines, so it is neither started nor reported.
    const Case cases[] = {
        {"not linked: no eligibility check", false, false, true, true, true},
        {"linked, eligible", true, true, true, true, true},
        {"linked, a child may not open it", true, false, true, false, false},
        {"a link that names no screen", true, true, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        linked = c.linked;
        eligible = c.eligible;
        // A member of the fixture, so links from the row before have to be removed by hand.
        launches.clear();
        startCoordinator();
        // Home is presented directly, whatever the row's link state would have led to, so the rows
        // differ in the link's treatment alone.
        coordinator->presentMainScreen(JEXAppInitialScreen::home(profile("p1")));
        auto home = screenNamed("Home");
        // Can be set only now, because the home screen is created when home is presented.
        home->routes = c.routes;
        settle();
        // The first selection after the rebuild has already started home, so starts are counted as
        // a difference.
        const int startsBefore = home->starts;
        // Called directly rather than through handleDeepLink(), which on a linked device would go
        // to the profile list and park the link.
        coordinator->performDeeplinkRouting(*foundation::URL::parse("orvio://video/abc?play=1"));
        settle();
        EXPECT_EQ(!home->routed.empty(), c.routed);
        EXPECT_EQ(home->starts - startsBefore, c.launched ? 1 : 0);
        EXPECT_EQ(launches.size(), c.launched ? 1u : 0u);
        coordinator.reset();
    }
}

/// A player on screen: records when its playback is stopped and whether it was still presented then.
class StoppablePlayer final : public ui::ViewController, public JEXRemovablePlayer {
public:
    explicit StoppablePlayer(std::shared_ptr<std::vector<std::string>> events) : events_(std::move(events)) {}
    void removePlayerAndDismiss(bool animated, std::function<void()> completion) override {
        dismiss(animated, std::move(completion));
    }
    void stopAndClearPlayer() override {
        // A controller still has a presenter while it is on screen, so the text tells whether the
        // stop came before or after the dismissal.
        events_->push_back(std::string("player stopped while ") + (presentingViewController() ? "shown" : "gone"));
    }

private:
    std::shared_ptr<std::vector<std::string>> events_;
};

TEST_F(AppCoordinatorTest, ADeepLinkTearsDownThePresentedScreensStoppingThePlayerFirst) {
    startCoordinator();
    coordinator->presentMainScreen(JEXAppInitialScreen::home(profile("p1")));
    settle();
    auto root = coordinator->window()->rootViewController();
    // Writes to the same list as the screens, which puts the player's stop in order with the calls
    // to the tabs.
    auto player = ui::make<StoppablePlayer>(screens->events);
    root->present(player, false);
    // The chain is now tab bar, player, prompt. The player is in the middle, so looking at the
    // topmost screen alone would miss it.
    player->present(ui::make<ui::ViewController>(), false);  // a prompt over the player
    settle();
    // Drops whatever the set-up recorded, so that the comparison covers the teardown alone.
    screens->events->clear();
    coordinator->performDeeplinkRouting(*foundation::URL::parse("orvio://video/abc?play=1"));
    settle();
    // Every displayed tab is told, in tab order and not just the selected one, and then the player
    // is stopped while it is still shown.
    const std::vector<std::string> expected = {
        "Home drops its presented coordinators",
        "Search drops its presented coordinators",
        "Watch Live drops its presented coordinators",
        "Channels & Categories drops its presented coordinators",
        "JEX Wumbly drops its presented coordinators",
        "Settings drops its presented coordinators",
        "player stopped while shown",
    };
    EXPECT_EQ(*screens->events, expected);
    EXPECT_FALSE(root->presentedViewController()) << "both screens are gone";
    EXPECT_EQ(screenNamed("Home")->routed.size(), 1u) << "the link runs after the teardown";

    // Nothing presented: nothing to drop or stop.
    screens->events->clear();
    // The same link again, now with nothing on screen: the teardown returns early and goes
    // straight to the routing, so the tabs are not told to drop anything.
    coordinator->performDeeplinkRouting(*foundation::URL::parse("orvio://video/abc?play=1"));
    settle();
    EXPECT_TRUE(screens->events->empty());
}

TEST_F(AppCoordinatorTest, TheDefaultAccessibilityProviderReadsBothSystemSettingsAtEachCall) {
    auto d = dependencies();
    // With no provider handed in, the coordinator must create the default one itself.
    d.accessibilityProvider = nullptr;
    coordinator = AppCoordinator::make(d);
    const auto provider = coordinator->accessibilityProvider();
    ASSERT_TRUE(std::dynamic_pointer_cast<DefaultAccessibilityProvider>(provider));
    // The two settings have opposite values in both passes, so a provider that mixed them up or
    // kept its first reading would fail.
    for (const bool on : {true, false}) {
        ui::testing::setReduceMotionEnabled(on);
        ui::testing::setVideoAutoplayEnabled(!on);
        EXPECT_EQ(provider->isReduceMotionEnabled(), on);
        EXPECT_EQ(provider->isVideoAutoplayEnabled(), !on);
    }
    ui::testing::setVideoAutoplayEnabled(true);
}

// MARK: Server time and memory warning

TEST_F(AppCoordinatorTest, TheServerTimeOffsetIsStoredAndKeptOnFailure) {
    startCoordinator();
    const double now = dispatch::now().timeIntervalSince1970();
    // Built from the same configured host as the endpoint, so the scripted route matches the
    // request.
    const std::string url = "https://" + config->environmentValue("catalogueHost").value_or("") + "/v2/time";
    // The server answers with a clock 1000 seconds ahead, which is the offset expected below.
    route("GET", url, Answer::json(200, std::to_string(now + 1000)));
    coordinator->fetchServerTime();
    // The answer arrives from the loader's own thread, so the test waits for the stored value to
    // change from 0 instead of settling once.
    ASSERT_TRUE(runUntil([&] { return configFixture.storage->serverTimeOffset() != 0; }));
    // The tolerance of one second covers the time between reading the clock above and the arrival
    // of the answer.
    EXPECT_NEAR(configFixture.storage->serverTimeOffset(), 1000, 1);
    // The second fetch fails, and the check after it shows that the earlier offset isn't reset to
    // 0.
    route("GET", url, Answer::json(500, "{}"));
    coordinator->fetchServerTime();
    settle();
    EXPECT_NEAR(configFixture.storage->serverTimeOffset(), 1000, 1);
}

TEST_F(AppCoordinatorTest, StartConfiguresTheImageCache) {
    startCoordinator();
    // Read back from the fake manager after start-up, so a value that start-up failed to hand over
    // shows up here.
    const auto configuration = imageManager->configuration();
    EXPECT_EQ(configuration.maxDiskAge, 604800);
    EXPECT_EQ(configuration.maxMemoryCost, 209715200u);
    EXPECT_FALSE(configuration.shouldUseWeakMemoryCache);
    EXPECT_TRUE(configuration.memoryMappedReads);
}

TEST_F(AppCoordinatorTest, AMemoryWarningRecordsTheCacheSizeThenClearsIt) {
    std::vector<std::string> calls;
    auto d = dependencies();
    // The three hooks write to one list, which makes their order visible, and the size has a
    // recognisable value.
    d.imageCache.totalDiskSize = [&] {
        calls.push_back("size");
        return std::uint64_t{12345};
    };
    d.imageCache.clearMemory = [&] { calls.push_back("memory"); };
    d.imageCache.clearDisk = [&] { calls.push_back("disk"); };
    coordinator = AppCoordinator::make(d);
    coordinator->didReceiveMemoryWarning();
    // Reading the size comes first, because it would no longer describe the problem once the
    // caches had been emptied.
    EXPECT_EQ(calls, (std::vector<std::string>{"size", "memory", "disk"}));
    const auto errors = crashlytics->errors();
    ASSERT_EQ(errors.size(), 1u);
    const auto& e = errors[0];
    EXPECT_EQ(e.domain, "app.didReceiveMemoryWarning");
    EXPECT_EQ(e.code, 0);
    // The single entry is the description, which carries the size in its text.
    EXPECT_EQ(e.userInfo.size(), 1u);
}

}  // namespace
}  // namespace orvio
