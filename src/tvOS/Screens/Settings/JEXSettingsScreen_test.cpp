// The settings screen, its cells, the settings coordinator and the video-settings coordinator through the UI
// harness, with the account-link manager over the device-link service on the fake session.
#include <gtest/gtest.h>

#include "analytics/Core/Context/ContextReaders.h"
#include "device-link/Environment.h"
#include "device-link/LinkAccountService.h"
#include "shared/Storage/JEXLocalStorage.h"
#include "shared/Subprofiles/SubprofilesManager.h"
#include "shared/Testing/CoordinatorTestSupport.h"
#include "tvOS/Application/JEXLinkAccountManager.h"
#include "tvOS/Screens/Settings/JEXSettingsCoordinator.h"
#include "tvOS/Screens/Settings/PlayerSetting/JEXPlayerSettingCoordinator.h"
#include "tvOS/Screens/Settings/SubprofileSettingsView.h"
#include "tvOS/Testing/AppManagersTest.h"
#include "ui/render/Render.h"
#include "ui/toolkit/Accessibility.h"

namespace orvio {
namespace {

// The device-link service is built on this base, and the unlink routes in the tests are this
// string plus "/ctv/unlink", so the two must stay the same.
const std::string kSettingsBase = "https://login.test.example/latest";
// The status answer that makes the manager report a linked TV. The e-mail on the profile panel
// does not come from here but from the fixture's `email` field.
const std::string kLinkedDetail = R"({"UID":"acct-1","email":"alex@viewer.example","displayName":"Alex",)"
                                  R"("deviceName":"Apple TV","consent":{"isConsentGranted":true}})";

// Builds a profile from a bare data set: "Sam" gives the uid "p-Sam" and the display name "Sam".
// The result of make() is dereferenced unchecked, so the container must be one it accepts.
restkit::Subprofile settingsProfile(const std::string& name) {
    restkit::DatasetContainer container;
    container.uid = "p-" + name;
    container.datasetNamespace = "profile";
    container.dataset["displayName"] = name;
    return *restkit::Subprofile::make(std::move(container));
}

// Runs the real link manager and service against a fake session, while the screen gets its e-mail,
// profile and event sink from fields of the fixture. A test steers the link state through
// `statusAnswer`, steers the panel through `email` and `active`, and reads what was emitted from
// `events`. The callbacks look at these fields when they are called, so a test may change them
// after the screen has been made.
class SettingsTest : public testing::WithAppManagers<testing::CoordinatorFixture> {
protected:
    void SetUp() override {
        auto context = std::make_shared<devicelink::LinkAccountRESTContext>(
            devicelink::Environment::custom(*foundation::URL::parse(kSettingsBase))
                .restContext("DUMMYKEY0000000000000000000000000000TEST", "OrvioTest/1"));
        manager = JEXLinkAccountManager::make(
            std::make_shared<devicelink::LinkAccountService>(context, configFixture.standard), notificationCenter);
        // Assigned before the base SetUp runs, so that this manager is already in place during the
        // common set-up.
        linkAccount = manager;
        WithAppManagers::SetUp();
        // Every appearance runs the re-consent check, which asks for the link status.
        fake->route([](const foundation::URLRequest& r) { return r.url().path().ends_with("/ctv/status"); },
                    [this](const foundation::URLRequest&) { return statusAnswer; });
    }
    void TearDown() override {
        // Lets pending work finish while the fixture's fields still exist, since the routes and
        // screen callbacks hold `this`.
        settle();
        WithAppManagers::TearDown();
    }

