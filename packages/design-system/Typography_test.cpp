// Typography: the font faces and their loading, the font tables (decoding, merging), styled text building with its
// two fall-back lines, and the styled label measured by the text model.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "design-system/JEXFontLoader/FontTable.h"
#include "design-system/JEXFontLoader/JEXFontLoader.h"
#include "design-system/JEXFontLoader/JEXFontName.h"
#include "design-system/JEXFontLoader/ResourceBundle.h"
#include "design-system/JEXFontLoader/VELText.h"
#include "design-system/common/View/VELTextStyledLabel.h"
#include "foundation/Console.h"
#include "json/Parse.h"
#include "testing/MainLoopTest.h"
#include "testing/TempDir.h"
#include "ui/graphics/TextModel.h"

namespace design {
namespace {

using N = VELTextStyleName;
using W = VELTextStyleName::WUMBLY;
using C = ui::ContentSizeCategory;

// Position 0 can stand for the whole text because the builders apply each attribute over the full
// range. The tests use this on text that is not empty.
ui::Attributes attributesOf(const ui::AttributedString& text) {
    return text.attributes(0);
}

// A face has two spellings, the raw name and the file name, and only the raw one parses. The
// italic with tab numbers shows why neither can be derived from the case name: its raw name
// shortens "RegularItalic" to "RegIta", and the long spelling is rejected.
TEST(JEXFontName, RawValuesArePostScriptNamesNotFileNames) {
    EXPECT_EQ(toRaw(JEXFontName::sansRegularItalic), "JEXSansNova-Italic");
    EXPECT_EQ(fontFileName(JEXFontName::tabNumbersRegularItalic), "jexsans-regularitalic-tabnumbers.otf");
    EXPECT_EQ(jexFontNameFromRaw("JEXSans-RegItaTabNumbers"), JEXFontName::tabNumbersRegularItalic);
    EXPECT_EQ(jexFontNameFromRaw("JEXSans-RegularItalicTabNumbers"), std::nullopt);
    EXPECT_EQ(jexFontNameFromRaw("jexserif-regular.otf"), std::nullopt);
    EXPECT_EQ(jexFontNameFromRaw("jexserifregular"), std::nullopt) << "case-sensitive";
}

// Lets a test lay out a bundle of its own in a temporary directory: write puts files in it by
// relative path, and bundle opens the directory as it stands.
class BundleTest : public testing_support::MainLoopTest {
protected:
    // The parent directories are made first because an output stream does not create them. The
    // stream is a temporary, so it is flushed and closed at the end of its statement and the next
    // line can read the file. Writing the same path again replaces its contents.
    void write(const std::string& relative, const std::string& text) {
        const auto path = dir.path() / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    // The returned pointer is usually dereferenced in place, as in array(*bundle(), ...), and is
    // then guaranteed to last only to the end of that statement. Results kept longer must not
    // refer back to the bundle.
    std::shared_ptr<const foundation::Bundle> bundle() { return foundation::Bundle::at(dir.path()); }
    testing_support::TempDir dir;
};

// A bundle with the shipped tables and no face files (the source tree's resources/), and no face registered yet: run
// by the test orvio_design_without_faces, whose environment points the bundle lookup there; skipped in the other
// run, where the faces ship and, once loaded, stay registered for the whole process.
class WithoutFacesTest : public BundleTest {
protected:
    // Only the presence of the variable counts, not its value. GTEST_SKIP returns from this
    // function, so the base set-up is not reached and the test body does not run.
    void SetUp() override {
        if (std::getenv("ORVIO_TEST_WITHOUT_FACES") == nullptr)
            GTEST_SKIP() << "run by orvio_design_without_faces, whose bundle has no faces";
        BundleTest::SetUp();
    }
};

// Asks for the face with no file present, with a file that is not a font, and through the scaled
// form, which uses the default bundle. None of them may print: the fall-back line belongs to
// attributedString, not to the loader.
TEST_F(WithoutFacesTest, FontLoadingWithoutTheFaceFileGivesNoneSilently) {
    foundation::console::Capture console;
    EXPECT_FALSE(JEXFontLoader::font(JEXFontName::sansBold, 20, *bundle()));
    write("Assets/Fonts/JEXSansNova-Bold.otf", "not a font");
    EXPECT_FALSE(JEXFontLoader::font(JEXFontName::sansBold, 20, *bundle()));
    EXPECT_FALSE(JEXFontLoader::scaledFont(JEXFontName::sansBold, 20));
    EXPECT_TRUE(console.lines().empty());
}

// Follows one face through a wrong file, the right file and no file at all. The face stays
// registered in the process afterwards; the other tests of this fixture ask for sans faces only,
// so a registered JEXSerifBold does not change their results.
TEST_F(WithoutFacesTest, FontLoadingRegistersTheFileOnFirstNeed) {
    // A real face whose file declares another PostScript name: registered, but it is not the face asked for.
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    ASSERT_TRUE(in) << "scripts/install-deps installs the DejaVu fonts";
    // The extra parentheses around the first iterator keep the line from being parsed as the
    // declaration of a function.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // This write also creates Assets/Fonts, which the plain stream on the next line needs. The
    // file the loader is meant to pick up is the lower-case one written there.
    write("Assets/Fonts/JEXSerifBold.otf", "");
    std::ofstream(dir.path() / "Assets/Fonts/jexserif-bold.otf", std::ios::binary) << bytes;
    // Both results matter: the file was read and registered under the name it declares, yet the
    // call gives none because JEXSerifBold is still unknown.
    EXPECT_FALSE(JEXFontLoader::font(JEXFontName::serifBold, 20, *bundle()));
    EXPECT_TRUE(ui::FontRegistry::isRegistered("DejaVuSans"));

    // The next call reads the file again: now the face the build made (in the bundle next to the executable).
    const auto shipped = std::filesystem::read_symlink("/proc/self/exe").parent_path() /
                         "resources/VELComponents_JEXFontLoader.bundle/Assets/Fonts/jexserif-bold.otf";
    ASSERT_TRUE(std::filesystem::exists(shipped)) << shipped;
    // The DejaVu copy already lies at this path, and without overwrite_existing copy_file would
    // throw.
    std::filesystem::copy_file(shipped, dir.path() / "Assets/Fonts/jexserif-bold.otf",
                               std::filesystem::copy_options::overwrite_existing);
    const auto loaded = JEXFontLoader::font(JEXFontName::serifBold, 20, *bundle());
    EXPECT_EQ(loaded, ui::Font::named("JEXSerifBold", 20));
    ASSERT_TRUE(loaded);
    // Registered for the process: another size needs no file.
    std::filesystem::remove(dir.path() / "Assets/Fonts/jexserif-bold.otf");
    // With the file gone, a font can only come from the registry. The different size shows that
    // registration covers the face and not one size of it.
    const auto again = JEXFontLoader::font(JEXFontName::serifBold, 30, *bundle());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->pointSize(), 30);
    EXPECT_EQ(again->weight(), ui::FontWeight::bold);
}

// Separates text that does not parse from JSON of the wrong shape. "[{" is malformed, whereas a
// lone object and a list with a number among its objects parse well and count as noResource, the
// same error as for a missing file.
TEST_F(BundleTest, ArrayNeedsATopLevelArrayOfObjects) {
    write("Assets/object.json", R"({"a": 1})");
    write("Assets/list.json", R"([{"a": 1}, {"b": 2}])");
    write("Assets/bad.json", "[{");
    write("Assets/mixed.json", R"([{"a": 1}, 2])");
    EXPECT_EQ(array(*bundle(), "object.json", "Assets").error(), BundleError::noResource);
    EXPECT_EQ(array(*bundle(), "list.json", "Assets")->size(), 2u);
    EXPECT_EQ(array(*bundle(), "bad.json", "Assets").error(), BundleError::malformed);
    EXPECT_EQ(array(*bundle(), "mixed.json", "Assets").error(), BundleError::noResource);
    EXPECT_EQ(array(*bundle(), "missing.json", "Assets").error(), BundleError::noResource);
    EXPECT_EQ(data(*bundle(), "list.json").error(), BundleError::noResource) << "the subdirectory counts";
}

TEST_F(BundleTest, EnvironmentDirectoryWinsOverTheMainBundle) {
    std::filesystem::create_directories(dir.path() / "Mine.bundle");
    // Shows that no other candidate holds this bundle, so the later hit can be credited to the
    // environment variable.
    EXPECT_FALSE(findResourceBundle("Mine"));
    ::setenv("PACKAGE_RESOURCE_BUNDLE_URL", dir.path().c_str(), 1);
    // The lookup must run between setting and unsetting the variable, and the assertions wait
    // until it is unset: ASSERT_TRUE leaves the test when it fails and would otherwise leave the
    // temporary directory in the environment of later tests.
    auto found = findResourceBundle("Mine");
    ::unsetenv("PACKAGE_RESOURCE_BUNDLE_URL");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->bundleURL(), dir.path() / "Mine.bundle");
    EXPECT_TRUE(findResourceBundle("VELComponents_JEXFontLoader")) << "the copy next to the executables";
}

// Wraps records, already joined with commas, in one element of a font table file. An empty string
// gives an element with an empty record list.
std::string sizeElement(const std::string& size, const std::string& records) {
    return R"({"sizeCategory": ")" + size + R"(", "fontTable": [)" + records + "]}";
}
// Gives one valid record, with extra pasted in before the closing brace, so extra must start with
// a comma. It may repeat a key: in record("body", R"(, "pointSize": 30)") the object holds
// pointSize 20 and then 30, and the tests count on the later value being read.
std::string record(const std::string& name, const std::string& extra = "") {
    return R"({"VELTextStyleName": ")" + name +
           R"(", "font": "JEXSansNova-Bold", "pointSize": 20, "lineHeight": 24.5, "systemFontType": "bold")" + extra +
           "}";
}

