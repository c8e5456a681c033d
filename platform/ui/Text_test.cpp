// Attributed strings (runs over UTF-16 ranges) and the deterministic text model.
#include <gtest/gtest.h>

#include "ui/AttributedString.h"
#include "ui/TextModel.h"

namespace ui {
namespace {

// The three samples keep UTF-16 units, code points and graphemes apart: the flag is two surrogate
// pairs (4 units), the family three pairs and two joiners (8), the accented letter a base and a
// combining mark (2).
const std::string kFlagEmoji = "\U0001F1EC\U0001F1E7";                          // 4 units, 1 grapheme
const std::string kFamilyEmoji = "\U0001F468\u200D\U0001F469\u200D\U0001F467";  // 8 units, 1 grapheme
const std::string kAccented = "e\u0301";                                        // 2 units, 1 grapheme

TEST(AttributedStringTest, RangesCountUtf16UnitsAcrossMultiUnitGraphemes) {
    AttributedString text(kFlagEmoji + "ab" + kFamilyEmoji);  // 4 + 2 + 8 units
    ASSERT_EQ(text.length(), 14u);
    text.addAttribute(AttributeKey::kern, 2.0, TextRange{4, 2});
    // This range ends at 5 + 9 = 14, exactly the end of the text, and overlaps the kern range 4 to
    // 6 at unit 5 alone. That is why the runs below have one unit with kern, one with both
    // attributes and eight with white only.
    text.addAttribute(AttributeKey::foregroundColor, Color::white(), TextRange{5, 9});

    Attributes kern;
    kern.kern = 2.0;
    Attributes both = kern;
    both.foregroundColor = Color::white();
    Attributes white;
    white.foregroundColor = Color::white();
    EXPECT_EQ(text.runs(), (std::vector<AttributedString::Run>{
                               {TextRange{0, 4}, Attributes{}},
                               {TextRange{4, 1}, kern},
                               {TextRange{5, 1}, both},
                               {TextRange{6, 8}, white},
                           }));
    // Unit 6 is the first of the family emoji and unit 3 the last of the flag, so both lookups sit
    // right beside a run boundary. Offset 99 lies beyond the text and gives empty attributes
    // instead of a misuse.
    EXPECT_EQ(text.attributes(6).foregroundColor, Color::white());
    EXPECT_FALSE(text.attributes(3).kern.has_value());
    EXPECT_TRUE(text.attributes(99).empty());
}

TEST(AttributedStringTest, KernZeroAndAnEmptyParagraphStyleDifferFromAbsent) {
    AttributedString plain("abc");
    AttributedString kerned("abc");
    // Attributes compare as optionals, so an engaged 0.0 differs from an absent kern although both
    // would draw the same.
    kerned.addAttribute(AttributeKey::kern, 0.0, TextRange{0, 3});
    EXPECT_NE(plain, kerned);
    EXPECT_EQ(kerned.runs().front().attributes.kern, 0.0);

    AttributedString styled("abc");
    styled.addAttribute(AttributeKey::paragraphStyle, ParagraphStyle{}, TextRange{0, 3});
    EXPECT_NE(plain, styled);
    ParagraphStyle set;
    set.minimumLineHeight = 0;
    EXPECT_NE(ParagraphStyle{}, set) << "a field set to 0 is not the default";

    // Removing the only attribute leaves one run with empty attributes, which is also what the
    // plain text holds, so equality returns.
    styled.removeAttribute(AttributeKey::paragraphStyle, TextRange{0, 3});
    EXPECT_EQ(plain, styled) << "removing merges the runs back";
}

TEST(AttributedStringTest, AppendKeepsBothSidesAttributesAndMergesEqualNeighbours) {
    Attributes bold;
    bold.font = Font::boldSystem(20);
    AttributedString text(kAccented, bold);
    text.append(AttributedString("x", bold));
    text.append(AttributedString(kFlagEmoji));
    EXPECT_EQ(text.string(), kAccented + "x" + kFlagEmoji);
    // The accented letter takes 2 units and the x takes 1, so the two bold pieces merge into one
    // run of 3. The flag has no attributes and therefore starts a second run at 3.
    EXPECT_EQ(text.runs(), (std::vector<AttributedString::Run>{{TextRange{0, 3}, bold}, {TextRange{3, 4}, {}}}));
    EXPECT_TRUE(AttributedString().runs().empty());
}

// The range 2+2 ends at unit 4 of a 3-unit text. With NDEBUG the test expects the call to leave
// the text as it was; without it, the process must die with the range message.
TEST(AttributedStringTest, ARangeBeyondTheEndChangesNothing) {
#ifdef NDEBUG
    AttributedString text("abc");
    text.addAttribute(AttributeKey::kern, 1.0, TextRange{2, 2});
    EXPECT_EQ(text, AttributedString("abc"));
#else
    // The threadsafe style runs the test binary afresh for the death check, so threads already
    // running in this process cannot upset it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            AttributedString text("abc");
            text.addAttribute(AttributeKey::kern, 1.0, TextRange{2, 2});
        },
        "beyond the text");
#endif
}