    JEXSettingsViewController::Dependencies screenDeps() {
        JEXSettingsViewController::Dependencies d;
        d.emitter = analytics::AnalyticsEmitter([this](std::string_view name, const analytics::ContextDict& c) {
            events.emplace_back(std::string(name), analytics::readers::text(c, "URI").value_or(
                                                       analytics::readers::text(c, "UserEventElement").value_or("")));
        });
        d.linkedAccountEmail = [this] { return email; };
        d.activeSubprofile = [this] { return active; };
        return d;
    }
    // Makes the TV linked the way the app does, through a status check, and returns once the
    // follow-up work has settled. The assertion ends only this helper when it fails; the calling
    // test carries on.
    void link() {
        statusAnswer = Answer::json(200, kLinkedDetail);
        manager->checkLinkedAccount();
        ASSERT_TRUE(runUntil([&] { return manager->isLinked(); }));
        settle();
    }
    // Reads the table as the viewer sees it: "Autoplay=Off" for a row with a visible value,
    // "Trailer sound" for one without. A row that has no settings cell or no title text comes out
    // as "?", so it fails the comparison instead of crashing the test.
    std::vector<std::string> rowTitles(const JEXSettingsViewController& screen) {
        std::vector<std::string> out;
        auto table = screen.tableView();
        for (int i = 0; i < table->numberOfRows(0); ++i) {
            auto cell = std::dynamic_pointer_cast<JEXSettingsCell>(table->cellForRow({0, i}));
            std::string line = cell && cell->titleLabel()->text() ? *cell->titleLabel()->text() : "?";
            if (cell && !cell->rightLabel()->isHidden() && cell->rightLabel()->text())
                line += "=" + *cell->rightLabel()->text();
            out.push_back(line);
        }
        return out;
    }