// One general file and one children's file hold a case for each decoding and merging rule. The
// general file has good and bad records under "large", two elements for "small", an unknown size
// and an element without records; the expectations below then take the rules one at a time.
TEST_F(BundleTest, FontTableDecodingSkipsBadRecordsAndLaterOnesWin) {
    write("Assets/FontTable.json",
          "[" +
              sizeElement("large", record("body") + "," + record("body", R"(, "pointSize": 30)") + "," +
                                       record("lead", R"(, "pointSize": "20")") + "," +
                                       record("lead", R"(, "systemFontType": "Bold")") + "," +
                                       record("lead", R"(, "font": "Helvetica")") + "," +
                                       record("bodyCard", R"(, "letterSpacing": 0)") + "," +
                                       record("bodyBold_wumbly", R"(, "pointSize": 99)")) +
              "," + sizeElement("small", record("body")) + "," + sizeElement("small", record("bodyCard")) + "," +
              sizeElement("huge", record("body")) + "," + R"({"sizeCategory": "xSmall"})" + "]");
    // Names in this file come without the suffix and are read as children's styles: "byline" ends
    // up as wumbly(byline). Its bodyBold has 20 points and meets the general file's
    // bodyBold_wumbly with 99, which makes it visible which of the two is kept.
    write("Assets/velFontTable-wumbly.json", "[" + sizeElement("large", record("bodyBold") + "," + record("byline")) +
                                                 "," + sizeElement("AX5", record("byline")) + "]");
    const auto table = FontTableGenerator::build(*bundle());
    ASSERT_TRUE(table);
    // The two are large and small. "huge" is no known size, xSmall has no fontTable, and AX5
    // occurs only in the children's file.
    EXPECT_EQ(table->size(), 2u) << "unknown sizes and elements without records are skipped";
    const auto& large = table->at(VELContentSize::large);
    EXPECT_EQ(large.at(N::body).attributes.pointSize, 30) << "the later record wins";
    // Three lead records were written, each with one bad value: a text as point size, "Bold" with
    // a capital, and a font outside the enum. One accepted record would be enough to fail this.
    EXPECT_FALSE(large.contains(N::lead)) << "records with a wrong type or unknown value are skipped";
    // A spacing of 0 and a missing spacing must stay distinct, since the text builder sets kerning
    // for the first and leaves it off for the second.
    EXPECT_EQ(large.at(N::bodyCard).attributes.letterSpacing, 0.0);
    EXPECT_EQ(large.at(N::body).attributes.letterSpacing, std::nullopt);
    EXPECT_EQ(large.at(N::body).attributes.lineHeight, 24.5);
    EXPECT_EQ(large.at(N::wumbly(W::bodyBold)).attributes.pointSize, 99) << "the general record stays";
    EXPECT_TRUE(large.contains(N::wumbly(W::byline)));
    const auto& small = table->at(VELContentSize::small);
    EXPECT_TRUE(small.contains(N::bodyCard));
    EXPECT_FALSE(small.contains(N::body)) << "a later element of the same size replaces the earlier";
    EXPECT_FALSE(table->contains(VELContentSize::AX5)) << "children's sizes the general table lacks are dropped";
}

