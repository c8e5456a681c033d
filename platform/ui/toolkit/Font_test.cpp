// Fonts: registration reads the PostScript name inside the file; lookups answer only registered names.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "testing/MainLoopTest.h"
#include "testing/TempDir.h"
#include "ui/graphics/Font.h"
#include "ui/graphics/TextModel.h"
#include "ui/toolkit/TestSeams.h"

namespace ui {
namespace {

// A real font file from the system's DejaVu package (scripts/install-deps installs it).
foundation::Data fontBytes(const char* file) {
    // A file that cannot be opened leaves the stream failed, so both iterators compare equal at
    // once and the result is empty data, not an exception.
    std::ifstream in(std::string("/usr/share/fonts/truetype/dejavu/") + file, std::ios::binary);
    return foundation::Data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The first lookup needs a registry that does not hold this face yet, and the measuring test
// further down registers the same one, so in a shared process this test has to run before it.
TEST(FontTest, RegistrationUsesThePostScriptNameNotTheFileName) {
    const auto bytes = fontBytes("DejaVuSans-Bold.ttf");
    ASSERT_FALSE(bytes.empty()) << "fonts-dejavu-core is missing (scripts/install-deps)";
    EXPECT_FALSE(Font::named("DejaVuSans-Bold", 20).has_value()) << "nothing is known before registration";

    auto name = FontRegistry::registerFont(bytes);
    ASSERT_TRUE(name.has_value());
    EXPECT_EQ(*name, "DejaVuSans-Bold");
    EXPECT_FALSE(Font::named("DejaVuSans-Bold.ttf", 20).has_value()) << "the file name is not a font name";
    EXPECT_FALSE(Font::named("dejavusans-bold", 20).has_value()) << "names are exact";

    auto font = Font::named("DejaVuSans-Bold", 20);
    ASSERT_TRUE(font.has_value());
    EXPECT_EQ(font->postScriptName(), "DejaVuSans-Bold");
    EXPECT_EQ(font->pointSize(), 20);
    EXPECT_EQ(font->weight(), FontWeight::bold) << "from the face's OS/2 weight class";
    EXPECT_FALSE(font->isSystem());
    // The second call has to return a name again and not an error for the duplicate.
    EXPECT_TRUE(FontRegistry::registerFont(bytes).has_value()) << "registering again is harmless";
}

TEST(FontTest, DataThatIsNotAFontIsRefusedAndRegistersNothing) {
    // A snapshot is compared, not an empty list, because other tests in the process may have
    // registered fonts already.
    const auto names = FontRegistry::registeredNames();
    auto real = fontBytes("DejaVuSans.ttf");
    // Makes sure the 12-byte cut below really shortens the file; with the font missing it would be
    // no truncation at all.
    ASSERT_GT(real.size(), 400u);
    // In a TrueType file the first 12 bytes are the header, which gives the number of tables; the
    // 16-byte records it announces are missing from the cut data.
    const std::vector<foundation::Data> refused = {
        {},
        foundation::dataFromText("this is not a font"),
        foundation::Data(real.begin(), real.begin() + 12),  // the table directory cut short
        foundation::Data(2048, 0),
    };
    for (const auto& bytes : refused) {
        auto result = FontRegistry::registerFont(bytes);
        // The byte count identifies the failing case, since the four differ: 0, 18, 12 and 2048.
        ASSERT_FALSE(result.has_value()) << bytes.size();
        EXPECT_EQ(result.error(), FontError::notAFont);
    }
    EXPECT_EQ(FontRegistry::registeredNames(), names);
}

// Equality has to cover size as well as weight, and withSize must change nothing but the size, or
// the last comparison would fail.
TEST(FontTest, SystemFontsAndValueEquality) {
    EXPECT_EQ(Font::system(30).postScriptName(), ".SFUI-Regular");
    EXPECT_EQ(Font::boldSystem(30), Font::system(30, FontWeight::bold));
    EXPECT_NE(Font::system(30), Font::system(31));
    EXPECT_NE(Font::system(30, FontWeight::medium), Font::system(30));
    EXPECT_TRUE(Font::system(30).isSystem());
    EXPECT_EQ(Font::system(30).withSize(12), Font::system(12));
}

// The system face (and any face an app falls back to it for) is measured with the DejaVu file it is drawn with;
// with no DejaVu file at all, every grapheme advances 0.5 em, the same on every machine.
TEST(FontTest, TheSystemFaceMeasuresWithItsFileAndWithoutOneFallsBackToHalfAnEm) {
    ASSERT_TRUE(FontRegistry::registerFont(fontBytes("DejaVuSans-Bold.ttf")).has_value());
    const auto registered = Font::named("DejaVuSans-Bold", 30);
    ASSERT_TRUE(registered);
    const std::string text = "Wavy AV iiii";
    // Measured before the font directory is changed, so it can serve at the end to show that the
    // file is in use again.
    const double width = TextModel::size(text, Font::boldSystem(30)).width;
    EXPECT_DOUBLE_EQ(width, TextModel::size(text, *registered).width);
    // The text has 12 graphemes, so the half-em fallback at 30 points would give 0.5 × 30 × 12 =
    // 180; any other width shows that the file was used.
    EXPECT_NE(width, 0.5 * 30 * 12);

    // Made with the same arguments as the layout below, spacing of 2.0 included, so the missing
    // file is the one difference between them.
    const double shapedWidth = TextModel::layout(text, Font::boldSystem(30), {}, 2.0).size.width;
    const auto missing = testing_support::TempDir();
    // The new temporary directory holds no font file. The old directory is put back right after
    // the layout and before any check, because a failing ASSERT leaves the test early and would
    // keep the change for later tests.
    const std::string previous = setSystemFontDirectory(missing.path().string());
    const auto layout = TextModel::layout(text, Font::boldSystem(30), {}, 2.0);
    setSystemFontDirectory(previous);
    // Each grapheme advances 0.5 × 30 = 15 plus the 2 of spacing: 12 × 17 = 204.
    EXPECT_DOUBLE_EQ(layout.size.width, 12 * (15 + 2)) << "not the layout made with the file";
    EXPECT_NE(shapedWidth, layout.size.width);
    ASSERT_EQ(layout.lines.size(), 1u);
    for (const auto& g : layout.lines.front().graphemes) {
        EXPECT_TRUE(g.fallback) << g.text;
        EXPECT_TRUE(g.glyphs.empty()) << g.text;
    }
    EXPECT_DOUBLE_EQ(TextModel::size(text, Font::boldSystem(30)).width, width) << "the file is read again";
}

class ScaledFontTest : public testing_support::MainLoopTest {};

TEST_F(ScaledFontTest, FollowsTheContentSizeCategoryAndIsTheIdentityAtLarge) {
    const Font font = Font::system(34, FontWeight::semibold);
    // No traits are set at this point, so this also pins the default to the category that leaves
    // sizes alone.
    EXPECT_EQ(scaledFont(font), font);
    struct Case {
        ContentSizeCategory category;
        double size;
    };
    for (const auto& c : std::vector<Case>{{ContentSizeCategory::extraSmall, 28},
                                           {ContentSizeCategory::large, 34},
                                           {ContentSizeCategory::extraExtraExtraLarge, 46},
                                           {ContentSizeCategory::accessibilityExtraExtraExtraLarge, 106}}) {
        TraitCollection traits;
        traits.preferredContentSizeCategory = c.category;
        // Lives for one round of the loop, so each category's traits end before the next round
        // sets its own.
        testing::ScopedTraits scoped(traits);
        const Font scaled = scaledFont(font);
        EXPECT_DOUBLE_EQ(scaled.pointSize(), c.size) << static_cast<int>(c.category);
        EXPECT_EQ(scaled.postScriptName(), font.postScriptName());
        EXPECT_EQ(scaled.weight(), font.weight());
    }
}

}  // namespace
}  // namespace ui