    std::shared_ptr<JEXLinkAccountManager> manager;
    std::vector<std::pair<std::string, std::string>> events;
    std::optional<std::string> email = "alex@viewer.example";
    std::optional<restkit::Subprofile> active;
    // Read anew for each status request, so assigning it changes the next answer. Tests start with
    // a TV that is not linked.
    Answer statusAnswer = Answer::json(404, R"({"message":"device not linked"})");
};

// Before the view loads, a second view model replaces the first together with its pending refresh,
// so nothing of "My Account" may be seen.
TEST_F(SettingsTest, TheLastMenuWrittenBeforeLoadIsShownAndRowsShowTheirValues) {
    auto screen = ui::make<JEXSettingsViewController>(screenDeps());
    screen->setViewModel(JEXSettingsViewModel::loggedIn());
    screen->setViewModel(JEXSettingsViewModel::playerSettingSoundDisabled());
    // Written after the menu was chosen: rows read the flags when they are displayed, so the new
    // value must still appear.
    configFixture.storage->setIsAutoPlayEnabled(false);
    h().setRoot(screen);
    EXPECT_EQ(screen->titleLabel()->text(), "Video settings");
    EXPECT_EQ(rowTitles(*screen), (std::vector<std::string>{"Autoplay=Off", "Autoplay trailers=On", "Trailer sound"}));
    auto dimmed = std::dynamic_pointer_cast<JEXSettingsCell>(screen->tableView()->cellForRow({0, 2}));
    ASSERT_NE(dimmed, nullptr);
    EXPECT_FALSE(dimmed->canBecomeFocused());
    EXPECT_EQ(dimmed->titleLabel()->accessibilityLabel(), "Trailer sound, dimmed");
    EXPECT_EQ(dimmed->accessibilityTraits(), ui::AccessibilityTraits::staticText);
    // One appearance gives one screen view, however many view models were set before it, and the
    // address is that of the menu shown.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], (std::pair<std::string, std::string>{"Screen.Viewed", "app://screen/playersettings"}));
}

// Focus starts on row 0, and two presses reach row 2. The third press has nowhere to go, because
// label rows refuse focus, so row 2 must keep it.
TEST_F(SettingsTest, FocusTurnsTheTextsBlackAndSkipsLabelRows) {
    auto screen = ui::make<JEXSettingsViewController>(screenDeps());
    screen->setViewModel(JEXSettingsViewModel::loggedOut());
    h().setRoot(screen);
    auto first = std::dynamic_pointer_cast<JEXSettingsCell>(screen->tableView()->cellForRow({0, 0}));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(h().focusedItem(), first);
    EXPECT_EQ(first->titleLabel()->textColor(), ui::Color::black());
    h().press(ui::PressType::downArrow);
    h().press(ui::PressType::downArrow);  // "Link account"
    h().press(ui::PressType::downArrow);  // the version rows cannot take focus
    auto link = std::dynamic_pointer_cast<JEXSettingsCell>(screen->tableView()->cellForRow({0, 2}));
    EXPECT_EQ(h().focusedItem(), link);
    // The first row has lost focus by now and must have its white text back, not stay black.
    EXPECT_EQ(first->titleLabel()->textColor(), ui::Color::white());
}

/// The bounds of the pixels of `bitmap` within `area` that are near `colour` (width 0 when there are none).
ui::Rect inkOf(const ui::Bitmap& bitmap, ui::Rect area, const std::array<int, 3>& colour) {
    // The minimums start above any real coordinate and the maximums below zero, so the first
    // matching pixel sets all four, and a maxX still at -1 means that none matched.
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    for (int y = static_cast<int>(area.minY()); y < static_cast<int>(area.maxY()); ++y)
        for (int x = static_cast<int>(area.minX()); x < static_cast<int>(area.maxX()); ++x) {
            const std::uint8_t* p = bitmap.pixel(x, y);
            // A pixel counts when it is nearly opaque and each channel is within 24 of the wanted
            // one, which lets smoothed edges through. For a red of 0x2E (46) that accepts 22 to
            // 70.
            if (p[3] < 200 || std::abs(p[0] - colour[0]) > 24 || std::abs(p[1] - colour[1]) > 24 ||
                std::abs(p[2] - colour[2]) > 24)
                continue;
            minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    if (maxX < 0) return {};
    // Both ends belong to the ink, hence the 1: matches in columns 10 to 12 are 3 pixels wide.
    return {{double(minX), double(minY)}, {double(maxX - minX + 1), double(maxY - minY + 1)}};
}

// Compares the shape of the coloured ink in the logo's own bitmap with the ink drawn on screen. A
// logo stretched to fill its square area would change the ratio of width to height.
TEST_F(SettingsTest, TheLogoKeepsItsProportionsInItsArea) {
    auto screen = ui::make<JEXSettingsViewController>(screenDeps());
    screen->setViewModel(JEXSettingsViewModel::playerSetting());
    h().setRoot(screen);
    ASSERT_FALSE(screen->imageView()->isHidden());
    const auto logo = screen->imageView()->image();
    ASSERT_TRUE(logo);
    const auto pixels = logo->bitmap();
    ASSERT_TRUE(pixels);
    const std::array<int, 3> teal{0x2E, 0xBD, 0xBA};
    // Measures the ink, not the bitmap's size, so empty margins around the mark do not distort the
    // ratio.
    const ui::Rect own = inkOf(*pixels, {{0, 0}, {double(pixels->width), double(pixels->height)}}, teal);
    ASSERT_GT(own.width(), 0);

    const ui::Bitmap screenPixels = ui::renderWindow(*h().window());
    const ui::Rect area = screen->imageView()->frameInWindow();
    const ui::Rect drawn = inkOf(screenPixels, area, teal);
    ASSERT_GT(drawn.width(), 0);
    // The tolerance is a tenth of the ratio itself: a mark three times as wide as it is high may
    // be drawn at 2.7 to 3.3.
    EXPECT_NEAR(drawn.width() / drawn.height(), own.width() / own.height(), 0.1 * own.width() / own.height());
    // The area is 400 wide, so the middle of the ink may lie up to 40 from the middle of the area.
    EXPECT_NEAR(drawn.midX(), area.midX(), 0.1 * area.width()) << "centred in its area";
    EXPECT_NEAR(drawn.midY(), area.midY(), 0.1 * area.height());
}

// Follows the left area through its states: panel, rebuilt panel, logo, and finally neither of
// them when there is a profile but no e-mail.
TEST_F(SettingsTest, MyAccountShowsTheProfilePanelOnlyWithAnEmail) {
    active = settingsProfile("Alex");
    auto screen = ui::make<JEXSettingsViewController>(screenDeps());
    screen->setViewModel(JEXSettingsViewModel::loggedIn());
    h().setRoot(screen);
    // The panel is built in a block on the main queue, so it does not exist until the queue has
    // run.
    h().settle();
    auto panel = std::dynamic_pointer_cast<SubprofileSettingsView>(screen->customLeftContentView());
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(screen->imageView()->isHidden());
    EXPECT_EQ(panel->spName()->text(), "Alex");
    EXPECT_EQ(panel->signedInAsLabel()->text(), "Signed in as: alex@viewer.example");

    // A profile change while "My Account" shows rebuilds the panel; one that is not a profile changes nothing.
    notificationCenter->post(SubprofilesManager::activeSubprofileChangedNotification, settingsProfile("Sam"));
    h().settle();
    // Fetched again because the change makes a new panel; the old pointer would still show "Alex".
    panel = std::dynamic_pointer_cast<SubprofileSettingsView>(screen->customLeftContentView());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->spName()->text(), "Sam");
    notificationCenter->post(SubprofilesManager::activeSubprofileChangedNotification, std::string("nobody"));
    h().settle();
    EXPECT_EQ(std::dynamic_pointer_cast<SubprofileSettingsView>(screen->customLeftContentView())->spName()->text(),
              "Sam");

    screen->setViewModel(JEXSettingsViewModel::loggedOut());
    // No settling is needed here: leaving "My Account" removes the panel and brings the logo back
    // within setViewModel().
    EXPECT_EQ(screen->customLeftContentView(), nullptr);
    EXPECT_FALSE(screen->imageView()->isHidden());

    email.reset();
    screen->setViewModel(JEXSettingsViewModel::loggedIn());
    h().settle();
    // With a profile but no e-mail the queued block hides the logo and then stops, which leaves
    // the left area empty.
    EXPECT_EQ(screen->customLeftContentView(), nullptr);
    EXPECT_TRUE(screen->imageView()->isHidden());
}

// Goes from not linked to linked and back through the coordinator, and counts the events so that a
// switch reported twice would fail.
TEST_F(SettingsTest, TheMenuFollowsTheLinkStateWithOneUserEventPerSwitch) {
    auto settings = JEXSettingsCoordinator::make(JEXScreenType::Settings{}, {manager, nullptr, nullptr, screenDeps()});
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(JEXSettingsCoordinator::make(JEXScreenType::Home{}, {manager, nullptr, nullptr, screenDeps()}), nullptr);
    h().setRoot(settings->rootViewController());
    EXPECT_EQ(settings->settingsViewController()->viewModel(), JEXSettingsViewModel::loggedOut());
    EXPECT_EQ(settings->settingsViewController()->titleLabel()->text(), "Settings");
    // Drops the screen view of the first appearance, so the counts below cover the link events
    // alone.
    events.clear();

    link();
    EXPECT_EQ(settings->settingsViewController()->viewModel(), JEXSettingsViewModel::loggedIn());
    EXPECT_EQ(settings->settingsViewController()->titleLabel()->text(), "My Account");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], (std::pair<std::string, std::string>{"User.LinkedDevice", "unknown"}));

