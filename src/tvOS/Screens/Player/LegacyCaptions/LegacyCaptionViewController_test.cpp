#include "tvOS/Screens/Player/LegacyCaptions/LegacyCaptionViewController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "ui/graphics/Font.h"
#include "ui/render/Render.h"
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

/// The size of what is drawn in white over the band's black: the bounds of the pixels brighter than a quarter.
ui::Size inkSize(const ui::Bitmap& picture) {
    int left = picture.width, top = picture.height, right = -1, bottom = -1;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (picture.pixel(x, y)[0] > 64) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return right < 0 ? ui::Size{} : ui::Size{double(right - left + 1), double(bottom - top + 1)};
}

// A sign the caption face has no glyph for (the subset sign of "&subE;") is drawn from a face that has it, as that
// face draws it, not as the caption face's empty box.
TEST(LegacyCaptionBand, ASignTheCaptionFaceLacksIsDrawnFromAFaceThatHasIt) {
    ui::testing::Harness h;
    auto captions = std::make_shared<LegacyCaptionViewController>();
    h.setRoot(captions);
    const auto& label = captions->captionLabel();
    ASSERT_EQ(label->font().postScriptName(), "JEXSansNova-Regular") << "the bundle's caption face";
    const auto picture = [&](const std::string& text) {
        captions->setLecacyCaptionText(text);
        h.window()->layoutIfNeeded();
        return ui::renderView(*label);
    };
    const ui::Bitmap sign = picture("\u2AC5");
    const ui::Bitmap box = picture("\u0378");  // a character no face has: the caption face's box
    EXPECT_NE(sign, box);
    EXPECT_GT(inkSize(sign).height, 20);

    std::ifstream in("/usr/share/fonts/opentype/stix/STIXGeneral-Regular.otf", std::ios::binary);
    const auto name = ui::FontRegistry::registerFont(
        foundation::Data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    ASSERT_TRUE(name.has_value()) << "fonts-stix is missing (scripts/install-deps)";
    const ui::Font captionFace = label->font();
    label->setFont(*ui::Font::named(*name, captionFace.pointSize()));
    const ui::Bitmap there = picture("\u2AC5");
    label->setFont(captionFace);
    EXPECT_EQ(sign.width, there.width) << "at that face's advance";
    EXPECT_NEAR(inkSize(sign).width, inkSize(there).width, 1);
    EXPECT_NEAR(inkSize(sign).height, inkSize(there).height, 1);
}

}  // namespace
}  // namespace orvio
