// Attributed strings (runs over UTF-16 ranges) and the text model over shaped widths.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>

#include "ui/graphics/AttributedString.h"
#include "ui/graphics/TextModel.h"

namespace ui {
namespace {

// Each flag is two regional indicators, and each of those is a surrogate pair in UTF-16: 2 x 2 = 4
// units. The family is three such pairs and two joiners of one unit each: 3 x 2 + 2 = 8.
const std::string kFlagEmoji = "\U0001F1EC\U0001F1E7";                          // 4 units, 1 grapheme
const std::string kFamilyEmoji = "\U0001F468\u200D\U0001F469\u200D\U0001F467";  // 8 units, 1 grapheme
const std::string kAccented = "e\u0301";                                        // 2 units, 1 grapheme

// The kern covers units 4 to 6 and the colour 5 to 14, so they overlap on unit 5 alone. The text
// must split into four runs at 4, 5 and 6, and the later attribute must join the earlier one
// there, not replace it.
TEST(AttributedStringTest, RangesCountUtf16UnitsAcrossMultiUnitGraphemes) {
    AttributedString text(kFlagEmoji + "ab" + kFamilyEmoji);  // 4 + 2 + 8 units
    ASSERT_EQ(text.length(), 14u);
    text.addAttribute(AttributeKey::kern, 2.0, TextRange{4, 2});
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
    EXPECT_EQ(text.attributes(6).foregroundColor, Color::white());
    EXPECT_FALSE(text.attributes(3).kern.has_value());
    // An index past the 14 units gives empty attributes; it is not an error.
    EXPECT_TRUE(text.attributes(99).empty());
}

TEST(AttributedStringTest, KernZeroAndAnEmptyParagraphStyleDifferFromAbsent) {
    AttributedString plain("abc");
    AttributedString kerned("abc");
    // The kern is an optional holding 0.0, which is not equal to an optional holding nothing, so
    // the two texts differ although they would measure the same.
    kerned.addAttribute(AttributeKey::kern, 0.0, TextRange{0, 3});
    EXPECT_NE(plain, kerned);
    EXPECT_EQ(kerned.runs().front().attributes.kern, 0.0);

    AttributedString styled("abc");
    styled.addAttribute(AttributeKey::paragraphStyle, ParagraphStyle{}, TextRange{0, 3});
    EXPECT_NE(plain, styled);
    ParagraphStyle set;
    set.minimumLineHeight = 0;
    EXPECT_NE(ParagraphStyle{}, set) << "a field set to 0 is not the default";

    // The run left without attributes must compare equal to one that never had any, or `plain` and
    // `styled` would still differ.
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
    // The accented letter is 2 units and the x is 1, so the two bold pieces join into one run of
    // 3; the flag's 4 units start at 3 with no attributes.
    EXPECT_EQ(text.runs(), (std::vector<AttributedString::Run>{{TextRange{0, 3}, bold}, {TextRange{3, 4}, {}}}));
    // An empty text has no runs at all, not one run of length 0.
    EXPECT_TRUE(AttributedString().runs().empty());
}

TEST(AttributedStringTest, ARangeBeyondTheEndChangesNothing) {
#ifdef NDEBUG
    // The range ends at 2 + 2 = 4, past the 3 units. With assertions compiled out the whole call
    // is dropped: unit 2, which does lie inside the text, gets no kern either.
    AttributedString text("abc");
    text.addAttribute(AttributeKey::kern, 1.0, TextRange{2, 2});
    EXPECT_EQ(text, AttributedString("abc"));
#else
    // The threadsafe style runs the test binary again for the child instead of only forking, so
    // threads already started by other tests cannot leave it stuck.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The statement runs in a child process, which must die with a message on its error stream
    // matching the text below.
    EXPECT_DEATH(
        {
            AttributedString text("abc");
            text.addAttribute(AttributeKey::kern, 1.0, TextRange{2, 2});
        },
        "beyond the text");
#endif
}

/// The width of `text` on one line, as the model measures it in the system face.
double widthOf(const std::string& text, double pointSize, std::optional<double> kern = std::nullopt) {
    // The kern is part of the measurement, so a room computed from this width also includes the
    // spacing after the last grapheme.
    return TextModel::layout(text, Font::system(pointSize), {}, kern).size.width;
}

// One row of the table below. The room is given as a text to measure rather than a number, so the
// rows do not depend on the exact advances of the installed face.
struct LayoutCase {
    const char* name;
    std::string text;
    double pointSize;
    /// The room: the measured width of this text plus `slack` (none: unbounded).
    std::optional<std::string> room;
    // Points added to the measured room; without a room it is not used.
    double slack;
    // The limit on the number of lines, 0 for none.
    std::size_t lines;
    std::optional<double> kern;
    std::optional<ParagraphStyle> paragraph;
    // The lines' texts, without the space or the newline a line was broken at.
    std::vector<std::string> expectedLines;
    // In points. Without a paragraph style it is the number of lines x 1.2 x the point size: three
    // lines at 10 are 36.
    double expectedHeight;
};

// An absent bound leaves its field unset, while a 0 sets it; the table has a case for 0 to show
// that both lay out alike.
ParagraphStyle heights(std::optional<double> min, std::optional<double> max, std::optional<double> spacing = {}) {
    ParagraphStyle p;
    p.minimumLineHeight = min;
    p.maximumLineHeight = max;
    p.lineSpacing = spacing;
    return p;
}

// Line breaking on the widths the face gives: each case's room is the width of some text, and the result is
// as wide as its widest line measured alone.
TEST(TextModelTest, LineHeightsWrappingAndLineLimitsOnShapedWidths) {
    // Paragraph heights work out as follows: a minimum of 30 raises two lines of 12 to 60, a
    // maximum of 30 cuts one line of 48 to 30, and a spacing of 4 over three lines gives 3 x 12 +
    // 2 x 4 = 44. The empty text as room measures 0, so a slack of 1 makes a room narrower than
    // any letter, and a slack of 0 makes a width of 0, which means no wrapping.
    const std::vector<LayoutCase> cases = {
        {"empty", "", 20, {}, 0, 0, {}, {}, {}, 0},
        {"one line, 1.2 x size high", "Hello", 20, {}, 0, 0, {}, {}, {"Hello"}, 24},
        {"graphemes, not code points or units",
         kFlagEmoji + kFamilyEmoji + kAccented,
         10,
         {},
         0,
         0,
         {},
         {},
         {kFlagEmoji + kFamilyEmoji + kAccented},
         12},
        {"wraps at spaces; the space at the break takes no room",
         "aa aa aa",
         10,
         "aa aa",
         0.5,
         0,
         {},
         {},
         {"aa aa", "aa"},
         24},
        {"a word that exactly fits", "aaaa bbbb", 10, "bbbb", 0, 0, {}, {}, {"aaaa", "bbbb"}, 24},
        {"an over-long word breaks between graphemes", "aaaaaaa", 10, "aaa", 0.5, 0, {}, {}, {"aaa", "aaa", "a"}, 36},
        {"an over-long word of multi-unit graphemes",
         kFlagEmoji + kFlagEmoji + kFlagEmoji,
         10,
         kFlagEmoji + kFlagEmoji,
         0,
         0,
         {},
         {},
         {kFlagEmoji + kFlagEmoji, kFlagEmoji},
         24},
        {"a narrower width than one grapheme still places one per line", "ab", 10, "", 1, 0, {}, {}, {"a", "b"}, 24},
        {"newlines end lines; an empty paragraph is a line", "a\n\nbb", 10, {}, 0, 0, {}, {}, {"a", "", "bb"}, 36},
        {"a CR LF pair ends one line, as LF does", "ab\r\ncd", 10, {}, 0, 0, {}, {}, {"ab", "cd"}, 24},
        {"a CR alone ends a line", "ab\rcd", 10, {}, 0, 0, {}, {}, {"ab", "cd"}, 24},
        {"numberOfLines keeps the first lines", "aa aa aa aa", 10, "aa", 0.5, 2, {}, {}, {"aa", "aa"}, 24},
        {"numberOfLines 0 is unlimited", "aa aa aa", 10, "aa", 0.5, 0, {}, {}, {"aa", "aa", "aa"}, 36},
        {"kern counts when fitting", "aa aa", 10, "aa aa", 0, 0, 2.0, {}, {"aa aa"}, 12},
        {"minimum line height raises", "a a", 10, "a", 0, 0, {}, heights(30, {}), {"a", "a"}, 60},
        {"maximum line height caps", "a", 40, {}, 0, 0, {}, heights({}, 30), {"a"}, 30},
        {"0 means no bound", "a", 10, {}, 0, 0, {}, heights(0, 0), {"a"}, 12},
        {"line spacing between lines only", "a a a", 10, "a", 0, 0, {}, heights({}, {}, 4), {"a", "a", "a"}, 44},
        {"no wrapping at width 0", "aa bb", 10, "", 0, 0, {}, {}, {"aa bb"}, 12},
    };
    for (const auto& c : cases) {
        // The room is measured with the case's own kern. In the kern case the text must fit its
        // own width with no slack, which it could not if the room were measured without the
        // spacing.
        const double room =
            c.room ? widthOf(*c.room, c.pointSize, c.kern) + c.slack : std::numeric_limits<double>::infinity();
        const auto layout =
            TextModel::layout(c.text, Font::system(c.pointSize), TextLayoutOptions{room, c.lines}, c.kern, c.paragraph);
        std::vector<std::string> lines;
        // Starting from 0 covers the empty text, which has no lines and must be 0 wide.
        double widest = 0;
        for (const auto& line : layout.lines) {
            lines.push_back(line.text);
            widest = std::max(widest, widthOf(line.text, c.pointSize, c.kern));
            double sum = 0;
            for (const auto& g : line.graphemes) sum += g.advance;
            EXPECT_NEAR(line.width, sum, 1e-9) << c.name << ": a line is as wide as its graphemes' advances";
        }
        EXPECT_EQ(lines, c.expectedLines) << c.name;
        EXPECT_NEAR(layout.size.width, widest, 1e-6) << c.name;
        EXPECT_DOUBLE_EQ(layout.size.height, c.expectedHeight) << c.name;
    }
}

// Widths come from the face's glyphs: the same number of graphemes measures differently, a kerning pair measures
// less than its letters apart, and the kern attribute adds to every grapheme.
TEST(TextModelTest, WidthsAreTheFacesAdvancesWithKerningAndLetterSpacing) {
    const double size = 100;
    // At a fixed advance per grapheme both texts would be equally wide, so this fails when no face
    // file could be read and the fallback advance was used.
    EXPECT_GT(widthOf("WWWW", size), 2 * widthOf("iiii", size)) << "a wide and a narrow text of four graphemes";
    // The margin of 1 point at size 100 is a hundredth of an em, far above rounding, so only real
    // kerning passes.
    EXPECT_LT(widthOf("AV", size), widthOf("A", size) + widthOf("V", size) - 1) << "the face's kerning pair";
    // The spacing follows the last grapheme too: three graphemes x 3 = 9, and below 3 x -2 = -6.
    EXPECT_NEAR(widthOf("AVA", size, 3.0), widthOf("AVA", size) + 9, 1e-9) << "letter spacing after each grapheme";
    EXPECT_NEAR(widthOf("AVA", size, -2.0), widthOf("AVA", size) - 6, 1e-9);
    EXPECT_NEAR(widthOf("Home", 38), widthOf("Home", 76) / 2, 1e-9) << "advances scale with the size";
    EXPECT_GT(TextModel::layout("Home", Font::boldSystem(38)).size.width, widthOf("Home", 38)) << "bold is wider";

    // An attributed text measures each run in its own font and kern, the runs' kerning kept inside a run.
    Attributes kerned;
    kerned.kern = 1.5;
    // Empty attributes leave this run in the font passed to the call, at 40, with no letter
    // spacing.
    AttributedString text("AV", Attributes{});
    text.append(AttributedString("ii", kerned));
    // Only the two graphemes of the second run are spaced: 2 x 1.5 = 3.
    EXPECT_NEAR(TextModel::size(text, Font::system(40)).width, widthOf("AV", 40) + widthOf("ii", 40) + 3, 1e-9);
}

// A text laid out at the width it measures keeps its lines: a label sized to its own text shows it whole. The
// widths are sums of advances such as 7.8 (bold 15, kern 0.3), which floating point does not add up exactly.
TEST(TextModelTest, ATextFitsTheWidthItMeasuresAtEveryKernAndSize) {
    // Together with the lists below and the two fonts this makes 5 x 10 x 10 x 2 = 1000
    // combinations, each laid out at its own measured width.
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
                    // Both limits are needed. A width wrongly found too small shows as a second
                    // line when there is no limit, but with a limit of 1 it shows only in
                    // `truncated`.
                    for (std::size_t lines : {std::size_t{0}, std::size_t{1}}) {
                        const auto plain =
                            TextModel::layout(text, font, TextLayoutOptions{measured.width, lines}, kern);
                        ASSERT_EQ(plain.lines.size(), 1u) << name << ", " << lines << " lines";
                        EXPECT_FALSE(plain.truncated) << name;
                        EXPECT_EQ(plain.size, measured) << name;
                    }
                    Attributes attributes;
                    attributes.font = font;
                    attributes.kern = kern;
                    const AttributedString attributed(text, attributes);
                    // The run sets its own font over the whole text, so the default of 17 passed
                    // here must have no effect on the result.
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
    const double width = TextModel::layout("New Series", bold, {}, 0.3).size.width;
    // The text breaks at its space. This bounds the tolerance from above: if it grew to 0.01
    // points or more, text too wide for its room would be kept on one line.
    EXPECT_EQ(TextModel::layout("New Series", bold, TextLayoutOptions{width - 0.01, 0}, 0.3).lines.size(), 2u);
}

TEST(TextModelTest, LineRangesAndTruncationAreReported) {
    // The room must hold the flag as well as the two letters, and which is wider depends on the
    // face, so the larger is taken.
    const double room = std::max(widthOf(kFlagEmoji, 10), widthOf("ab", 10)) + 0.5;
    const auto layout = TextModel::layout(kFlagEmoji + " ab cd", Font::system(10), TextLayoutOptions{room, 2});
    ASSERT_EQ(layout.lines.size(), 2u);
    // The flag is units 0 to 4, the space is unit 4 and "ab" is 5 and 6. The space at the break
    // belongs to neither range, so ranges of neighbouring lines need not touch. The "cd" would
    // need a third line, which the limit of 2 cuts off.
    EXPECT_EQ(layout.lines[0].range, (TextRange{0, 4}));
    EXPECT_EQ(layout.lines[1].range, (TextRange{5, 2}));
    EXPECT_TRUE(layout.truncated);
    EXPECT_FALSE(TextModel::layout("ab", Font::system(10)).truncated);
}

TEST(TextModelTest, AttributedTextUsesEachRunsFontAndKernAndTheFirstParagraphStyle) {
    Attributes big;
    big.font = Font::system(40);
    AttributedString text("ab", big);
    Attributes kerned;
    kerned.kern = 1.5;
    text.append(AttributedString("cd", kerned));  // in the default font
    const Size size = TextModel::size(text, Font::system(10));
    EXPECT_NEAR(size.width, widthOf("ab", 40) + widthOf("cd", 10) + 3, 1e-9);
    // The larger run is at 40, so the line is 1.2 x 40 = 48 high, not the 12 of the default font.
    EXPECT_EQ(size.height, 48) << "the tallest font sets the line";

    AttributedString styled("a b");
    // The style lies on the first unit only, yet its minimum height of 20 must hold for both
    // lines: 2 x 20 = 40, where unstyled lines would give 24.
    styled.addAttribute(AttributeKey::paragraphStyle, heights(20, {}), TextRange{0, 1});
    EXPECT_EQ(TextModel::size(styled, Font::system(10), TextLayoutOptions{widthOf("a", 10), 0}).height, 40);
}

bool sameLayout(const TextLayout& a, const TextLayout& b) {
    return a.lines == b.lines && a.size == b.size && a.truncated == b.truncated;
}

// Layouts are remembered by everything they are made from: each input changed alone gives a layout of its own, the
// size alone agrees with the whole layout, and the first layout comes back unchanged after the others.
TEST(TextModelTest, EachInputChangedAloneGivesItsOwnLayout) {
    const std::string text = "Harbour Lights";
    const Font font = Font::system(20);
    // Wide enough for the first word but not for both, so the text takes two lines and a change of
    // width or line limit shows in the result.
    const TextLayoutOptions wraps{widthOf("Harbour", 20) + 1, 0};
    const TextLayoutOptions oneLine{wraps.maxWidth, 1};
    // Sets one attribute on the first 7 units, "Harbour", and leaves the rest to the default font,
    // so that a difference inside a single run must be noticed.
    const auto withRun = [&](AttributeKey key, const AttributeValue& value) {
        AttributedString attributed(text);
        attributed.addAttribute(key, value, TextRange{0, 7});
        return TextModel::layout(attributed, font, wraps);
    };
    ParagraphStyle spaced;
    spaced.lineSpacing = 4;
    using Layout = std::function<TextLayout()>;
    // Each variant is a function so that it is laid out only after `first` exists. If an input
    // were left out of what layouts are remembered by, its variant would get the remembered
    // `first` back and compare equal. A new layout input needs a row here.
    const std::vector<std::pair<const char*, Layout>> variants = {
        {"text", [&] { return TextModel::layout("Harbour Light", font, wraps); }},
        {"size", [&] { return TextModel::layout(text, Font::system(21), wraps); }},
        {"weight", [&] { return TextModel::layout(text, Font::boldSystem(20), wraps); }},
        {"width", [&] { return TextModel::layout(text, font); }},
        {"lines", [&] { return TextModel::layout(text, font, oneLine); }},
        {"kern", [&] { return TextModel::layout(text, font, wraps, 1.0); }},
        {"paragraph", [&] { return TextModel::layout(text, font, wraps, {}, spaced); }},
        {"a run's font", [&] { return withRun(AttributeKey::font, Font::system(30)); }},
        {"a run's kern", [&] { return withRun(AttributeKey::kern, 2.0); }},
        {"the paragraph of the first run", [&] { return withRun(AttributeKey::paragraphStyle, spaced); }},
    };
    const TextLayout first = TextModel::layout(text, font, wraps);
    ASSERT_EQ(first.lines.size(), 2u);
    for (const auto& [name, layout] : variants) EXPECT_FALSE(sameLayout(layout(), first)) << name;
    // Asked again after the ten variants, so an entry overwritten by one of them would show.
    EXPECT_TRUE(sameLayout(TextModel::layout(text, font, wraps), first));
    EXPECT_EQ(TextModel::size(text, font, wraps), first.size);
    // The size must respect the line limit: one line's height, not the remembered height of two.
    EXPECT_EQ(TextModel::size(text, font, oneLine).height, first.lines.front().height);
    const AttributedString plain(text);
    // An attributed text without attributes must lay out exactly like the plain string.
    EXPECT_TRUE(sameLayout(TextModel::layout(plain, font, wraps), first));
    EXPECT_EQ(TextModel::size(plain, Font::system(40)).height, 48) << "the default font of an attributed text";
}

/// A face file of the system's font packages (scripts/install-deps installs them), registered under its own name.
Font registered(const std::string& path, double size) {
    // A path that cannot be opened gives empty bytes, which are expected to register no name. The
    // test is then marked failed, and the system font is returned so the caller can run on with a
    // usable font.
    std::ifstream in(path, std::ios::binary);
    // The parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const foundation::Data bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto name = FontRegistry::registerFont(bytes);
    if (!name) {
        ADD_FAILURE() << path << " cannot be read (scripts/install-deps)";
        return Font::system(size);
    }
    return *Font::named(*name, size);
}

const std::string kInter = "/usr/share/fonts/opentype/inter/Inter-Regular.otf";
const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kStix = "/usr/share/fonts/opentype/stix/STIXGeneral-Regular.otf";
const std::string kStixBold = "/usr/share/fonts/opentype/stix/STIXGeneral-Bold.otf";

// Glyph ids are indices into one face file, so equal ids mean the same glyph only when the faces
// are the same too; the test below checks the face as well.
std::vector<std::uint32_t> glyphIds(const TextGrapheme& g) {
    std::vector<std::uint32_t> ids;
    for (const auto& glyph : g.glyphs) ids.push_back(glyph.id);
    return ids;
}

// A grapheme the font's face has no glyph for (which would draw the face's .notdef box) is drawn from the first
// face that has it, at that face's advance; the graphemes around it keep their own face. One that no face has keeps
// the box.
TEST(TextModelTest, AGraphemeTheFaceLacksIsDrawnFromAFaceThatHasIt) {
    const double size = 48;
    const Font caption = registered(kInter, size);  // the caption face is made from Inter
    struct Case {
        const char* what;
        Font font;
        std::string grapheme;
        std::string drawnFrom;
    };
    // The struck-through sign is two code points but one grapheme, so the fallback must have
    // glyphs for both. The bold case checks that the fallback follows the font's weight.
    const Case cases[] = {
        {"a sign neither Inter nor DejaVu has", caption, "\u2AC5", kStix},
        {"the same sign struck through (two code points)", caption, "\u2AC5\u0338", kStix},
        {"a sign Inter lacks and DejaVu has", caption, "\u266B", kDejaVu},
        {"the system face", Font::system(size), "\u2AC5", kStix},
        {"the bold system face, from the bold file", Font::boldSystem(size), "\u2AC5", kStixBold},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The same five graphemes without the sign give the glyphs to compare with. Index 4 is the
        // trailing space, which the line must keep for the loop below.
        const auto own = TextModel::layout("Tide ", c.font);
        const auto layout = TextModel::layout("Tide " + c.grapheme + " Tide", c.font);
        ASSERT_EQ(layout.lines.size(), 1u);
        const auto& graphemes = layout.lines.front().graphemes;
        // Five graphemes, the sign at index 5, then five more: index i + 6 covers the space and
        // word after it.
        ASSERT_EQ(graphemes.size(), 11u);
        for (std::size_t i : {0u, 1u, 2u, 3u, 4u}) {
            EXPECT_EQ(graphemes[i].face, nullptr) << graphemes[i].text << ": the font's own face";
            EXPECT_EQ(glyphIds(graphemes[i]), glyphIds(own.lines.front().graphemes[i])) << graphemes[i].text;
            EXPECT_EQ(graphemes[i + 6].face, nullptr) << graphemes[i + 6].text;
        }

        const TextGrapheme& sign = graphemes[5];
        EXPECT_EQ(sign.text, c.grapheme);
        ASSERT_NE(sign.face, nullptr);
        const Font drawnFrom = registered(c.drawnFrom, size);
        // Compares the contents, not the pointers: the file registered here and the fallback file
        // may be separate objects holding the same bytes.
        EXPECT_TRUE(*sign.face == *fontFileFor(drawnFrom)) << "not drawn from " << c.drawnFrom;
        const auto alone = TextModel::layout(c.grapheme, drawnFrom);
        ASSERT_EQ(alone.lines.size(), 1u);
        const TextGrapheme& there = alone.lines.front().graphemes.front();
        EXPECT_EQ(glyphIds(sign), glyphIds(there));
        // The sign is shaped alone in the fallback face, so its advance must equal the one it has
        // when laid out by itself in that font.
        EXPECT_DOUBLE_EQ(sign.advance, there.advance);
        for (const auto id : glyphIds(sign)) EXPECT_NE(id, 0u) << "the .notdef box";
    }

    // A character no face has (one Unicode leaves unassigned): the caption face's own box.
    const auto unknown = TextModel::layout("\u0378", caption);
    ASSERT_EQ(unknown.lines.size(), 1u);
    const TextGrapheme& box = unknown.lines.front().graphemes.front();
    // A null face means no fallback took over, so the box comes from the caption face itself.
    EXPECT_EQ(box.face, nullptr);
    EXPECT_EQ(glyphIds(box), std::vector<std::uint32_t>{0});
}

}  // namespace
}  // namespace ui