    // Unlink: the confirmation, the spinner blocking input, then the not-linked menu and one event.
    fake->route("POST", kSettingsBase + "/ctv/unlink", Answer::json(200, R"({"requestId":"r"})"));
    settings->didSelectSetting(JEXSettingsItem::unlinkAccount);
    auto alert = h().presentedAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), "Unlink account");
    EXPECT_EQ(alert->message(), "Are you sure you want to unlink your JEX account from your TV?");
    // Set before the tap, so that a status check made during or after the unlink does not report
    // the TV as still linked.
    statusAnswer = Answer::json(404, R"({"message":"device not linked"})");
    ASSERT_TRUE(h().tapAction("Unlink"));
    ASSERT_TRUE(runUntil([&] { return !manager->isLinked(); }));
    // The wait above ends as soon as the manager reports the change; this lets the menu switch and
    // the spinner finish too.
    h().settle();
    EXPECT_TRUE(settings->settingsViewController()->view()->isUserInteractionEnabled());
    EXPECT_EQ(settings->settingsViewController()->viewModel(), JEXSettingsViewModel::loggedOut());
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1], (std::pair<std::string, std::string>{"User.UnlinkedDevice", "unknown"}));
}

// The TV is linked before the coordinator is made, so the test also covers a menu that starts as
// "My Account" without any switch.
TEST_F(SettingsTest, AFailedUnlinkShowsTheGenericAlertAndKeepsTheMenu) {
    link();
    auto settings = JEXSettingsCoordinator::make(JEXScreenType::Settings{}, {manager, nullptr, nullptr, screenDeps()});
    h().setRoot(settings->rootViewController());
    EXPECT_EQ(settings->settingsViewController()->titleLabel()->text(), "My Account");
    fake->route("POST", kSettingsBase + "/ctv/unlink", Answer::json(500, R"({"message":"down"})"));
    settings->didSelectSetting(JEXSettingsItem::unlinkAccount);
    ASSERT_TRUE(h().tapAction("Unlink"));
    // Waits for the title and not just for an alert, since the confirmation is an alert as well
    // and could end the wait too early.
    ASSERT_TRUE(runUntil([&] {
        auto a = h().presentedAlert();
        return a && a->title() == "Something went wrong";
    }));
    EXPECT_EQ(h().presentedAlert()->message(), "Please try again later");
    EXPECT_TRUE(manager->isLinked());
    // The spinner blocks input while the request runs; a failure has to give it back, or the
    // screen would stay dead.
    EXPECT_TRUE(settings->settingsViewController()->view()->isUserInteractionEnabled());
    EXPECT_EQ(settings->settingsViewController()->viewModel(), JEXSettingsViewModel::loggedIn());
}