// The two files are not equals. Without the general one there is no table, even though the
// children's file is good; with it, a children's file of the wrong shape costs only its own
// styles, so the single remaining entry is body.
TEST_F(BundleTest, WithoutTheGeneralFileThereIsNoTable) {
    write("Assets/velFontTable-wumbly.json", "[" + sizeElement("large", record("bodyBold")) + "]");
    EXPECT_FALSE(FontTableGenerator::build(*bundle()));
    write("Assets/FontTable.json", "[" + sizeElement("large", record("body")) + "]");
    write("Assets/velFontTable-wumbly.json", "{}");
    const auto table = FontTableGenerator::build(*bundle());
    ASSERT_TRUE(table);
    EXPECT_EQ(table->at(VELContentSize::large).size(), 1u) << "a malformed children's file leaves only its styles out";
}

// The bundle next to the executables, whose 17 faces the build makes: every face loads under its PostScript name,
// and the bold, black and light faces say so (the text is drawn in the face's own weight).
TEST(ShippedFaces, EveryFaceLoadsUnderItsNameAndWeight) {
    using F = JEXFontName;
    using Weight = ui::FontWeight;
    // These are the weights the loaded fonts report, which need not follow the case name:
    // sansCondensedLight is expected as regular and sansRounded as medium.
    const std::vector<std::pair<F, Weight>> faces{
        {F::sansLight, Weight::light},
        {F::sansRegular, Weight::regular},
        {F::sansRegularItalic, Weight::regular},
        {F::sansBlack, Weight::black},
        {F::sansBold, Weight::bold},
        {F::sansRounded, Weight::medium},
        {F::sansRoundedBold, Weight::bold},
        {F::sansCondensedBold, Weight::bold},
        {F::sansCondensedLight, Weight::regular},
        {F::serifRegular, Weight::regular},
        {F::serifRegularItalic, Weight::regular},
        {F::serifBold, Weight::bold},
        {F::tabNumbersBlack, Weight::black},
        {F::tabNumbersBold, Weight::bold},
        {F::tabNumbersLight, Weight::light},
        {F::tabNumbersRegular, Weight::regular},
        {F::tabNumbersRegularItalic, Weight::regular},
    };
    // Counts this list, not the enum, so a face added to the enum has to be added here by hand as
    // well.
    ASSERT_EQ(faces.size(), 17u);
    foundation::console::Capture console;
    for (const auto& [face, weight] : faces) {
        const std::string name(toRaw(face));
        const auto font = JEXFontLoader::font(face, 31);
        // Stops at the first missing face, because the checks after it dereference the font.
        ASSERT_TRUE(font) << name << " from " << fontFileName(face);
        EXPECT_EQ(font->postScriptName(), name);
        EXPECT_EQ(font->pointSize(), 31);
        EXPECT_EQ(font->weight(), weight) << name;
        EXPECT_EQ(JEXFontLoader::scaledFont(face, 31), font) << "the same face at the default content size";
    }
    EXPECT_TRUE(console.lines().empty());
}

