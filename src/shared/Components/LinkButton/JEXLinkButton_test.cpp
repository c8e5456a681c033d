// The link button: what a link sets on it, how its title is drawn, its action, and the sender resolver.
#include "shared/Components/LinkButton/JEXLinkButton.h"

#include <gtest/gtest.h>

#include "design-system/JEXFontLoader/VELText.h"
#include "foundation/Console.h"
#include "shared/Components/LinkButton/JEXLinkHandlerResolverable.h"
#include "shared/Testing/AppTest.h"
#include "testing/MainLoopTest.h"
#include "ui/graphics/Traits.h"

namespace orvio {
namespace {

// Gives each test a button environment with no custom image loader left over. The loader belongs
// to the class and not to one button, so a loader set by one test would otherwise serve every
// button made later in the process.
class JEXLinkButtonTest : public testing_support::MainLoopTest {
protected:
    void TearDown() override {
        // Cleared before the base teardown because the loader set in
        // ImageLoadSetsTheImageOrRemovesItAndPrintsTheError captures that test's locals by
        // reference; a later call through it would reach variables that no longer exist.
        JEXLinkButton::setImageLoader({});
        MainLoopTest::TearDown();
    }
    // Reads the colour of the first run only. A missing title and a title without runs both give
    // none, so a comparison with a real colour fails cleanly instead of reading the front of an
    // empty list.
    static std::optional<ui::Color> titleColor(const JEXLinkButton& b) {
        const auto title = b.attributedTitle(ui::ControlState::normal);
        if (!title || title->runs().empty()) return std::nullopt;
        return title->runs().front().attributes.foregroundColor;
    }
};

TEST_F(JEXLinkButtonTest, ConfigureSetsLabelTitleAndLink) {
    struct Case {
        const char* name;
        JEXLink link;
        std::optional<std::string> label;
        std::string title;
    };
    const Case cases[] = {
        {"title, no spoken text", JEXLink("/a", std::nullopt, std::string("Watch"), std::nullopt, {}), "Watch",
         "Watch"},
        {"title and spoken text", JEXLink("/a", std::nullopt, std::string("Watch"), std::string("Watch now"), {}),
         "Watch now", "Watch"},
        {"neither", JEXLink("/a"), std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto button = ui::make<JEXLinkButton>();
        configure(c.link, *button);
        // The qualified call names View's own version and bypasses any override in the button, so
        // this checks the label as the base view holds it.
        EXPECT_EQ(button->View::accessibilityLabel(), c.label);
        EXPECT_EQ(button->accentLinkText(), c.title);
        // A configured button has a title even when its link has no text: the "neither" case
        // expects an empty string, while a button that was never configured has no title at all.
        ASSERT_TRUE(button->attributedTitle(ui::ControlState::normal).has_value());
        EXPECT_EQ(button->attributedTitle(ui::ControlState::normal)->string(), c.title);
        EXPECT_EQ(button->link(), c.link);
    }
}

TEST_F(JEXLinkButtonTest, PlainButtonDrawsInTheDefaultThemesAccentOnceATextIsAssigned) {
    auto button = ui::make<JEXLinkButton>();
    EXPECT_EQ(button->link(), std::nullopt);
    EXPECT_EQ(button->accentLinkText(), "");
    EXPECT_FALSE(button->attributedTitle(ui::ControlState::normal).has_value()) << "nothing drawn when made";
    button->setAccentLinkText("More");
    EXPECT_EQ(titleColor(*button), JEXBrandTheme::defaultTheme.accentAlternateColor());
    EXPECT_EQ(button->tintColor(), JEXBrandTheme::defaultTheme.accentAlternateColor());

    // A new theme takes effect at the next assignment, also of the same text.
    button->setPreferredTheme(JEXBrandTheme::light);
    EXPECT_EQ(titleColor(*button), JEXBrandTheme::defaultTheme.accentAlternateColor());
    button->setAccentLinkText("More");
    EXPECT_EQ(titleColor(*button), JEXBrandTheme::light.accentAlternateColor());
}

TEST_F(JEXLinkButtonTest, TheTitleIsDrawnInTheButtonsTextStyle) {
    using N = design::VELTextStyleName;
    const auto category = ui::TraitCollection::current().preferredContentSizeCategory;
    // Works out the expected size through the same text function and the current size category, so
    // the table holds no fixed point sizes that a change of category would break.
    auto styled = [&](N style) {
        foundation::console::Capture quiet;  // a style outside the television's table says so
        return design::attributedString("More", category, style, JEXBrandTheme::light.accentAlternateColor())
            ->runs()
            .front()
            .attributes.font->pointSize();
    };
    struct Case {
        const char* name;
        std::optional<N> style;
        double pointSize;
    };
    const Case cases[] = {
        {"no style: headlineXSmall", std::nullopt, styled(N::headlineXSmall)},
        {"the large headline style", N::headlineLarge, styled(N::headlineLarge)},
    };
    // If both styles had the same size, a button that ignored its style would still pass the loop
    // below.
    ASSERT_NE(cases[0].pointSize, cases[1].pointSize) << "two styles told apart";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        foundation::console::Capture console;  // the fallback to the phone table prints a line
        auto button = toButton(JEXLink::withTitle("/a", std::string("More")), JEXBrandTheme::light, {}, c.style);
        const auto title = button->attributedTitle(ui::ControlState::normal);
        // Stops the test here when there is no run, since calling front() on an empty list is
        // undefined.
        ASSERT_TRUE(title && !title->runs().empty());
        const auto attributes = title->runs().front().attributes;
        ASSERT_TRUE(attributes.font) << "the title has the style's font";
        EXPECT_EQ(attributes.font->pointSize(), c.pointSize);
        EXPECT_EQ(attributes.foregroundColor, JEXBrandTheme::light.accentAlternateColor());
    }
}

TEST_F(JEXLinkButtonTest, ToButtonSendsTheActionOnTouchUpInsideWhileTheTargetLives) {
    auto target = std::make_shared<int>(0);
    int pressed = 0;
    const JEXLink link = JEXLink::withTitle("/show/abc", std::string("Show"));
    auto button = toButton(link, JEXBrandTheme::light, {target, [&](ui::Control&) { ++pressed; }});
    EXPECT_EQ(button->link(), link);
    EXPECT_EQ(button->preferredTheme(), JEXBrandTheme::light);
    button->sendActions(ui::ControlEvent::touchUpInside);
    EXPECT_EQ(pressed, 1);
    // The test's pointer is the last owner, so this ends the target. The count staying at 1 after
    // the second press shows that the button does not keep the target alive and skips the handler
    // once it is gone.
    target.reset();
    button->sendActions(ui::ControlEvent::touchUpInside);
    EXPECT_EQ(pressed, 1);
}

TEST_F(JEXLinkButtonTest, ImageLoadSetsTheImageOrRemovesItAndPrintsTheError) {
    std::function<void(std::optional<ui::Image>, std::string)> pending;
    std::vector<std::string> asked;
    JEXLinkButton::setImageLoader([&](const std::string& path, auto done) {
        asked.push_back(path);
        pending = std::move(done);
    });
    auto button = toButton(JEXLink::withTitle("/a", std::string("A"), std::string("tick/vector")), std::nullopt, {});
    EXPECT_EQ(asked, (std::vector<std::string>{"tick/vector"}));
    pending(ui::Image::withSize({10, 10}), "");
    EXPECT_TRUE(button->image(ui::ControlState::normal).has_value());

    // Configuring the same button again starts a second load, which replaces the stored callback.
    // The image from the first load is still set, so its absence below proves that the failure
    // removed it.
    configure(JEXLink::withTitle("/b", std::string("B"), std::string("missing")), *button);
    foundation::console::Capture console;
    pending(std::nullopt, "no image named missing");
    EXPECT_FALSE(button->image(ui::ControlState::normal).has_value());
    EXPECT_EQ(console.lines(), (std::vector<std::string>{"no image named missing"}));
    EXPECT_EQ(button->accentLinkText(), "B") << "the title and link are applied whatever the image does";
}

// Built on the app fixture for its fake image manager. It relies on no custom loader being
// installed, which the teardown of JEXLinkButtonTest sees to.
class JEXLinkButtonImageTest : public testing::AppTest {};

TEST_F(JEXLinkButtonImageTest, WithoutALoaderOfItsOwnTheButtonLoadsItsImageThroughTheApp) {
    // Only tick.png gets a scripted result; gone.png has none and is the load that fails.
    imageManager->script("https://img.example/tick.png", imagecache::FakeImageManager::Result::imageOfSize({24, 24}));
    auto loaded = toButton(JEXLink::withTitle("/a", std::string("A"), std::string("https://img.example/tick.png")),
                           std::nullopt, {});
    auto failed = toButton(JEXLink::withTitle("/b", std::string("B"), std::string("https://img.example/gone.png")),
                           std::nullopt, {});
    // Puts an image in place before the failure arrives, so that finding none afterwards means it
    // was removed and not merely never set.
    failed->setImage(ui::Image::withSize({1, 1}), ui::ControlState::normal);
    foundation::console::Capture console;
    settle();
    ASSERT_TRUE(loaded->image(ui::ControlState::normal).has_value());
    EXPECT_EQ(loaded->image(ui::ControlState::normal)->size().width, 24);
    EXPECT_FALSE(failed->image(ui::ControlState::normal).has_value());
    // One line for two loads: the failure is printed and the success is silent.
    ASSERT_EQ(console.lines().size(), 1u);
    EXPECT_NE(console.lines()[0].find("gone.png"), std::string::npos) << console.lines()[0];
    EXPECT_EQ(imageManager->loadedURLs(),
              (std::vector<std::string>{"https://img.example/tick.png", "https://img.example/gone.png"}));
}

TEST_F(JEXLinkButtonTest, ResolveSenderFindsTheLinkBehindAnAction) {
    const JEXLink link("/show/abc");
    auto withLink = ui::make<JEXLinkButton>(link, std::nullopt, std::nullopt);
    auto withoutLink = ui::make<JEXLinkButton>();
    // The same link is stored where a plain control would be asked for it, to show that the button
    // branch of resolveSender returns its own empty link and never goes on to the user info.
    withoutLink->userInfo = link;
    auto control = ui::make<ui::Control>();
    control->userInfo = link;
    auto otherInfo = ui::make<ui::Control>();
    // The text equals the link's path, but any_cast matches the exact stored type and converts
    // nothing, so a string never turns into a link.
    otherInfo->userInfo = std::string("/show/abc");
    ui::AccessibilityCustomAction action{"Open", {}, link};

    EXPECT_EQ(resolveSenderToLink(withLink.get()), link);
    EXPECT_EQ(resolveSenderToLink(withoutLink.get()), std::nullopt) << "a button's user info is not looked at";
    EXPECT_EQ(resolveSenderToLink(control.get()), link);
    EXPECT_EQ(resolveSenderToLink(otherInfo.get()), std::nullopt);
    // The cast picks the overload: a bare nullptr would fit both the object and the accessibility
    // action versions and would not compile.
    EXPECT_EQ(resolveSenderToLink(static_cast<const ui::Object*>(nullptr)), std::nullopt);
    EXPECT_EQ(resolveSenderToLink(&action), link);
    // The control also carries a link, but for a pointer type the sender itself is tried first,
    // before its user info.
    EXPECT_EQ(resolveSender<ui::Control*>(control.get()), control.get()) << "a sender of the asked type is itself";
}

}  // namespace
}  // namespace orvio
