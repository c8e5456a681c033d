// The titled tile: its look when new, growing upwards with a fixed bottom edge under focus, the two caption
// styles, a two-line caption shown whole, and select sending the primary action only while focused.
#include <gtest/gtest.h>

#include "shared/Extensions/UIColorExtensions.h"
#include "testing/MainLoopTest.h"
#include "tvOS/Components/CaptionButtonView/JEXCaptionButtonView.h"
#include "ui/graphics/TextModel.h"
#include "ui/toolkit/Harness.h"
#include "ui/toolkit/ViewController.h"

namespace orvio {
namespace {

// Puts two caption buttons side by side and a plain control below them, so that focus can move
// between buttons or leave them altogether. Only the first button counts its primary actions.
class CaptionButtonTest : public testing_support::MainLoopTest {
protected:
    void SetUp() override {
        // The base fixture is set up before the harness, and TearDown undoes them in the reverse
        // order.
        MainLoopTest::SetUp();
        harness.emplace();
        auto root = ui::make<ui::ViewController>();
        first = ui::make<JEXCaptionButtonView>(ui::Rect{{100, 100}, {156, 144}});
        second = ui::make<JEXCaptionButtonView>(ui::Rect{{400, 100}, {156, 144}});
        other = ui::make<ui::Control>(ui::Rect{{100, 600}, {94, 94}});
        root->view()->addSubview(first);
        root->view()->addSubview(second);
        root->view()->addSubview(other);
        harness->setRoot(root);
        first->addAction(ui::ControlEvent::primaryActionTriggered, "test", [this](ui::Control&) { ++actions; });
    }
    void TearDown() override {
        harness.reset();
        MainLoopTest::TearDown();
    }

    // The parts of a button that focus changes, gathered so that one call can check them all. The
    // tile's frame is in the button's own coordinates.
    struct Look {
        ui::Rect tile;
        double fillAlpha;
        ui::Color icon;
        double captionOpacity;
    };
    static void expectLook(const JEXCaptionButtonView& b, const Look& look, const char* what) {
        EXPECT_EQ(b.backgroundView()->frame(), look.tile) << what;
        EXPECT_EQ(b.backgroundView()->backgroundColor(), ui::Color::grey(1.0, look.fillAlpha)) << what;
        EXPECT_EQ(b.imageView()->tintColor(), look.icon) << what;
        EXPECT_EQ(b.outerTitleLabel()->layer().opacity(), look.captionOpacity) << what;
    }

