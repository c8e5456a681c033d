#include "tvOS/Screens/Player/LegacyCaptions/LegacyCaptionViewController.h"

#include <gtest/gtest.h>

#include "ui/toolkit/Harness.h"

namespace orvio {
namespace {

// Live captions grow word by word: each cue is laid out by its own text, never wrapped at the width the cue before
// it took, so its lines break only where the cue breaks them.
TEST(LegacyCaptionBand, ALongerCueBreaksOnlyAtItsOwnLineFeeds) {
    ui::testing::Harness h;
    auto captions = std::make_shared<LegacyCaptionViewController>();
    h.setRoot(captions);
    const auto& label = captions->captionLabel();
    const auto laidOut = [&](const std::string& text) {
        captions->setLecacyCaptionText(text);
        h.window()->layoutIfNeeded();
        return label->frame().size;
    };
    const auto oneLine = laidOut("The tide is turning so get");
    const auto longer = laidOut("The tide is turning so get the boats in");
    EXPECT_EQ(longer.height, oneLine.height);
    EXPECT_EQ(longer, label->sizeThatFits({0, 0}));  // as wide as its one line
    const auto twoLines = laidOut("The tide is turning so get the boats in\nbefore the storm");
    EXPECT_GT(twoLines.height, oneLine.height * 1.5);
    EXPECT_EQ(twoLines.width, longer.width);
    const auto shorter = laidOut("The tide");  // before the label measures what it then shows
    EXPECT_EQ(shorter, label->sizeThatFits({0, 0})) << "and narrower again";
}

}  // namespace
}  // namespace orvio