// The shipped tables (resources/VELComponents_JEXFontLoader.bundle) and faces: the TV table's styles are drawn in
// their faces at the TV sizes, whatever the content size and the language, without a word.
class StyledTextTest : public testing_support::MainLoopTest {};

// Runs the ten rows through three categories and three language settings, 90 lookups in all, with
// one expectation per row, so neither input can have influenced the result. The numbers are
// written out rather than read from tvTextStyle, which makes a changed row fail here.
TEST_F(StyledTextTest, TVStylesUseTheirFacesAtTheTelevisionSizes) {
    struct Case {
        VELTextStyleName style;
        std::string face;
        double pointSize;
        double lineHeight;
        double kern;
    };
    const std::vector<Case> cases{
        {N::headlineXLarge, "JEXSansNova-Regular", 76, 76, 0},  // a kern of 0 is still set
        {N::headlineLarge, "JEXSansNova-Black", 57, 66, 0.2},  {N::headlineMedium, "JEXSansNova-Bold", 48, 66, 0.27},
        {N::headlineSmall, "JEXSansNova-Black", 38, 66, 0.28}, {N::bodyBold, "JEXSansNova-Bold", 29, 36.1, -0.94},
        {N::body, "JEXSansNova-Regular", 29, 36.1, -0.94},     {N::bodySmall, "JEXSansNova-Regular", 24, 36.1, -0.94},
        {N::utility, "JEXSansNova-Bold", 20, 0, 3.33},  // no line-height limit
        {N::statusLabelSmall, "JEXSansNova-Bold", 16, 16, 2},  {N::button, "JEXSansNova-Bold", 16, 16, 2},
    };
    // The reported set lasts for the whole process. Without clearing it, a fall-back already
    // reported by an earlier test would stay silent, and the empty console at the end would prove
    // nothing.
    forgetReportedFallBacks();
    foundation::console::Capture console;
    for (const Case& c : cases) {
        for (const auto category : {C::large, C::extraSmall, C::accessibilityExtraExtraExtraLarge}) {
            for (const std::optional<Language>& language :
                 {std::optional(Language::english()), std::optional(Language::nonEglish("fr")),
                  std::optional<Language>()}) {
                // Alignment and line-break mode are left to their defaults, which the last two
                // checks of the loop then pin down.
                const auto styled = attributedString("Hello", category, c.style, ui::Color::white(), language);
                ASSERT_TRUE(styled) << c.style.description();
                const ui::Attributes a = attributesOf(*styled);
                EXPECT_EQ(a.font, ui::Font::named(c.face, c.pointSize)) << c.style.description();
                EXPECT_EQ(a.kern, c.kern) << c.style.description();
                EXPECT_EQ(a.paragraphStyle->maximumLineHeight, c.lineHeight) << c.style.description();
                EXPECT_EQ(a.foregroundColor, ui::Color::white());
                EXPECT_EQ(a.paragraphStyle->alignment, ui::TextAlignment::left);
                EXPECT_EQ(a.paragraphStyle->lineBreakMode, ui::LineBreakMode::byTruncatingTail);
            }
        }
    }
    EXPECT_TRUE(console.lines().empty()) << "the faces ship: nothing falls back";
}

