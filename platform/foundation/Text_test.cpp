/*
 * Checks the text functions against literal expected values, most of them held in tables that a
 * loop walks row by row. Each table row is an input with its expected result, and the loops use
 * EXPECT macros with the input streamed as a label, so one wrong row is reported and the rest
 * still run. The emoji constants are shared by several tests, because one visible character made
 * of many code points tells apart counts in bytes, UTF-16 units, code points and graphemes. The
 * tests keep no state between them and can run in any order.
 */
#include "foundation/Text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace foundation::text {
namespace {

// Two regional indicators make one flag. Each lies beyond U+FFFF, so the flag is one grapheme but
// two code points, four UTF-16 units and eight bytes.
const std::string kFlagGB = "\U0001F1EC\U0001F1E7";
const std::string kFlagFR = "\U0001F1EB\U0001F1F7";
// Four emoji of two UTF-16 units each, held together by three zero-width joiners of one unit each:
// 4 * 2 + 3 = 11 units in a single grapheme.
const std::string kFamily = "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466";
const std::string kThumbsUpMedium = "\U0001F44D\U0001F3FD";
const std::string kGrinning = "\U0001F600";

TEST(Text, AppendUtf8EncodesEachLengthAndReplacesWhatHasNoForm) {
    struct Case {
        char32_t codePoint;
        std::string expected;
    };
    // The rows sit on both sides of each change of length: 0x7F/0x80, 0x7FF/0x800 and
    // 0xFFFF/0x10000, then on both edges of the surrogate range and just past 0x10FFFF. U+0000
    // needs the counted constructor, since a string built from the literal "\0" would stop at the
    // terminator and be empty.
    const Case cases[] = {
        {0x0, std::string(1, '\0')},
        {0x41, "A"},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0xE9, "\xC3\xA9"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0x20AC, "\xE2\x82\xAC"},
        {0xD7FF, "\xED\x9F\xBF"},
        {0xE000, "\xEE\x80\x80"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x1F600, "\xF0\x9F\x98\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
        // No UTF-8 form: U+FFFD.
        {0xD800, "\xEF\xBF\xBD"},
        {0xDBFF, "\xEF\xBF\xBD"},
        {0xDC00, "\xEF\xBF\xBD"},
        {0xDFFF, "\xEF\xBF\xBD"},
        {0x110000, "\xEF\xBF\xBD"},
        {0xFFFFFFFF, "\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        // Starting with a non-empty string shows that the function appends and leaves earlier
        // content alone.
        std::string out = "x";
        appendUtf8(out, c.codePoint);
        EXPECT_EQ(out, "x" + c.expected) << std::hex << static_cast<std::uint32_t>(c.codePoint);
    }
}

TEST(Text, GraphemeAndUtf16Counts) {
    struct Case {
        std::string text;
        std::size_t graphemes;
        std::size_t utf16;
    };
    // The two counts must differ where it matters: "e" with two combining marks and then "x" is 2
    // graphemes but 4 units, and CR LF is 1 grapheme of 2 units.
    const Case cases[] = {
        {"", 0, 0},
        {"abc", 3, 3},
        {kFlagGB, 1, 4},
        {kFlagGB + kFlagFR, 2, 8},
        {kFamily, 1, 11},
        {kThumbsUpMedium, 1, 4},
        {"e\u0301", 1, 2},
        {"e\u0301\u0323x", 2, 4},
        {"\r\n", 1, 2},
        {"\u1100\u1161\u11A8", 1, 3},  // Hangul syllable from jamo
        {kGrinning + "a", 2, 3},
        {"caf\u00E9", 4, 4},
        {"\xFF\xFE", 2, 2},  // ill-formed bytes count as U+FFFD each
    };
    for (const auto& c : cases) {
        EXPECT_EQ(graphemeCount(c.text), c.graphemes) << c.text;
        EXPECT_EQ(utf16Length(c.text), c.utf16) << c.text;
    }
}

TEST(Text, Utf16OffsetsAroundSurrogatePairs) {
    const std::string text = "a" + kGrinning + "b";  // bytes 1 + 4 + 1, UTF-16 units 1 + 2 + 1
    // The index is the UTF-16 offset. Offset 2 falls between the surrogates and has no byte
    // offset; offset 4 is the end of the text and still valid (byte 6), while 5 is beyond it.
    const std::optional<std::size_t> bytesFor16[] = {0, 1, std::nullopt, 5, 6, std::nullopt};
    for (std::size_t u = 0; u < std::size(bytesFor16); ++u) EXPECT_EQ(utf8Offset(text, u), bytesFor16[u]) << u;
    // The index is the byte offset. Bytes 2 to 4 lie inside the emoji's four-byte sequence, so
    // they map to nothing; byte 5, just after it, is unit 3.
    const std::optional<std::size_t> unitsFor8[] = {0, 1, std::nullopt, std::nullopt, std::nullopt, 3, 4, std::nullopt};
    for (std::size_t b = 0; b < std::size(unitsFor8); ++b) EXPECT_EQ(utf16Offset(text, b), unitsFor8[b]) << b;
}

TEST(Text, CodePointPrefixesAreByteOffsetsIntoTheTextItself) {
    struct Case {
        std::string text;
        std::vector<std::size_t> prefixBytes;  // for 0, 1, ... code points, one past the end included
    };
    // Some literals are split in two because a \x escape takes as many hex digits as follow:
    // "\x80b" would be read as one escape, as "b" is itself a hex digit.
    const Case cases[] = {
        {"a" + kGrinning + "b", {0, 1, 5, 6, 6}},
        {"a\x80"
         "b",
         {0, 1, 2, 3, 3}},  // a stray continuation byte is one
        {"\xFF"
         "b",
         {0, 1, 2, 2}},  // its well-formed copy's U+FFFD would take three bytes
        {"\xE2\x82"
         "A",
         {0, 2, 3, 3}},                  // a cut sequence is one
        {"\xC3\xA9\xC3", {0, 2, 3, 3}},  // a lead byte at the end is one
        {"", {0, 0}},
    };
    for (const auto& c : cases) {
        // Each list has an entry for zero code points and one for a count past the end, so a text
        // of n code points has n + 2 entries: "a", emoji, "b" has five entries and three code
        // points.
        EXPECT_EQ(codePointCount(c.text), c.prefixBytes.size() - 2) << c.text;
        for (std::size_t n = 0; n < c.prefixBytes.size(); ++n)
            EXPECT_EQ(codePointPrefixBytes(c.text, n), c.prefixBytes[n]) << c.text << " " << n;
    }
}

TEST(Text, ReplaceUtf16Range) {
    // The text is four UTF-16 units long, with the emoji at units 1 and 2; the ranges below are in
    // these units, not in bytes.
    const std::string text = "a" + kGrinning + "b";
    struct Case {
        std::int64_t location;
        std::int64_t length;
        const char* replacement;
        std::optional<std::string> expected;
    };
    // An empty range at 4 inserts at the end, but at 5 it is out of bounds. An empty range at 2 is
    // refused too, although it removes nothing, because the insertion would separate the
    // surrogates. Replacing the whole text by nothing gives a present, empty string, which differs
    // from an absent result.
    const Case cases[] = {
        {1, 2, "X", "aXb"},
        {0, 4, "", ""},
        {3, 1, "", "a" + kGrinning},
        {4, 0, "!", "a" + kGrinning + "b!"},
        {0, 0, "\u00E9", "\u00E9a" + kGrinning + "b"},
        {1, 1, "X", std::nullopt},  // would keep half a pair
        {2, 1, "X", std::nullopt},
        {2, 0, "", std::nullopt},
        {4, 1, "", std::nullopt},
        {5, 0, "", std::nullopt},
        {-1, 1, "", std::nullopt},
        {0, -1, "", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(replaceUtf16Range(text, c.location, c.length, c.replacement), c.expected)
            << c.location << "+" << c.length;
    }
}

TEST(Text, GraphemeSlicing) {
    const std::string text = kFlagGB + kFamily + "e\u0301" + "x";
    EXPECT_EQ(prefixGraphemes(text, 0), "");
    EXPECT_EQ(prefixGraphemes(text, 1), kFlagGB);
    EXPECT_EQ(prefixGraphemes(text, 3), kFlagGB + kFamily + "e\u0301");
    // The text has four graphemes, so asking for nine returns it whole.
    EXPECT_EQ(prefixGraphemes(text, 9), text);
    EXPECT_EQ(dropLastGrapheme(text), kFlagGB + kFamily + "e\u0301");
    EXPECT_EQ(dropLastGrapheme(kThumbsUpMedium + kThumbsUpMedium), kThumbsUpMedium);
    // The joined family goes as one unit; dropping just its last code point would leave a dangling
    // joiner.
    EXPECT_EQ(dropLastGrapheme(kFamily), "");
    EXPECT_EQ(dropLastGrapheme(""), "");
    EXPECT_EQ(dropFirstGrapheme(text), kFamily + "e\u0301x");
    EXPECT_EQ(dropFirstGrapheme("e\u0301"), "");
    EXPECT_EQ(dropFirstGrapheme(""), "");
    EXPECT_EQ(graphemes(text), (std::vector<std::string>{kFlagGB, kFamily, "e\u0301", "x"}));
    EXPECT_EQ(graphemes(""), std::vector<std::string>{});
    // The stray byte comes back as U+FFFD, so the pieces joined together can differ in bytes from
    // the input.
    EXPECT_EQ(graphemes("a\xFF"), (std::vector<std::string>{"a", "\uFFFD"}));
}

TEST(Text, FullUnicodeCaseMappingInTheRootLocale) {
    // Lower-casing depends on context: the sigma that ends the word becomes U+03C2, not the
    // ordinary U+03C3, so mapping one code point at a time would fail here.
    EXPECT_EQ(lowercased("\u00C0\u00C9\u00CE \u039F\u0394\u039F\u03A3"), "\u00E0\u00E9\u00EE \u03BF\u03B4\u03BF\u03C2");
    // Upper-casing can lengthen a text, as one letter becomes two; a result cannot be assumed to
    // have the input's length.
    EXPECT_EQ(uppercased("stra\u00DFe"), "STRASSE");
    EXPECT_EQ(uppercased("\uFB01x"), "FIX");
    EXPECT_EQ(lowercased("I"), "i");  // no Turkish dotless i
    EXPECT_EQ(uppercased("i"), "I");
    EXPECT_EQ(lowercased("ABC123-\xFF"), "abc123-\uFFFD");
}

TEST(Text, Capitalized) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // A digit can open a word and use up its first position, which is why "3rd" keeps its small
    // "r", while the apostrophe in "don't" ends a word and the "t" starts the next.
    const Case cases[] = {
        {"category/drama", "Category/Drama"},
        {"my-list", "My-List"},
        {"don't", "Don'T"},
        {"3rd", "3rd"},
        {"hELLO wORLD", "Hello World"},
        {"  two  spaces", "  Two  Spaces"},
        {"snake_case", "Snake_Case"},
        {"a1b c", "A1b C"},
        {"", ""},
        {"\u00E9lan vital", "\u00C9lan Vital"},
        {"e\u0301LAN", "E\u0301lan"},  // a combining mark stays inside the word
        {"\u01C6emal", "\u01C5emal"},  // title case, not upper case
        {"\u00DFa", "Ssa"},
        {"\u039F\u0394\u039F\u03A3", "\u039F\u03B4\u03BF\u03C2"},  // final sigma
        {"\u0663rd", "\u0663rd"},                                  // any decimal digit continues a word
    };
    for (const auto& c : cases) EXPECT_EQ(capitalized(c.text), c.expected) << c.text;
}

TEST(Text, CaseInsensitiveEqualityAndHash) {
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    };
    // Equality needs both folding and normalisation: "ß" folds to "ss", while the two spellings of
    // "é" match only through canonical equivalence. An accent still counts, so "e" and "é" differ.
    const Case cases[] = {
        {"Stra\u00DFe", "STRASSE", true}, {"caf\u00E9", "CAFE\u0301", true},
        {"\u01C5", "\u01C6", true},       {"\u03A3", "\u03C2", true},
        {"Hello", "hello", true},         {"a", "b", false},
        {"e", "\u00E9", false},           {"", "", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(caseInsensitiveEqual(c.a, c.b), c.equal) << c.a << " / " << c.b;
        // Hashes are compared for equal pairs alone, since unequal texts may collide without
        // breaking the rule.
        if (c.equal) {
            EXPECT_EQ(caseInsensitiveHash(c.a), caseInsensitiveHash(c.b)) << c.a;
        }
    }
}

TEST(Text, CharacterSetsAndTrim) {
    const auto spacesAndNewlines = CharacterSet::whitespacesAndNewlines();
    const auto spaces = CharacterSet::whitespaces();
    const auto digits = CharacterSet::decimalDigits();
    for (char32_t c : {U' ', U'\t', U'\n', U'\v', U'\f', U'\r', U'\u0085', U'\u00A0', U'\u1680', U'\u2003', U'\u2028',
                       U'\u2029', U'\u202F', U'\u3000'}) {
        EXPECT_TRUE(spacesAndNewlines.contains(c)) << static_cast<unsigned>(c);
    }
    // Zero-width space, the U+001C control and the byte order mark look like blanks but do not
    // have the White_Space property.
    for (char32_t c : {U'a', U'\u200B', U'\u001C', U'\uFEFF'}) EXPECT_FALSE(spacesAndNewlines.contains(c));
    EXPECT_TRUE(spaces.contains(U'\t') && spaces.contains(U'\u00A0') && spaces.contains(U'\u3000'));
    EXPECT_FALSE(spaces.contains(U'\n') || spaces.contains(U'\u0085') || spaces.contains(U'\u2028'));
    EXPECT_TRUE(digits.contains(U'7') && digits.contains(U'\u0663') && digits.contains(U'\uFF11'));
    // Superscript two is a number in Unicode, but of category No, not Nd.
    EXPECT_FALSE(digits.contains(U'\u00B2') || digits.contains(U'x'));
    EXPECT_TRUE(digits.inverted().contains(U'x'));

    struct Case {
        std::string text;
        // Points to the sets declared in this test, which must therefore outlive the table.
        const CharacterSet* set;
        std::string expected;
    };
    const auto slashes = CharacterSet::characters("/");
    // In the second row the trailing line feed is not in the set, so trimming stops there at once,
    // while the leading spaces still go. The last row keeps the slash between "a" and "b", as only
    // the ends are trimmed.
    const Case cases[] = {
        {"\u00A0\u3000 hi there \u0085\n", &spacesAndNewlines, "hi there"},
        {"\u00A0\u3000 hi \u0085\n", &spaces, "hi \u0085\n"},
        {"\u200B x", &spacesAndNewlines, "\u200B x"},
        {" \n\t ", &spacesAndNewlines, ""},
        {"", &spacesAndNewlines, ""},
        {"\u0661\u0662x\u0663", &digits, "x"},
        {"//a/b//", &slashes, "a/b"},
    };
    for (const auto& c : cases) EXPECT_EQ(trim(c.text, *c.set), c.expected) << c.text;
}

TEST(Text, ComponentsSplitAndReplace) {
    using V = std::vector<std::string>;
    EXPECT_EQ(components("a//b", "/"), (V{"a", "", "b"}));
    // A separator at either edge leaves an empty text beside it, so two separators give three
    // parts.
    EXPECT_EQ(components("/a/", "/"), (V{"", "a", ""}));
    EXPECT_EQ(components("", ","), (V{""}));
    EXPECT_EQ(components("a::b:c", "::"), (V{"a", "b:c"}));
    EXPECT_EQ(components("a/b", ""), (V{"a/b"}));
    EXPECT_EQ(components("a b\u00A0c\t\td", CharacterSet::whitespaces()), (V{"a", "b", "c", "", "d"}));
    EXPECT_EQ(split("a//b", "/"), (V{"a", "b"}));
    EXPECT_EQ(split("//", "/"), V{});
    EXPECT_EQ(split("", "/"), V{});

    struct Case {
        const char* text;
        const char* target;
        const char* replacement;
        const char* expected;
    };
    // Inserted text is not searched again: "xx" with "x" → "xx" gives four letters, where
    // rescanning would never end. In "aaa" the match takes the first two letters and the search
    // resumes at the third.
    const Case cases[] = {
        {"aaa", "aa", "b", "ba"},
        {"abc", "", "x", "abc"},
        {"a.b.c", ".", "", "abc"},
        {"xx", "x", "xx", "xxxx"},
        {"{{id}}/{{id}}", "{{id}}", "42", "42/42"},
        {"none", "z", "y", "none"},
    };
    for (const auto& c : cases) EXPECT_EQ(replacingOccurrences(c.text, c.target, c.replacement), c.expected) << c.text;
    EXPECT_FALSE(contains("abc", ""));
    EXPECT_TRUE(contains("abc", "bc"));
}

TEST(Text, NfcNormalisation) {
    EXPECT_EQ(nfc("e\u0301"), "\u00E9");
    // The angstrom sign is canonically equivalent to U+00C5, so composition replaces it even
    // though it was already a single code point.
    EXPECT_EQ(nfc("\u212B"), "\u00C5");  // angstrom sign
    EXPECT_EQ(nfc("\u00E9"), "\u00E9");
    EXPECT_EQ(nfc("a\xC3"), "a\uFFFD");
    EXPECT_NE(nfc("\uFB01"), "fi");  // compatibility forms stay
}

TEST(Text, ParseIntegers) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> expected;
    };
    // The smallest value has a magnitude one above the largest, so its digits cannot be read as a
    // positive Int64 and then negated. U+0663 is a decimal digit to CharacterSet but is refused
    // here, where ASCII digits alone count.
    const Case cases[] = {
        {"007", 7},
        {"-0", 0},
        {"+5", 5},
        {"-42", -42},
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
        {"9223372036854775808", std::nullopt},
        {"-9223372036854775809", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"7a", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {" 7", std::nullopt},
        {"7 ", std::nullopt},
        {"+-7", std::nullopt},
        {"1.0", std::nullopt},
        {"0x10", std::nullopt},
        {"\u0663", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parseInt64(c.text), c.expected) << c.text;

    struct UCase {
        const char* text;
        std::optional<std::uint64_t> expected;
    };
    // "-0" is refused here, although parseInt64 reads it as 0.
    const UCase unsignedCases[] = {
        {"18446744073709551615", std::numeric_limits<std::uint64_t>::max()},
        {"18446744073709551616", std::nullopt},
        {"+1", 1},
        {"-0", std::nullopt},
        {"-1", std::nullopt},
        {"", std::nullopt},
        {"12 ", std::nullopt},
    };
    for (const auto& c : unsignedCases) EXPECT_EQ(parseUInt64(c.text), c.expected) << c.text;
}

TEST(Text, ParseDouble) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* text;
        std::optional<double> expected;
    };
    // A point needs a digit on at least one side, so ".5" and "5." parse but "." does not.
    // "0x1p-2" is 1 * 2^-2 = 0.25. Values are compared exactly, so "0.1" must give the same double
    // as the literal.
    const Case cases[] = {
        {"1.5", 1.5},
        {"-2e3", -2000},
        {".5", 0.5},
        {"5.", 5},
        {"+1", 1},
        {"1E-2", 0.01},
        {"inf", inf},
        {"-Infinity", -inf},
        {"0x1p-2", 0.25},
        {"1e999", inf},
        {"-1e999", -inf},
        {"1e-999", 0.0},
        {"0.1", 0.1},
        {"1e", std::nullopt},
        {"e5", std::nullopt},
        {".", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"", std::nullopt},
        {"1,5", std::nullopt},
        {"1.5.2", std::nullopt},
        {"nan(1)", std::nullopt},
        {"0x", std::nullopt},
        {"infinit", std::nullopt},
        {"--1", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parseDouble(c.text), c.expected) << c.text;
    // NaN never equals itself, so it cannot be a row of the table above.
    const auto nan = parseDouble("NaN");
    // ASSERT ends the test here if the result is absent, before the next line dereferences it.
    ASSERT_TRUE(nan);
    EXPECT_TRUE(std::isnan(*nan));
}

TEST(Text, ScanHexInt64) {
    struct Case {
        const char* text;
        std::uint64_t expected;
    };
    // In "  \\n0x1Fzz" the blanks and the prefix are skipped, 1F is read as 31 and "z" ends the
    // scan. Overflow depends on the value, not on the number of digits: long leading zeros still
    // give 0xAB, while seventeen significant digits give the maximum.
    const Case cases[] = {
        {"ff", 255},
        {"0xFF", 255},
        {"  \n0x1Fzz", 31},
        {"\u00A0\u3000a", 10},
        {"zz", 0},
        {"", 0},
        {"0x", 0},
        {"0xg", 0},
        {"-1", 0},
        {"FFFFFFFFFFFFFFFF", std::numeric_limits<std::uint64_t>::max()},
        {"1FFFFFFFFFFFFFFFF", std::numeric_limits<std::uint64_t>::max()},
        {"00000000000000000000ab", 0xAB},
    };
    for (const auto& c : cases) EXPECT_EQ(scanHexInt64(c.text), c.expected) << c.text;
}

TEST(Text, CheckedNumericConversions) {
    constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
    struct Case {
        double x;
        std::optional<std::int64_t> expected;
    };
    // -2^63 is exactly a double and fits, but 2^63 is one past the largest Int64. Doubles are 1024
    // apart just below 2^63 and 2048 apart just beyond it, which gives the nearest neighbours used
    // here.
    const Case cases[] = {
        {2.9, 2},
        {-2.9, -2},
        {-0.5, 0},
        {-9223372036854775808.0, kMin},
        {9223372036854774784.0, 9223372036854774784},  // the largest double below 2^63
        {9223372036854775808.0, std::nullopt},
        {-9223372036854777856.0, std::nullopt},
        {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
        {std::numeric_limits<double>::infinity(), std::nullopt},
        {-std::numeric_limits<double>::infinity(), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(toInt64(c.x), c.expected) << c.x;
    EXPECT_EQ(checkedSub(5, 3), 2u);
    EXPECT_EQ(checkedSub(3, 3), 0u);
    // A plain unsigned 3 - 5 would wrap round to a huge number instead of signalling the failure.
    EXPECT_EQ(checkedSub(3, 5), std::nullopt);
    const std::vector<int> v{10, 20};
    // The result points into the vector, so it holds only while the vector lives and its storage
    // is not reallocated.
    EXPECT_EQ(*safe(v, 1), 20);
    EXPECT_EQ(safe(v, 2), nullptr);
    EXPECT_EQ(safe(v, -1), nullptr);
    EXPECT_EQ(safe(std::vector<int>{}, 0), nullptr);
}

}  // namespace
}  // namespace foundation::text
