// The theming, device and accessibility mix-ins.
#include <gtest/gtest.h>

#include "shared/Protocols/JEXThemeable.h"
#include "testing/MainLoopTest.h"
#include "ui/toolkit/TestSeams.h"

namespace orvio {
namespace {

// Both mix-ins can be used bare, as neither has a pure virtual method.
struct Screen : JEXThemeable, JEXDeviceAccessible {};

class ProtocolsTest : public testing_support::MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        // Empties the log before each test, so that the announcement count below covers that
        // test's own posts.
        ui::testing::clearAccessibilityLog();
    }
};

TEST_F(ProtocolsTest, EachObjectHoldsItsOwnPreferredTheme) {
    Screen a;
    Screen b;
    EXPECT_EQ(a.theme(), JEXBrandTheme::defaultTheme);
    a.setPreferredTheme(JEXBrandTheme::light);
    EXPECT_EQ(a.theme(), JEXBrandTheme::light);
    EXPECT_EQ(b.theme(), JEXBrandTheme::defaultTheme);
    // Clearing the preference brings the default back, since the theme is worked out from the
    // optional at each call.
    a.setPreferredTheme(std::nullopt);
    EXPECT_EQ(a.theme(), JEXBrandTheme::defaultTheme);

    // The traits are changed behind the object's back, which shows that it keeps no copy of the
    // text size.
    ui::TraitCollection traits;
    traits.preferredContentSizeCategory = ui::ContentSizeCategory::accessibilityLarge;
    ui::TraitCollection::setCurrent(traits);
    EXPECT_TRUE(a.isAccessibilityCategory()) << "read at each call";
    // The traits are global, so they are put back to their defaults, which also gives the negative
    // case.
    ui::TraitCollection::setCurrent({});
    EXPECT_FALSE(a.isAccessibilityCategory());
}

TEST_F(ProtocolsTest, TheTelevisionWithoutAWindow) {
    const Screen screen;
    EXPECT_TRUE(screen.isTV());
    EXPECT_FALSE(screen.isPhone());
    EXPECT_FALSE(screen.isPad());
    EXPECT_EQ(screen.screenCount(), 1);
    EXPECT_EQ(screen.deviceScreenWidth(), 1920);
    // No window is set up here: the window width falls to 0 while the screen still reports 1920.
    EXPECT_EQ(screen.windowWidth(), 0);
    EXPECT_FALSE(screen.isRegularWidth());
    EXPECT_TRUE(DefaultAccessibilityProvider().isVideoAutoplayEnabled());
    EXPECT_FALSE(DefaultAccessibilityProvider().isReduceMotionEnabled());
}

TEST_F(ProtocolsTest, AnnouncementsArePostedOneSecondLaterEachOnItsOwn) {
    postA11yAnnouncement(std::string("Card"));
    postA11yAnnouncement(std::nullopt);
    // Together the two steps make exactly one second: nothing may be posted at 0.999, and both
    // posts are due at 1.0.
    advance(0.999);
    EXPECT_TRUE(ui::testing::accessibilityLog().empty());
    advance(0.001);
    const auto log = ui::testing::accessibilityLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].text(), "Card");
    EXPECT_EQ(log[0].kind, ui::AccessibilityNotification::announcement);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(log[1].argument)) << "no text";
}

TEST_F(ProtocolsTest, ButtonAccessibilityText) {
    auto button = std::make_shared<ui::Button>();
    // A new button has no label, which must come back as no value and not as empty text.
    EXPECT_FALSE(accessibilityText(*button));
    button->setAccessibilityLabel("Play");
    EXPECT_EQ(accessibilityText(*button), "Play");
}

}  // namespace
}  // namespace orvio