TEST_F(SettingsTest, AutoplayRowsToggleAndTheAboutAndCancelAlertsChangeNothing) {
    auto settings = JEXSettingsCoordinator::make(JEXScreenType::Settings{},
                                                 {manager, configFixture.storage, nullptr, screenDeps()});
    h().setRoot(settings->rootViewController());
    auto& storage = *configFixture.storage;
    // The flag starts on, so the first selection turns it off and the second restores it.
    settings->didSelectSetting(JEXSettingsItem::autoplay);
    EXPECT_FALSE(storage.isAutoPlayEnabled());
    settings->didSelectSetting(JEXSettingsItem::autoplay);
    EXPECT_TRUE(storage.isAutoPlayEnabled());
    // Calls the delegate directly, past the focus rule that keeps label rows from being selected
    // on screen, to show that the coordinator ignores them as well.
    for (auto inert :
         {JEXSettingsItem::version, JEXSettingsItem::osVersion, JEXSettingsItem::autoplayTrailerSoundDisabled}) {
        settings->didSelectSetting(inert);
        EXPECT_EQ(h().presentedAlert(), nullptr);
        EXPECT_TRUE(settings->childCoordinators().empty());
    }
    settings->didSelectSetting(JEXSettingsItem::about);
    auto about = h().presentedAlert();
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->title(), "About JEX Orvio");
    EXPECT_NE(about->message()->find("JEX Orvio makes discovering, planning and viewing"), std::string::npos);
    // Checks the join between two paragraphs, including the space before the line breaks.
    EXPECT_NE(about->message()->find("internet-enabled TVs. \n\nFor more information"), std::string::npos);
    ASSERT_TRUE(h().tapAction("Back to settings"));
    EXPECT_EQ(h().presentedAlert(), nullptr);
}

