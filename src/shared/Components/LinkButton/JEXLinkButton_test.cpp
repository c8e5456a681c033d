// The link button: what a link sets on it, how its title is drawn, its action, and the sender resolver.
#include "shared/Components/LinkButton/JEXLinkButton.h"

#include <gtest/gtest.h>

#include "foundation/Console.h"
#include "shared/Components/LinkButton/JEXLinkHandlerResolverable.h"
#include "testing/MainLoopTest.h"

namespace orvio {
namespace {

class JEXLinkButtonTest : public testing_support::MainLoopTest {
protected:
    void TearDown() override {
        JEXLinkButton::setImageLoader({});
        MainLoopTest::TearDown();
    }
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
        EXPECT_EQ(button->View::accessibilityLabel(), c.label);
        EXPECT_EQ(button->accentLinkText(), c.title);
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

TEST_F(JEXLinkButtonTest, ToButtonSendsTheActionOnTouchUpInsideWhileTheTargetLives) {
    auto target = std::make_shared<int>(0);
    int pressed = 0;
    const JEXLink link = JEXLink::withTitle("/show/abc", std::string("Show"));
    auto button = toButton(link, JEXBrandTheme::light, {target, [&](ui::Control&) { ++pressed; }});
    EXPECT_EQ(button->link(), link);
    EXPECT_EQ(button->preferredTheme(), JEXBrandTheme::light);
    button->sendActions(ui::ControlEvent::touchUpInside);
    EXPECT_EQ(pressed, 1);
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

    configure(JEXLink::withTitle("/b", std::string("B"), std::string("missing")), *button);
    foundation::console::Capture console;
    pending(std::nullopt, "no image named missing");
    EXPECT_FALSE(button->image(ui::ControlState::normal).has_value());
    EXPECT_EQ(console.lines(), (std::vector<std::string>{"no image named missing"}));
    EXPECT_EQ(button->accentLinkText(), "B") << "the title and link are applied whatever the image does";
}

TEST_F(JEXLinkButtonTest, ResolveSenderFindsTheLinkBehindAnAction) {
    const JEXLink link("/show/abc");
    auto withLink = ui::make<JEXLinkButton>(link, std::nullopt, std::nullopt);
    auto withoutLink = ui::make<JEXLinkButton>();
    withoutLink->userInfo = link;
    auto control = ui::make<ui::Control>();
    control->userInfo = link;
    auto otherInfo = ui::make<ui::Control>();
    otherInfo->userInfo = std::string("/show/abc");
    ui::AccessibilityCustomAction action{"Open", {}, link};

    EXPECT_EQ(resolveSenderToLink(withLink.get()), link);
    EXPECT_EQ(resolveSenderToLink(withoutLink.get()), std::nullopt) << "a button's user info is not looked at";
    EXPECT_EQ(resolveSenderToLink(control.get()), link);
    EXPECT_EQ(resolveSenderToLink(otherInfo.get()), std::nullopt);
    EXPECT_EQ(resolveSenderToLink(static_cast<const ui::Object*>(nullptr)), std::nullopt);
    EXPECT_EQ(resolveSenderToLink(&action), link);
    EXPECT_EQ(resolveSender<ui::Control*>(control.get()), control.get()) << "a sender of the asked type is itself";
}

}  // namespace
}  // namespace orvio