    std::optional<ui::testing::Harness> harness;
    std::shared_ptr<JEXCaptionButtonView> first, second;
    std::shared_ptr<ui::Control> other;
    int actions = 0;
};

// Both tiles end at y = 88, since 8 + 80 = 0 + 88. The normal one is inset by (156 - 142) / 2 = 7
// on the left.
const ui::Rect kCaptionTileNormal{{7, 8}, {142, 80}};
const ui::Rect kCaptionTileFocused{{0, 0}, {156, 88}};

TEST_F(CaptionButtonTest, ANewButtonIsATranslucentTileWithAnOpaqueCaptionBelowIt) {
    harness->focus(other);
    // This button is not added to the harness's screen, so no focus update has touched it. That is
    // why its caption opacity is 1.0 here and not the 0.5 of a button that has lost focus.
    auto fresh = ui::make<JEXCaptionButtonView>(ui::Rect{{0, 0}, {156, 144}});
    fresh->layoutIfNeeded();
    expectLook(*fresh, {kCaptionTileNormal, 0.35, ui::Color::white(), 1.0}, "never focused");
    EXPECT_EQ(fresh->intrinsicContentSize(), (ui::Size{156, 144}));
    EXPECT_EQ(fresh->accessibilityTraits(), ui::AccessibilityTraits::button);
    EXPECT_EQ(fresh->backgroundView()->layer().cornerRadius(), 7);
    // In the tile's coordinates: (142 - 58) / 2 = 42 across and (80 - 58) / 2 = 11 down.
    EXPECT_EQ(fresh->imageView()->frame(), (ui::Rect{{42, 11}, {58, 58}})) << "the icon is centred in the tile";
    EXPECT_EQ(fresh->outerTitleLabel()->frame().origin.y, 90) << "the caption starts 2 points below the tile";
    EXPECT_EQ(fresh->outerTitleLabel()->numberOfLines(), 2u);
    EXPECT_EQ(fresh->innerTitleLabel()->superview(), fresh->backgroundView());
    EXPECT_EQ(fresh->innerTitleLabel()->textColor(), orvioDarkCharcoal());
}

TEST_F(CaptionButtonTest, FocusGrowsTheTileUpwardsAndBrightensIt) {
    // The first button has focus as soon as the root is set; the test relies on this and does not
    // move focus there itself.
    ASSERT_EQ(harness->focusedItem(), first);
    expectLook(*first, {kCaptionTileFocused, 1.0, orvioOrvioPrimary(), 1.0}, "focused");
    harness->press(ui::PressType::rightArrow);
    ASSERT_EQ(harness->focusedItem(), second);
    expectLook(*first, {kCaptionTileNormal, 0.35, ui::Color::white(), 0.5}, "after losing focus");
    expectLook(*second, {kCaptionTileFocused, 1.0, orvioOrvioPrimary(), 1.0}, "after gaining focus");

    // Dropping the earlier records leaves just the animations of the next move. Focus goes from
    // the second button to the plain control, so the second button adds one and the first, being
    // neither end of the move, adds none.
    harness->clearRecords();
    harness->focus(other);
    EXPECT_EQ(harness->animations().size(), 1u) << "only the button that lost focus animates";
    expectLook(*first, {kCaptionTileNormal, 0.35, ui::Color::white(), 0.5}, "untouched by a move elsewhere");
}

TEST_F(CaptionButtonTest, TheStyleDecidesWhichCaptionShows) {
    struct Case {
        JEXShowTVButtonStyle style;
        bool outerHidden;
        bool innerHidden;
    };
    for (const auto& c :
         {Case{JEXShowTVButtonStyle::iconButton, false, true}, Case{JEXShowTVButtonStyle::textButton, true, false}}) {
        auto b = ui::make<JEXCaptionButtonView>();
        // The title is set while the style is still the default, so the style set next has to
        // correct the visibility that setTitle has just applied.
        b->setTitle("Watchlist");
        b->setButtonStyle(c.style);
        EXPECT_EQ(b->outerTitleLabel()->isHidden(), c.outerHidden);
        EXPECT_EQ(b->innerTitleLabel()->isHidden(), c.innerHidden);
        EXPECT_EQ(b->innerTitleLabel()->text(), "Watchlist");
        // The title is read from the outer caption, so it must come back even in the text style,
        // where that caption is hidden.
        EXPECT_EQ(b->title(), "Watchlist");
        b->setImage(ui::Image::withSize({10, 10}));
        EXPECT_FALSE(b->imageView()->isHidden()) << "the icon shows whatever the style";
        b->setTitle(std::nullopt);
        EXPECT_FALSE(b->title().has_value());
        EXPECT_FALSE(b->innerTitleLabel()->text().has_value());
        b->setImage(std::nullopt);
        EXPECT_FALSE(b->image().has_value());
    }
    // Neither setTitle nor setButtonStyle has run on this button, so the refresh that hides one
    // caption has not happened yet.
    auto unstyled = ui::make<JEXCaptionButtonView>();
    EXPECT_FALSE(unstyled->outerTitleLabel()->isHidden());
    EXPECT_FALSE(unstyled->innerTitleLabel()->isHidden()) << "nothing hides a caption before a title or style is set";
}

TEST_F(CaptionButtonTest, ATwoLineCaptionWrapsBetweenWordsAndShowsWhole) {
    const struct {
        const char* title;
        std::vector<std::string> lines;
    } cases[] = {
        {"Remove from Watchlist", {"Remove from", "Watchlist"}},
        {"Add to Watchlist", {"Add to", "Watchlist"}},
        {"3 Series", {"3 Series"}},
    };
    for (const auto& c : cases) {
        second->setTitle(std::string(c.title));
        // Lets the layout catch up with the new title before the caption's frame is read.
        harness->settle();
        const auto& caption = *second->outerTitleLabel();
        // The caption is 176 wide in a button of 156, so it runs from -10 to 166 and its middle is
        // at 78.
        EXPECT_EQ(caption.frame().midX(), 78) << c.title << ": the caption is centred under the tile";
        // Lays the text out again with the label's own font, its real width and the same limit of
        // two lines, because the test needs the separate lines and the truncation flag.
        const auto layout = ui::TextModel::layout(*caption.text(), caption.font(),
                                                  {.maxWidth = caption.frame().width(), .numberOfLines = 2});
        std::vector<std::string> lines;
        for (const auto& line : layout.lines) lines.push_back(line.text);
        EXPECT_EQ(lines, c.lines) << c.title;
        EXPECT_FALSE(layout.truncated) << c.title;
        EXPECT_LE(layout.size.height, caption.frame().height()) << c.title << ": both lines fit the caption";
    }
}

TEST_F(CaptionButtonTest, SelectFiresOnlyOnTheFocusedButton) {
    ASSERT_EQ(harness->focusedItem(), first);
    for (auto type : {ui::PressType::menu, ui::PressType::playPause}) harness->press(type);
    EXPECT_EQ(actions, 0);
    harness->press(ui::PressType::select);
    EXPECT_EQ(actions, 1);
    harness->focus(other);
    // The press is handed straight to the first button because focus is now on another control.
    // The count must stay at 1, which shows that the button itself checks its focus.
    first->pressesEnded(ui::Press{ui::PressType::select, ui::PressPhase::ended});
    EXPECT_EQ(actions, 1) << "not focused: nothing fires";
}

}  // namespace
}  // namespace orvio
