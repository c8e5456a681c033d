// The string helpers: digits only, one leading slash, truncation by characters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shared/Utilities/StringExtensions.h"

namespace orvio {
namespace {

// A sign, a point, an inner space and a trailing letter each survive the trimming of digits, so
// those texts are not numeric.
TEST(StringExtensions, IsNumericAcceptsEveryUnicodeDigitOnly) {
    const std::vector<std::pair<std::string, bool>> cases{
        {"0123456789", true}, {"", true},     {"-12", false},         {"1.5", false},
        {"1 2", false},       {"12a", false}, {"\u0661\u0662", true},  // Arabic-Indic digits
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(isNumeric(text), expected) << text;
}

// The "//a" case tells removing one slash from stripping them all.
TEST(StringExtensions, DropLeadingSlashRemovesOnlyOne) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"/", ""}, {"//a", "/a"}, {"home", "home"}, {"", ""}, {"/show/1", "show/1"}};
    for (const auto& [text, expected] : cases) EXPECT_EQ(dropLeadingSlash(text), expected) << text;
}

// The flag is two code points and eight bytes in UTF-8, so counting either would cut "Zoë🇦🇺xyz" in
// the wrong place; by characters, the limit of 4 keeps the flag whole.
TEST(StringExtensions, TruncCountsCharactersNotBytes) {
    struct Case {
        std::string text;
        long long length;
        std::string trailing;
        std::string expected;
    };
    // "Profile" has exactly 7 characters and stays whole, while "Profiles" has 8 and is cut. The
    // empty text is not longer than 0, so it gets no trailing text.
    const std::vector<Case> cases{
        {"Profile", 7, "...", "Profile"},
        {"Profiles", 7, "...", "Profile..."},
        {"Anything", 0, "...", "..."},
        {"", 0, "...", ""},
        {"Zoë🇦🇺xyz", 4, "...", "Zoë🇦🇺..."},  // a flag is one character
        {"Name", -3, "…", "…"},              // a negative length counts as 0
        {"", -3, "...", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(trunc(c.text, c.length, c.trailing), c.expected) << c.text;
}

}  // namespace
}  // namespace orvio
