/*
 * Takes one overlay from its hidden start through a shown text and back to none, checking the
 * label's look on the way.
 */
#include "tvOS/Screens/Player/JEXWarningOverlayView.h"

#include <gtest/gtest.h>

#include "testing/MainLoopTest.h"

namespace orvio {
namespace {

class JEXWarningOverlayViewTest : public testing_support::MainLoopTest {};

TEST_F(JEXWarningOverlayViewTest, ATextShowsTheLabelAndNoneHidesIt) {
    auto view = JEXWarningOverlayView::create();
    const auto& label = view->warningOverlayLabel();
    EXPECT_TRUE(label->isHidden());
    view->setWarningOverlayText("Strong language");
    // Setting the same text again must leave the label shown and its style intact.
    view->setWarningOverlayText("Strong language");
    EXPECT_FALSE(label->isHidden());
    EXPECT_EQ(label->text(), "Strong language");
    EXPECT_EQ(label->velTextStyleName(), design::VELTextStyleName::headlineLarge);
    EXPECT_EQ(label->textColor(), ui::Color::white());
    EXPECT_EQ(label->backgroundColor(), ui::Color::grey(0.0, 0.5));
    EXPECT_EQ(label->layer().cornerRadius(), 7);
    view->setWarningOverlayText(std::nullopt);
    EXPECT_TRUE(label->isHidden());
    EXPECT_EQ(label->text(), "");
    // Clearing the text hides the label, not the overlay view that holds it.
    EXPECT_FALSE(view->isHidden());
}

}  // namespace
}  // namespace orvio