// The three styles cover the ways a name is printed: a headline, whose table name says "heading",
// a plain style whose two names agree, and a children's style in its longer form.
TEST_F(StyledTextTest, StylesOutsideTheTVTableFallBackToTheJsonTableOnce) {
    struct Case {
        VELTextStyleName style;
        std::string line;
    };
    const std::vector<Case> cases{
        {N::headlineXSmall, "tv style not defined for 'headlineXSmall', falling back to iOS VEL styles."},
        {N::bodyLarge, "tv style not defined for 'bodyLarge', falling back to iOS VEL styles."},
        {N::wumbly(W::byline),
         "tv style not defined for 'wumbly(VELTextStyleName.WUMBLY.byline)', falling back to iOS VEL styles."},
    };
    forgetReportedFallBacks();
    for (const Case& c : cases) {
        // A new capture for each case keeps one style's line out of the next style's count.
        foundation::console::Capture console;
        const auto styled = attributedString("Hello", C::large, c.style, ui::Color::white());
        EXPECT_EQ(console.lines(), std::vector<std::string>{c.line});
        // Said once: the next lookup of the style falls back without a word.
        EXPECT_TRUE(attributedString("Again", C::large, c.style, ui::Color::white()));
        EXPECT_EQ(console.lines().size(), 1u);
        ASSERT_TRUE(styled) << c.line;
        // The expected values come from the same record the fall-back uses, so this test follows
        // the shipped table when its numbers change.
        const auto record = velTextStyle(C::large, c.style);
        ASSERT_TRUE(record);
        const ui::Attributes a = attributesOf(*styled);
        EXPECT_EQ(a.font,
                  ui::Font::named(std::string(toRaw(record->attributes.fontName)), record->attributes.pointSize))
            << "the record's face";
        EXPECT_EQ(a.foregroundColor, ui::Color::white());
        // Both sides are optional, so for a record without letter spacing this checks that no
        // kerning was set.
        EXPECT_EQ(a.kern, record->attributes.letterSpacing);
        EXPECT_EQ(a.paragraphStyle->maximumLineHeight, record->attributes.lineHeight);
        EXPECT_EQ(a.paragraphStyle->alignment, ui::TextAlignment::left);
        EXPECT_EQ(a.paragraphStyle->lineBreakMode, ui::LineBreakMode::byTruncatingTail);
    }
}