// One row of the layout table. A line limit of 0 means unlimited and an infinite width means no
// wrapping, while an unset kern or paragraph is passed on as absent, not as zero.
struct LayoutCase {
    const char* name;
    std::string text;
    double pointSize;
    double maxWidth;
    std::size_t lines;
    std::optional<double> kern;
    std::optional<ParagraphStyle> paragraph;
    std::vector<std::string> expectedLines;
    // Width of the widest line by the height of all the lines: "aa bb" over "cc" at size 10 gives
    // 5 x 5 = 25 by 2 x 12 = 24.
    Size expectedSize;
};

// Arguments left as {} stay unset in the style, which lets the table tell "no bound given" from a
// bound of 0.
ParagraphStyle heights(std::optional<double> min, std::optional<double> max, std::optional<double> spacing = {}) {
    ParagraphStyle p;
    p.minimumLineHeight = min;
    p.maximumLineHeight = max;
    p.lineSpacing = spacing;
    return p;
}

TEST(TextModelTest, AdvancesLineHeightsWrappingAndLineLimits) {
    const double inf = std::numeric_limits<double>::infinity();
    // The sizes follow from 0.5 x size per grapheme and 1.2 x size per line. A kern of 2 on "abc"
    // gives 3 x (5 + 2) = 21, and -1 on "abcd" gives 4 x (5 - 1) = 16. Spacing of 4 over three
    // lines adds two gaps: 3 x 12 + 2 x 4 = 44. Size 40 would be 48 high, but the maximum caps it
    // at 30.
    const std::vector<LayoutCase> cases = {
        {"empty", "", 20, inf, 0, {}, {}, {}, {0, 0}},
        {"one line: 0.5 x size per grapheme, 1.2 x size high", "Hello", 20, inf, 0, {}, {}, {"Hello"}, {50, 24}},
        {"graphemes, not code points or units",
         kFlagEmoji + kFamilyEmoji + kAccented,
         10,
         inf,
         0,
         {},
         {},
         {kFlagEmoji + kFamilyEmoji + kAccented},
         {15, 12}},
        {"kern adds to every grapheme", "abc", 10, inf, 0, 2.0, {}, {"abc"}, {21, 12}},
        {"negative kern", "abcd", 10, inf, 0, -1.0, {}, {"abcd"}, {16, 12}},
        {"wraps at spaces; the space at the break takes no room",
         "aa bb cc",
         10,
         35,
         0,
         {},
         {},
         {"aa bb", "cc"},
         {25, 24}},
        {"a word that exactly fits", "aaaa bbbb", 10, 20, 0, {}, {}, {"aaaa", "bbbb"}, {20, 24}},
        {"an over-long word breaks between graphemes", "abcdefg", 10, 15, 0, {}, {}, {"abc", "def", "g"}, {15, 36}},
        {"an over-long word of multi-unit graphemes",
         kFlagEmoji + kFlagEmoji + kFlagEmoji,
         10,
         10,
         0,
         {},
         {},
         {kFlagEmoji + kFlagEmoji, kFlagEmoji},
         {10, 24}},
        {"a narrower width than one grapheme still places one per line", "ab", 10, 1, 0, {}, {}, {"a", "b"}, {5, 24}},
        {"newlines end lines; an empty paragraph is a line", "a\n\nbb", 10, inf, 0, {}, {}, {"a", "", "bb"}, {10, 36}},
        {"numberOfLines keeps the first lines", "aa bb cc dd", 10, 10, 2, {}, {}, {"aa", "bb"}, {10, 24}},
        {"numberOfLines 0 is unlimited", "aa bb cc", 10, 10, 0, {}, {}, {"aa", "bb", "cc"}, {10, 36}},
        {"minimum line height raises", "a b", 10, 5, 0, {}, heights(30, {}), {"a", "b"}, {5, 60}},
        {"maximum line height caps", "a", 40, inf, 0, {}, heights({}, 30), {"a"}, {20, 30}},
        {"0 means no bound", "a", 10, inf, 0, {}, heights(0, 0), {"a"}, {5, 12}},
        {"line spacing between lines only", "a b c", 10, 5, 0, {}, heights({}, {}, 4), {"a", "b", "c"}, {5, 44}},
        {"no wrapping at width 0", "aa bb", 10, 0, 0, {}, {}, {"aa bb"}, {25, 12}},
    };
    for (const auto& c : cases) {
        const auto layout = TextModel::layout(c.text, Font::system(c.pointSize), TextLayoutOptions{c.maxWidth, c.lines},
                                              c.kern, c.paragraph);
        std::vector<std::string> lines;
        for (const auto& line : layout.lines) lines.push_back(line.text);
        EXPECT_EQ(lines, c.expectedLines) << c.name;
        EXPECT_EQ(layout.size, c.expectedSize) << c.name << ": " << layout.size.width << " x " << layout.size.height;
    }
}