// The third row depends on the second: with trailer autoplay off it turns into the dimmed item,
// while the stored sound flag is left alone, so the earlier choice comes back when trailers are
// turned on again.
TEST_F(SettingsTest, VideoSettingsFollowTheTrailerFlagAndTheSystemSetting) {
    auto& storage = *configFixture.storage;
    auto video = JEXPlayerSettingCoordinator::make(JEXScreenType::PlayerSetting{}, configFixture.storage,
                                                   notificationCenter, screenDeps());
    ASSERT_NE(video, nullptr);
    // The type is checked before anything is built, so the wrong screen type gives null.
    EXPECT_EQ(JEXPlayerSettingCoordinator::make(JEXScreenType::Settings{}, configFixture.storage), nullptr);
    auto screen = video->settingsViewController();
    h().setRoot(screen);
    EXPECT_EQ(rowTitles(*screen),
              (std::vector<std::string>{"Autoplay=On", "Autoplay trailers=On", "Trailer sound=On"}));

    video->didSelectSetting(JEXSettingsItem::autoplayTrailer);
    EXPECT_FALSE(storage.isAutoPlayTrailerEnabled());
    EXPECT_EQ(screen->viewModel(), JEXSettingsViewModel::playerSettingSoundDisabled());
    // The view model changes at once, but the cells are compared only after the table has had time
    // to reload.
    h().settle();
    EXPECT_EQ(rowTitles(*screen), (std::vector<std::string>{"Autoplay=On", "Autoplay trailers=Off", "Trailer sound"}));
    EXPECT_TRUE(storage.isAutoPlayTrailerWithSoundEnabled());  // the sound flag keeps its value

    // Selecting the dimmed row must not write the flag of the live row it stands for.
    video->didSelectSetting(JEXSettingsItem::autoplayTrailerSoundDisabled);
    EXPECT_TRUE(storage.isAutoPlayTrailerWithSoundEnabled());

    video->didSelectSetting(JEXSettingsItem::autoplayTrailer);
    EXPECT_EQ(screen->viewModel(), JEXSettingsViewModel::playerSetting());

    // The system setting: the app coordinator has copied it into the trailer flag before this observer runs.
    storage.setIsAutoPlayTrailerEnabled(false);
    notificationCenter->post(ui::Accessibility::kVideoAutoplayStatusDidChange);
    EXPECT_EQ(screen->viewModel(), JEXSettingsViewModel::playerSettingSoundDisabled());
}

TEST_F(SettingsTest, VideoSettingsOpenFullScreenFromSettingsAndMenuClosesThem) {
    auto settings = JEXSettingsCoordinator::make(JEXScreenType::Settings{},
                                                 {manager, configFixture.storage, nullptr, screenDeps()});
    // Opening the video settings goes through this shared table. The row makes the coordinator
    // with the fixture's storage and event sink, so the presented screen records into `events`.
    JEXScreenCoordinatorTable::shared().setRow(JEXScreenType::Tag::playerSetting, [this](const JEXScreenType& t) {
        return std::static_pointer_cast<JEXCoordinator>(
            JEXPlayerSettingCoordinator::make(t, configFixture.storage, notificationCenter, screenDeps()));
    });
    h().setRoot(settings->rootViewController());
    events.clear();
    settings->didSelectSetting(JEXSettingsItem::playerSettings);
    h().settle();
    // The child coordinator must be held for as long as its screen is up, and dropped again once
    // the Menu button has closed it.
    ASSERT_EQ(settings->childCoordinators().size(), 1u);
    auto presented = settings->rootViewController()->presentedViewController();
    ASSERT_NE(presented, nullptr);
    EXPECT_EQ(presented->typeName(), "JEXSettingsViewController");
    EXPECT_EQ(events.back(), (std::pair<std::string, std::string>{"Screen.Viewed", "app://screen/playersettings"}));

    h().press(ui::PressType::menu);
    h().settle();
    EXPECT_EQ(settings->rootViewController()->presentedViewController(), nullptr);
    EXPECT_TRUE(settings->childCoordinators().empty());
    // Settings appears again when the full-screen cover goes, so it emits a second screen view
    // with its own address.
    EXPECT_EQ(events.back(), (std::pair<std::string, std::string>{"Screen.Viewed", "app://screen/settings"}));
}