// The styles are built by hand, so no table is needed. When the face cannot be loaded, JEXFont
// keeps the point size and takes the weight from the system font type: 21 points bold in the first
// case, 13 points regular in the second.
TEST_F(WithoutFacesTest, SystemFontStandsInForAMissingFace) {
    const VELTextStyle style{N::body, {JEXFontName::sansBold, 21, 25, SystemFontType::bold, std::nullopt}};
    EXPECT_EQ(style.JEXFont(), ui::Font::boldSystem(21));
    const VELTextStyle regular{N::body, {JEXFontName::sansBold, 13, 25, SystemFontType::regular, std::nullopt}};
    EXPECT_EQ(regular.JEXFont(), ui::Font::system(13));
}

// Here the styles do have a TV row and it is the face that fails, which gives the second kind of
// line. The double space before "with" and the ".0" after a whole size are part of the expected
// text.
TEST_F(WithoutFacesTest, TVStylesFallBackToTheJsonTableWithTheSpecifiedLines) {
    struct Case {
        VELTextStyleName style;
        std::string line;
    };
    const std::vector<Case> cases{
        {N::body, "unable to get font tv style 'sansRegular'  with size '29.0', falling back to iOS VEL styles."},
        {N::headlineLarge,
         "unable to get font tv style 'sansBlack'  with size '57.0', falling back to iOS VEL styles."},
    };
    forgetReportedFallBacks();
    for (const Case& c : cases) {
        foundation::console::Capture console;
        const auto styled = attributedString("Hello", C::large, c.style, ui::Color::white());
        EXPECT_EQ(console.lines(), std::vector<std::string>{c.line});
        EXPECT_TRUE(attributedString("Again", C::large, c.style, ui::Color::white()));
        EXPECT_EQ(console.lines().size(), 1u) << "said once";
        ASSERT_TRUE(styled) << c.line;
        const auto record = velTextStyle(C::large, c.style);
        ASSERT_TRUE(record);
        const ui::Attributes a = attributesOf(*styled);
        EXPECT_EQ(a.font, record->systemFont()) << "no face files: the record's system font";
        // The language defaults to English, so letter spacing and line height still come from the
        // record although the font had to be a system one.
        EXPECT_EQ(a.kern, record->attributes.letterSpacing);
        EXPECT_EQ(a.paragraphStyle->maximumLineHeight, record->attributes.lineHeight);
    }
    // A face is missing once, whichever style asks for it: sansRegular at another size says nothing more.
    foundation::console::Capture console;
    // bodySmall uses sansRegular at 24 points, and the first case above already reported that face
    // for body at 29.
    EXPECT_TRUE(attributedString("Small", C::large, N::bodySmall, ui::Color::white()));
    // front() is safe on an empty list here, as the message is evaluated only when the check
    // fails.
    EXPECT_TRUE(console.lines().empty()) << console.lines().front();
}

// Uses headlineXSmall throughout because the TV table lacks it; a style with a TV row would keep
// one size whatever the category. The captured lines are not checked, since whether this style was
// already reported depends on the tests that ran before.
TEST_F(StyledTextTest, JsonPathFollowsTheContentSizeAndTheLanguage) {
    foundation::console::Capture console;
    const std::vector<std::pair<C, double>> sizes{{C::extraSmall, 14},
                                                  {C::large, 17},
                                                  {C::unspecified, 17},
                                                  {C::extraExtraExtraLarge, 23},
                                                  {C::accessibilityExtraExtraExtraLarge, 53}};
    for (const auto& [category, points] : sizes) {
        const auto styled = attributedString("Hi", category, N::headlineXSmall, ui::Color::black());
        ASSERT_TRUE(styled);
        EXPECT_EQ(attributesOf(*styled).font->pointSize(), points);
        // font and attributedString look up the same record, so they must agree on the size in
        // each category.
        EXPECT_EQ(font(category, N::headlineXSmall, Language::english())->pointSize(), points);
    }
    for (const std::optional<Language>& language :
         {std::optional(Language::nonEglish("fr")), std::optional<Language>()}) {
        // Alignment and line-break mode are passed as values other than the defaults, to show that
        // they reach the paragraph style even where the line-height limit is left out.
        const auto styled = attributedString("Salut", C::large, N::headlineXSmall, ui::Color::black(), language,
                                             ui::TextAlignment::center, ui::LineBreakMode::byWordWrapping);
        ASSERT_TRUE(styled);
        const ui::Attributes a = attributesOf(*styled);
        EXPECT_EQ(a.font, ui::Font::boldSystem(17)) << "the record's system font, not its face";
        EXPECT_FALSE(a.kern) << "no kerning for other languages";
        EXPECT_FALSE(a.paragraphStyle->maximumLineHeight);
        EXPECT_EQ(a.paragraphStyle->alignment, ui::TextAlignment::center);
        EXPECT_EQ(a.paragraphStyle->lineBreakMode, ui::LineBreakMode::byWordWrapping);
    }
    // Empty text still gives a result, with attributes over a range of length 0. None is kept for
    // a style that cannot be found.
    const auto empty = attributedString("", C::large, N::body, ui::Color::black());
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->length(), 0u);
}