// A text laid out at the width it measures keeps its lines: a label sized to its own text shows it whole. The
// widths are sums of advances such as 7.8 (bold 15, kern 0.3), which floating point does not add up exactly.
TEST(TextModelTest, ATextFitsTheWidthItMeasuresAtEveryKernAndSize) {
    // Each text contains a space, so a width that came out slightly too small would show up as a
    // second line.
    const std::vector<std::string> texts = {"New Series", "Anytime, anywhere.", "Eight Great Films", "10:30 pm",
                                            "Autoplay the next episode"};
    const std::vector<double> sizes = {13, 15, 17, 21, 23, 25, 29, 31, 38, 57};
    const std::vector<std::optional<double>> kerns = {std::nullopt, 0.1, 0.2, 0.3, 0.4, 0.6, 0.7, -0.2, -0.3, 1.1};
    for (const auto& text : texts) {
        for (double size : sizes) {
            for (const auto& kern : kerns) {
                for (const Font& font : {Font::system(size), Font::boldSystem(size)}) {
                    const std::string name = "\"" + text + "\" at " + std::to_string(size) + " kern " +
                                             (kern ? std::to_string(*kern) : std::string("none"));
                    const Size measured = TextModel::layout(text, font, {}, kern).size;
                    // Both limits are needed: with 0 a wrap shows as an extra line, while with 1
                    // the extra line is dropped and a wrap shows only in the truncated flag.
                    for (std::size_t lines : {std::size_t{0}, std::size_t{1}}) {
                        const auto plain =
                            TextModel::layout(text, font, TextLayoutOptions{measured.width, lines}, kern);
                        ASSERT_EQ(plain.lines.size(), 1u) << name << ", " << lines << " lines";
                        EXPECT_FALSE(plain.truncated) << name;
                        EXPECT_EQ(plain.size, measured) << name;
                    }
                    // The same check through the attributed overloads. The font attribute covers
                    // the whole text, so the size 17 default passed below must not affect the
                    // result.
                    Attributes attributes;
                    attributes.font = font;
                    attributes.kern = kern;
                    const AttributedString attributed(text, attributes);
                    const Size attributedSize = TextModel::size(attributed, Font::system(17));
                    const auto laid = TextModel::layout(attributed, Font::system(17), {attributedSize.width, 1});
                    ASSERT_EQ(laid.lines.size(), 1u) << name << ", attributed";
                    EXPECT_FALSE(laid.truncated) << name << ", attributed";
                }
            }
        }
    }
    // The tolerance forgives rounding only: a hundredth of a point less still wraps.
    const Font bold = Font::boldSystem(15);
    // Ten graphemes of 7.5 + 0.3 make about 78, so at 77.99 the text must break at its space into
    // two lines.
    const double width = TextModel::layout("New Series", bold, {}, 0.3).size.width;
    EXPECT_EQ(TextModel::layout("New Series", bold, TextLayoutOptions{width - 0.01, 0}, 0.3).lines.size(), 2u);
}

TEST(TextModelTest, LineRangesAndTruncationAreReported) {
    // The width of 15 holds three graphemes of 5, so neither the flag with " ab" (four) nor "ab
    // cd" (five) fits on a line. The text needs three lines and the limit of 2 drops "cd", which
    // sets the truncated flag.
    const auto layout = TextModel::layout(kFlagEmoji + " ab cd", Font::system(10), TextLayoutOptions{15, 2});
    ASSERT_EQ(layout.lines.size(), 2u);
    EXPECT_EQ(layout.lines[0].range, (TextRange{0, 4}));
    // The second line starts at unit 5 because the space at unit 4, where the line broke, belongs
    // to neither range.
    EXPECT_EQ(layout.lines[1].range, (TextRange{5, 2}));
    EXPECT_TRUE(layout.truncated);
    EXPECT_FALSE(TextModel::layout("ab", Font::system(10)).truncated);
}

TEST(TextModelTest, AttributedTextUsesEachRunsFontAndKernAndTheFirstParagraphStyle) {
    Attributes big;
    big.font = Font::system(40);
    AttributedString text("ab", big);  // 2 x 20
    Attributes kerned;
    kerned.kern = 1.5;
    text.append(AttributedString("cd", kerned));  // default font 10: 2 x (5 + 1.5)
    // The width is 2 x 20 + 2 x 6.5 = 53, and the height is 1.2 x 40 = 48.
    EXPECT_EQ(TextModel::size(text, Font::system(10)), (Size{53, 48})) << "the tallest font sets the line";

    AttributedString styled("a b");
    // The style covers only the "a", yet the "b" on the second line must be 20 high too: 2 x 20 =
    // 40, where the font alone would give 2 x 12 = 24.
    styled.addAttribute(AttributeKey::paragraphStyle, heights(20, {}), TextRange{0, 1});
    EXPECT_EQ(TextModel::size(styled, Font::system(10), TextLayoutOptions{5, 0}), (Size{5, 40}));
}

}  // namespace
}  // namespace ui
