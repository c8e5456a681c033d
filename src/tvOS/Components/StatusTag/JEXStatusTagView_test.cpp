// The status tag: its look per status theme, hiding on no status (keeping its last look), the header trait, and
// its size around the text.
#include <gtest/gtest.h>

#include "shared/Extensions/UIColorExtensions.h"
#include "testing/MainLoopTest.h"
#include "tvOS/Components/StatusTag/JEXStatusTagView.h"
#include "ui/toolkit/ConstraintMaker.h"

namespace orvio {
namespace {

using design::VELTextStyleName;
using Kind = JEXStatusTheme::Kind;

class JEXStatusTagViewTest : public testing_support::MainLoopTest {};

TEST_F(JEXStatusTagViewTest, EachStatusShowsItsTitleInItsColoursAndStyle) {
    // The background and text colours follow the kind and not the title: the breaking row is
    // titled "LIVE" and is still red with white text. A theme built without a style gets `button`,
    // and the last row shows that a given style wins.
    const struct {
        JEXStatusTheme theme;
        ui::Color background, text;
        VELTextStyleName style;
    } cases[] = {
        {{Kind::default_, "NEW"}, orvioOrvioPrimary(), ui::Color::black(), VELTextStyleName::button},
        {{Kind::live, "LIVE"}, orvioStatusYellow(), ui::Color::black(), VELTextStyleName::button},
        {{Kind::breaking, "LIVE"}, orvioStatusRed(), ui::Color::white(), VELTextStyleName::button},
        {{Kind::developing, "DEVELOPING", VELTextStyleName::utility},
         orvioStatusYellow(),
         ui::Color::black(),
         VELTextStyleName::utility},
    };
    for (const auto& c : cases) {
        // A new tag for each row, so that no colour or style from the previous status can make a
        // check pass.
        auto tag = ui::make<JEXStatusTagView>();
        tag->refreshStatus(c.theme);
        EXPECT_FALSE(tag->isHidden()) << c.theme.title();
        EXPECT_EQ(tag->backgroundColor(), c.background) << c.theme.title();
        EXPECT_EQ(tag->titleLabel()->text(), c.theme.title());
        EXPECT_EQ(tag->titleLabel()->textColor(), c.text) << c.theme.title();
        EXPECT_EQ(tag->titleLabel()->velTextStyleName(), c.style) << c.theme.title();
        EXPECT_EQ(tag->titleLabel()->accessibilityTraits(), ui::AccessibilityTraits::header);
    }
}

TEST_F(JEXStatusTagViewTest, NoStatusHidesTheTagAndKeepsItsLastLook) {
    auto tag = ui::make<JEXStatusTagView>();
    // Before any refresh the tag is visible with the look given by its set-up, unlike after a
    // refresh without a status.
    EXPECT_FALSE(tag->isHidden()) << "a tag never refreshed shows";
    EXPECT_EQ(tag->backgroundColor(), orvioOrvioPrimary());
    EXPECT_EQ(tag->titleLabel()->textAlignment(), ui::TextAlignment::center);

    tag->refreshStatus(JEXStatusTheme(Kind::breaking, "BREAKING"));
    // Changes the trait on purpose. Without this the header left by the first refresh would still
    // be there, and the check below could not tell whether the second refresh set it.
    tag->titleLabel()->setAccessibilityTraits(ui::AccessibilityTraits::staticText);
    tag->refreshStatus(std::nullopt);
    EXPECT_TRUE(tag->isHidden());
    EXPECT_EQ(tag->titleLabel()->accessibilityTraits(), ui::AccessibilityTraits::header) << "set in every case";
    EXPECT_EQ(tag->titleLabel()->text(), "BREAKING");
    EXPECT_EQ(tag->backgroundColor(), orvioStatusRed());

    // Showing a status again must undo the hiding and replace the kept red background as well as
    // the text.
    tag->refreshStatus(JEXStatusTheme(Kind::default_, "NEW"));
    EXPECT_FALSE(tag->isHidden());
    EXPECT_EQ(tag->titleLabel()->text(), "NEW");
    EXPECT_EQ(tag->backgroundColor(), orvioOrvioPrimary());
}

TEST_F(JEXStatusTagViewTest, TheTagIsTenPointsLargerThanItsTextOnEverySide) {
    auto tag = ui::make<JEXStatusTagView>();
    tag->refreshStatus(JEXStatusTheme(Kind::live, "L"));
    std::vector<std::string> constraints;
    for (const auto& c : ui::constraints::made(*tag->titleLabel())) constraints.push_back(c->describe());
    // An inset of 10 becomes +10 on the top and leading edges but -10 on the bottom and trailing
    // ones, since each constant is added to the tag's own edge and has to point inwards.
    EXPECT_EQ(constraints, (std::vector<std::string>{"VELTextStyledLabel.top == JEXStatusTagView.top + 10",
                                                     "VELTextStyledLabel.leading == JEXStatusTagView.leading + 10",
                                                     "VELTextStyledLabel.bottom == JEXStatusTagView.bottom - 10",
                                                     "VELTextStyledLabel.trailing == JEXStatusTagView.trailing - 10"}));
    const auto text = tag->titleLabel()->intrinsicContentSize();
    // Ten points on each of two opposite sides add 20 to each dimension.
    EXPECT_EQ(tag->intrinsicContentSize(), (ui::Size{text.width + 20, text.height + 20}));
    auto parent = ui::make<ui::View>(ui::Rect{{0, 0}, {400, 200}});
    parent->addSubview(tag);
    // Only the position is pinned. Width and height are left open, so the solver must take them
    // from the tag's intrinsic size, and the roomy 400 by 200 parent does not limit them.
    ui::constraints::make(*tag, [](ui::constraints::ConstraintMaker& m) { m.top().leading().equalToSuperview(); });
    parent->layoutIfNeeded();
    // Compared with a small tolerance because the solved frame comes from floating-point
    // arithmetic.
    EXPECT_NEAR(tag->frame().width(), text.width + 20, 1e-9);
    EXPECT_NEAR(tag->frame().height(), text.height + 20, 1e-9);
    EXPECT_EQ(tag->titleLabel()->frame().origin, (ui::Point{10, 10}));
    // Taking the insets off again must leave the label exactly the width its text asked for,
    // neither squeezed nor stretched.
    EXPECT_NEAR(tag->titleLabel()->frame().width(), text.width, 1e-9);
}

}  // namespace
}  // namespace orvio