// Checks rows directly, including the two zeros with different meanings: a line height of 0 lifts
// the limit for utility, while a spacing of 0 for headlineXLarge is an ordinary value. The
// children's body is not the plain body, so it has no row.
TEST(TVTextStyle, TheTableSizedForTheTelevision) {
    EXPECT_EQ(tvTextStyle(N::body)->letterSpacing, -0.94);
    EXPECT_EQ(tvTextStyle(N::body)->lineHeight, 36.1);
    EXPECT_EQ(tvTextStyle(N::utility)->lineHeight, 0);
    EXPECT_EQ(tvTextStyle(N::utility)->letterSpacing, 3.33);
    EXPECT_EQ(tvTextStyle(N::headlineXLarge)->letterSpacing, 0);
    EXPECT_EQ(tvTextStyle(N::headlineXLarge)->face, JEXFontName::sansRegular);
    EXPECT_FALSE(tvTextStyle(N::headlineXSmall));
    EXPECT_FALSE(tvTextStyle(N::wumbly(W::body)));
    EXPECT_FALSE(isSupportedJEXFont(std::nullopt));
    // The answer depends on how the Language was made, not on its tag: "en-AU" built through
    // nonEglish does not count as English.
    EXPECT_FALSE(isSupportedJEXFont(Language::nonEglish("en-AU")));
    EXPECT_TRUE(isSupportedJEXFont(Language::english()));
}

class StyledLabelTest : public testing_support::MainLoopTest {
protected:
    // Each fall-back is reported once: a test that counts builds by their lines starts with none reported.
    void SetUp() override {
        MainLoopTest::SetUp();
        forgetReportedFallBacks();
    }
    // The current traits are shared by the process, so a category set in one test would otherwise
    // change the sizes in the next.
    void TearDown() override {
        ui::TraitCollection::setCurrent({});
        MainLoopTest::TearDown();
    }
    foundation::console::Capture console;  // the fall-back lines of every build
};

// Follows one label through its life: the setters only mark it stale, and reading attributedText
// builds the text and clears the mark. The console serves as a build detector, since the first
// build with this style prints one line.
TEST_F(StyledLabelTest, BuildsLazilyAndOnlyWhenAnInputIsWritten) {
    auto label = std::make_shared<VELTextStyledLabel>();
    label->setText("Hello");
    // A text alone is not enough; without a style name there is nothing to build, and the label
    // stays marked as stale.
    EXPECT_FALSE(label->attributedText());
    EXPECT_FALSE(label->attributedTextUpToDate());
    label->setVelTextStyleName(N::headlineXSmall);  // outside the TV table: the content size counts
    EXPECT_TRUE(console.lines().empty()) << "nothing is built when an input is set";
    const auto built = label->attributedText();
    ASSERT_TRUE(built);
    EXPECT_EQ(built->string(), "Hello");
    EXPECT_TRUE(label->attributedTextUpToDate());
    EXPECT_EQ(console.lines().size(), 1u);

    // The label's attributed text is derived from its inputs, so a value assigned from outside
    // leaves both the text and the earlier result as they were.
    label->setAttributedText(ui::AttributedString("ignored"));
    EXPECT_EQ(label->text(), "Hello");
    EXPECT_EQ(label->attributedText(), built);

    ui::TraitCollection traits;
    traits.preferredContentSizeCategory = C::accessibilityMedium;
    ui::TraitCollection::setCurrent(traits);
    EXPECT_EQ(label->attributedText(), built) << "a category change alone does not rebuild";
    // The text is unchanged, but the write itself marks the label stale, and that is how the new
    // category gets picked up at the next read.
    label->setText("Hello");
    EXPECT_FALSE(label->attributedTextUpToDate()) << "writing the same text makes the label stale";
    // accessibilityMedium maps to AX1, where this style has 28 points, against 17 at large.
    EXPECT_GT(attributesOf(*label->attributedText()).font->pointSize(), attributesOf(*built).font->pointSize());

    label->setTextColor(ui::Color::white());
    EXPECT_FALSE(label->attributedTextUpToDate());
    EXPECT_EQ(attributesOf(*label->attributedText()).foregroundColor, ui::Color::white());
    // headlineXSmall takes the JSON path, where the language matters; a style with a TV row would
    // keep its line-height limit.
    label->setLanguage(Language::nonEglish("fr"));
    EXPECT_FALSE(attributesOf(*label->attributedText()).paragraphStyle->maximumLineHeight);

    // Removing the text takes the result away too, although the style name is still set.
    label->setText(std::nullopt);
    EXPECT_FALSE(label->attributedText());
}