// Opens each row with the remote, not by calling the delegate, because the test is about where the
// focus lands after closing. Row 0 is "Change profile", the row that focus would fall back to if
// the last one were forgotten.
TEST_F(SettingsTest, FocusReturnsToTheRowThatOpenedTheVideoSettingsAboutOrTheUnlinkAlert) {
    link();
    auto settings = JEXSettingsCoordinator::make(JEXScreenType::Settings{},
                                                 {manager, configFixture.storage, nullptr, screenDeps()});
    JEXScreenCoordinatorTable::shared().setRow(JEXScreenType::Tag::playerSetting, [this](const JEXScreenType& t) {
        return std::static_pointer_cast<JEXCoordinator>(
            JEXPlayerSettingCoordinator::make(t, configFixture.storage, notificationCenter, screenDeps()));
    });
    h().setRoot(settings->rootViewController());
    h().settle();
    auto table = settings->settingsViewController()->tableView();
    ASSERT_EQ(h().focusedItem(), table->cellForRow({0, 0}));
    struct Case {
        const char* name;
        int row;  // "Video settings", "About", "Unlink account"
        std::function<void()> close;
    };
    const Case cases[] = {
        {"video settings", 1, [this] { h().press(ui::PressType::menu); }},
        {"about", 2, [this] { ASSERT_TRUE(h().tapAction("Back to settings")); }},
        {"unlink alert", 3, [this] { ASSERT_TRUE(h().tapAction("Cancel")); }},
    };
    int focused = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // `focused` carries over between cases, so each moves down just one row from where the
        // last one ended. This works only if focus really came back to that row.
        for (; focused < c.row; ++focused) h().press(ui::PressType::downArrow);
        ASSERT_EQ(h().focusedItem(), table->cellForRow({0, c.row}));
        // True for an alert as well as for a presented screen, so one check serves the three
        // cases.
        const auto open = [&] {
            return h().presentedAlert() != nullptr ||
                   settings->rootViewController()->presentedViewController() != nullptr;
        };
        h().press(ui::PressType::select);
        h().settle();
        ASSERT_TRUE(open());
        c.close();
        h().settle();
        EXPECT_FALSE(open());
        EXPECT_EQ(h().focusedItem(), table->cellForRow({0, c.row})) << "not back on \"Change profile\"";
    }
    // The last case answered the unlink question with "Cancel", which must leave the link as it
    // was.
    EXPECT_TRUE(manager->isLinked());
}

}  // namespace
}  // namespace orvio

namespace orvio {
namespace {

// Configures the panel with nothing but an empty e-mail: the picture area falls back to grey, the
// texts stay readable, and the four elements keep their places in the reading order.
TEST_F(SettingsTest, TheProfilePanelWithoutAvatarOrNameKeepsItsReadingOrder) {
    auto panel = ui::make<SubprofileSettingsView>();
    panel->configure(std::nullopt, std::nullopt, std::nullopt, "");
    EXPECT_EQ(panel->avatarImage()->backgroundColor(), ui::Color::systemGray());
    EXPECT_EQ(panel->avatarImage()->layer().cornerRadius(), 118);
    EXPECT_EQ(panel->spName()->text(), "");
    EXPECT_EQ(panel->signedInAsLabel()->text(), "Signed in as: ");
    EXPECT_TRUE(panel->avatarImage()->isAccessibilityElement());
    // The picture stays an accessibility element even without a description; it just has no label.
    EXPECT_EQ(panel->avatarImage()->accessibilityLabel(), std::nullopt);
    const auto& order = panel->accessibilityElements();
    ASSERT_TRUE(order.has_value());
    ASSERT_EQ(order->size(), 4u);
    // The picture is read first and the privacy text last, whatever is missing in between.
    EXPECT_EQ((*order)[0], panel->avatarImage());
    EXPECT_EQ((*order)[3], panel->privacyText());
    EXPECT_EQ(panel->privacyText()->text(),
              "Manage your JEX Account login details, personal information and privacy settings at: "
              "www.orvio.example/myaccount");
}

}  // namespace
}  // namespace orvio