// Compares the label's width with two measurements made outside it, one of its styled text and one
// of the plain text in the expected face. Each case needs the traits set before the build, and a
// new label avoids carrying over text built for the previous category.
TEST_F(StyledLabelTest, SizesPerContentSizeCategoryThroughTheTextModel) {
    struct Case {
        C category;
        double pointSize;  // headlineXSmall of the shipped table at that size, in its face
    };
    const std::vector<Case> cases{{C::extraSmall, 14},
                                  {C::medium, 16},
                                  {C::large, 17},
                                  {C::extraLarge, 19},
                                  {C::accessibilityMedium, 28},
                                  {C::accessibilityExtraExtraExtraLarge, 53}};
    for (const Case& c : cases) {
        ui::TraitCollection traits;
        traits.preferredContentSizeCategory = c.category;
        ui::TraitCollection::setCurrent(traits);
        auto label = std::make_shared<VELTextStyledLabel>();
        label->setText("Play all");
        label->setVelTextStyleName(N::headlineXSmall);
        // Nothing has read attributedText yet, so the measurement itself has to trigger the build;
        // the next check confirms that it did.
        const ui::Size size = label->intrinsicContentSize();  // measures the stale label's styled text
        EXPECT_TRUE(label->attributedTextUpToDate());
        const auto expected = ui::TextModel::size(*label->attributedText(), ui::Font::system(17));
        EXPECT_EQ(size.width, expected.width);
        EXPECT_EQ(attributesOf(*label->attributedText()).font, ui::Font::named("JEXSansNova-Bold", c.pointSize));
        const auto face = ui::Font::named("JEXSansNova-Bold", c.pointSize);
        ASSERT_TRUE(face);
        // Measured from the bare string, so kerning added by the label would show up as a
        // different width.
        EXPECT_DOUBLE_EQ(size.width, ui::TextModel::size("Play all", *face).width)
            << "measured in its face at its size, no kern for this style";
    }
}

// attrString is a separate form from attributedText: it goes to the JSON table even for the first
// lookup of a style and wraps by words instead of truncating. The empty console shows this,
// because bodyCard has no TV row and the other form would have printed a line.
TEST_F(StyledLabelTest, AttrStringUsesTheJsonTableWithWordWrapping) {
    auto label = std::make_shared<VELTextStyledLabel>();
    label->setText("Description");
    EXPECT_EQ(label->attrString(), ui::AttributedString()) << "no style name: empty, nothing built";
    label->setVelTextStyleName(N::bodyCard);
    // Set to show that it has no effect here: the paragraph style below carries no alignment at
    // all.
    label->setTextAlignment(ui::TextAlignment::center);
    const auto styled = label->attrString();
    EXPECT_EQ(styled.string(), "Description");
    const ui::Attributes a = attributesOf(styled);
    EXPECT_EQ(a.font, ui::Font::named("JEXSansNova-Regular", 15));
    EXPECT_EQ(a.paragraphStyle->lineBreakMode, ui::LineBreakMode::byWordWrapping);
    EXPECT_EQ(a.paragraphStyle->maximumLineHeight, 20);
    EXPECT_FALSE(a.paragraphStyle->alignment) << "no alignment on this form";
    EXPECT_TRUE(console.lines().empty()) << "the JSON form prints nothing";

    // This form takes category, style, colour and language as arguments and only the text from the
    // label, so the bodyCard set above does not matter. The children's quote style also checks
    // that such a name is found in the shipped tables.
    EXPECT_EQ(label->attrStr(C::large, N::wumbly(W::quote), ui::Color::black(), Language::english()).string(),
              "Description");
}

}  // namespace
}  // namespace design
