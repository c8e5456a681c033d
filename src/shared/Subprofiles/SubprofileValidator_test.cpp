// The profile input rules: names, years of birth, channel choices, the two keystroke guards and the messages.
#include "shared/Subprofiles/SubprofileValidator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "foundation/Calendar.h"
#include "foundation/TimeZone.h"
#include "shared/Testing/AppTest.h"

namespace orvio {
namespace {

using Error = SubprofileValidateError;

// `times` counts copies, not bytes or characters: 50 copies of kFamily make 250 code points and
// 400 UTF-16 units, yet 50 characters.
std::string repeat(std::string_view piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// Five code points, eight UTF-16 units, one character.
const std::string kFamily = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";
const std::string kObject = "\xEF\xBF\xBC";  // U+FFFC

// Each row gives an input and the cleaned name it must yield, or none where the validator must
// refuse it.
TEST(SubprofileNameValidator, CleansAndCountsCharacters) {
    struct Case {
        const char* what;
        std::optional<std::string> name;
        std::optional<std::string> cleaned;  // none: generic
    };
    // The rows sit on both sides of the 50-character limit. 25 letters, one U+FFFC and 25 letters
    // are 51 characters before cleaning and 50 after, so that row passes only because the length
    // is taken after the removal.
    const Case cases[] = {
        {"absent", std::nullopt, std::nullopt},
        {"empty", "", std::nullopt},
        {"spaces and newlines", " \n\t\r ", std::nullopt},
        {"other Unicode space: no-break, line separator, NEL, ideographic", "\xC2\xA0\xE2\x80\xA8\xC2\x85\xE3\x80\x80",
         std::nullopt},
        {"only object replacement characters", kObject + kObject, std::nullopt},
        {"spaces on both ends", "  Alex \n", "Alex"},
        {"Unicode spaces on both ends", "\xE3\x80\x80Sky\xC2\x85", "Sky"},
        {"object replacement between words", "Big" + kObject + "Bird", "BigBird"},
        {"object replacement then space: trimmed before removal", kObject + " Robin", " Robin"},
        {"inner spaces stay", "Robin  Hood", "Robin  Hood"},
        {"50 characters", repeat("a", 50), repeat("a", 50)},
        {"51 characters", repeat("a", 51), std::nullopt},
        {"50 characters inside spaces", "   " + repeat("a", 50) + "\n", repeat("a", 50)},
        {"51 characters with one object replacement", repeat("a", 25) + kObject + repeat("a", 25), repeat("a", 50)},
        {"50 emoji of several code points", repeat(kFamily, 50), repeat(kFamily, 50)},
        {"51 emoji of several code points", repeat(kFamily, 51), std::nullopt},
        {"letters with combining marks count once", repeat("e\xCC\x81", 50), repeat("e\xCC\x81", 50)},
    };
    const SubprofileNameValidator validator;
    for (const auto& c : cases) {
        const auto result = validator.validate(c.name);
        // The ASSERT must come before the dereference: it leaves the test at once on a failed
        // result, whose value must not be read. The rows after a failed one are then not run.
        if (c.cleaned) {
            ASSERT_TRUE(result.has_value()) << c.what;
            EXPECT_EQ(*result, *c.cleaned) << c.what;
        } else {
            ASSERT_FALSE(result.has_value()) << c.what;
            EXPECT_EQ(result.error(), Error::generic) << c.what;
        }
    }
}

// The guard adds the characters of the text and of the replacement, subtracts the range length and
// compares with 50. Typing at the limit gives 50 + 1 - 0 = 51 and is refused; swapping 5 letters
// for 5 gives 50 + 5 - 5 = 50 and is allowed.
TEST(SubprofileNameValidator, KeystrokeGuardCountsCharactersAgainstTheUtf16Range) {
    struct Case {
        const char* what;
        std::optional<std::string> text;
        TextRange range;
        std::string replacement;
        bool allowed;
    };
    const std::string fifty = repeat("a", 50);
    // The emoji row mixes the two units on purpose: 50 characters + 8 letters - 8 UTF-16 units =
    // 50, so it is allowed although the field would then hold 57 characters. In the last row the
    // range of 10 exceeds the 2 characters there, and the result counts as 0 instead of wrapping
    // round as an unsigned number.
    const Case cases[] = {
        {"typing the 51st character", fifty, {50, 0}, "b", false},
        {"typing the 50th character", repeat("a", 49), {49, 0}, "b", true},
        {"an emoji as the 51st character", fifty, {50, 0}, kFamily, false},
        {"deleting from 50 characters", fifty, {49, 1}, "", true},
        {"replacing a selection of the same length at the limit", fifty, {10, 5}, "bcdef", true},
        {"replacing a selection with a longer text at the limit", fifty, {10, 5}, "bcdefg", false},
        {"pasting 50 characters into an absent text", std::nullopt, {0, 0}, fifty, true},
        {"pasting 51 characters into an absent text", std::nullopt, {0, 0}, fifty + "b", false},
        // The range is in UTF-16 units and the lengths in characters: replacing one emoji (8 units) frees 8.
        {"replacing one 8-unit emoji at the limit", repeat(kFamily, 50), {0, 8}, "abcdefgh", true},
        {"a range longer than the text", "ab", {0, 10}, "", true},
    };
    const SubprofileNameValidator validator;
    for (const auto& c : cases) {
        EXPECT_EQ(validator.validateCharacterLimit(c.text, c.range, c.replacement), c.allowed) << c.what;
    }
}

/// On the UTC calendar.
class SubprofileYOBValidatorTest : public testing::AppTest {
protected:
    // Set in the constructor, which GoogleTest runs before SetUp, so the zone is chosen before any
    // set-up step.
    SubprofileYOBValidatorTest() { timeZone = foundation::TimeZone::utc(); }

    /// Puts the virtual clock at the given UTC date and time.
    void setDate(std::int64_t year, int month, int day, int hour = 12, int minute = 0) {
        foundation::DateComponents components;
        components.year = year;
        components.month = month;
        components.day = day;
        components.hour = hour;
        components.minute = minute;
        const auto date = foundation::Calendar::date(components, foundation::TimeZone::utc());
        // The clock is set in nanoseconds from kStartSeconds, not from 1970, so the start is
        // subtracted first. Rounding keeps a fraction lost in the floating-point product from
        // cutting off a nanosecond.
        clock().setNanos(std::llround((date.timeIntervalSince1970() - kStartSeconds) * 1e9));
    }

    SubprofileYOBValidator validator_;
};

/// One hour east of UTC.
class SubprofileYOBValidatorEastTest : public SubprofileYOBValidatorTest {
protected:
    // The base constructor has already run and chosen UTC; this assignment replaces it with an
    // offset of 3600 seconds.
    SubprofileYOBValidatorEastTest() { timeZone = *foundation::TimeZone::fixed(3600); }
};

// With the clock in 2024 the accepted years run from 1905 (2024 - 1905 = 119) to 2024 (age 0); one
// year further on either side is a range error.
TEST_F(SubprofileYOBValidatorTest, ParsesFourCharacterYearsWithinTheAgeRange) {
    setDate(2024, 6, 15);
    struct Case {
        std::optional<std::string> yob;
        core::Result<std::int64_t, Error> expected;
    };
    // Short names for the two failures, so that each row shows which check refuses it: the text
    // itself or the age it leads to.
    const auto string = core::fail(Error::invalidYOBString);
    const auto range = core::fail(Error::invalidYOBRange);
    // A sign counts as one of the four characters, so "+201" and "-201" get past the length check
    // and the parser. They fail on age instead: 2024 - 201 = 1823 and 2024 + 201 = 2225.
    const Case cases[] = {
        {std::nullopt, string},
        {"", string},
        {"201", string},
        {"20160", string},
        {"20a6", string},
        {" 201", string},
        {"2016 ", string},
        {"\xD9\xA2\xD9\xA0\xD9\xA1\xD9\xA6", string},  // Arabic-Indic digits: four characters, not a number
        {"+201", range},                               // parses, 1823 years old
        {"-201", range},
        {"2016", 2016},
        {"2024", 2024},   // age 0
        {"2025", range},  // not born yet
        {"1905", 1905},   // age 119
        {"1904", range},  // age 120
        {"0000", range},
    };
    for (const auto& c : cases) {
        // Compares whole results, so a row fails on a wrong error kind as well as on a wrong year.
        EXPECT_EQ(validator_.validate(c.yob), c.expected) << c.yob.value_or("<absent>");
    }
}

TEST_F(SubprofileYOBValidatorTest, TheAgeFollowsTheClocksCurrentYear) {
    struct Case {
        std::int64_t currentYear;
        bool valid2016;
    };
    // The ages for 2016 are -1, 0, 119 and 120, which are the two accepted ends and the first
    // refused value beyond each.
    for (const auto& c : {Case{2015, false}, Case{2016, true}, Case{2135, true}, Case{2136, false}}) {
        // Midnight on 1 January is the first moment of the year, so the age must already have
        // changed there.
        setDate(c.currentYear, 1, 1, 0, 0);
        EXPECT_EQ(validator_.validate("2016").has_value(), c.valid2016) << c.currentYear;
    }
}

TEST_F(SubprofileYOBValidatorTest, TheYearIsTheCurrentTimeZones) {
    // In UTC the year is still 2023, so 2024 gives an age of -1 and is refused.
    setDate(2023, 12, 31, 23, 30);  // already 2024 one hour east of UTC
    EXPECT_EQ(validator_.validate("2024"), core::fail(Error::invalidYOBRange));
}

// The same instant as in the UTC test is 00:30 on 1 January 2024 in this zone, so the age is 0 and
// the year is accepted. The two tests together show that the year comes from the current zone.
TEST_F(SubprofileYOBValidatorEastTest, TheYearIsTheCurrentTimeZones) {
    setDate(2023, 12, 31, 23, 30);
    EXPECT_EQ(validator_.validate("2024"), 2024);
}

// An empty replacement is allowed before any counting. Otherwise each byte must be an ASCII digit,
// and then the length is checked: "2016" plus "1" is 5 and refused, while replacing all of "2016"
// by "1999" is 4 + 4 - 4 = 4 and allowed.
TEST(SubprofileYOBValidator, KeystrokeGuardTakesAtMostFourDigits) {
    struct Case {
        const char* what;
        std::optional<std::string> text;
        TextRange range;
        std::string replacement;
        bool allowed;
    };
    // The signs are refused here although the final check can parse them, so the guard is the
    // stricter of the two about characters.
    const Case cases[] = {
        {"first digit into an absent text", std::nullopt, {0, 0}, "2", true},
        {"fourth digit", "201", {3, 0}, "6", true},
        {"fifth digit", "2016", {4, 0}, "1", false},
        {"pasting five digits", "", {0, 0}, "20167", false},
        {"replacing all four digits", "2016", {0, 4}, "1999", true},
        {"deleting", "2016", {3, 1}, "", true},
        {"deleting beyond the limit is still a deletion", "20167", {0, 1}, "", true},
        {"a letter", "20", {2, 0}, "a", false},
        {"a minus sign", "", {0, 0}, "-", false},
        {"a plus sign", "", {0, 0}, "+", false},
        {"a space", "201", {3, 0}, " ", false},
        {"a digit outside ASCII", "201", {3, 0}, "\xD9\xA6", false},
        {"digits with a letter among them", "", {0, 0}, "20x6", false},
    };
    const SubprofileYOBValidator validator;
    for (const auto& c : cases) {
        EXPECT_EQ(validator.validateInput(c.text, c.range, c.replacement), c.allowed) << c.what;
    }
}

TEST(SubprofileChannelValidator, NeedsTheChildrensOrTheYouthChannel) {
    struct Case {
        std::optional<std::string> filter;
        bool valid;
    };
    // The channel may stand anywhere in the text, alone or among others. An absent filter is
    // treated like an empty one and names neither channel.
    const Case cases[] = {
        {"jex3", true},
        {"jex4wumbly", true},
        {"jex3,jex4wumbly", true},
        {"talvery,jex3", true},
        {"talvery", false},
        {"plus,main", false},
        {"", false},
        {std::nullopt, false},
    };
    const SubprofileValidator validator;
    for (const auto& c : cases) {
        EXPECT_EQ(validator.channel().validate(c.filter), c.valid) << c.filter.value_or("<absent>");
    }
}

TEST(SubprofileValidator, BundlesOneValidatorOfEachKind) {
    const SubprofileValidator validator;
    // Calls go through the interface, as a caller holding only the protocol type would make them.
    const SubprofileValidatorProtocol& rules = validator;
    EXPECT_EQ(rules.name().validate(" Alex "), "Alex");
    EXPECT_FALSE(rules.yob().validateInput("", {0, 0}, "x"));
    EXPECT_TRUE(rules.channel().validate("jex3"));
}

// STREQ compares the characters and not the pointers, so a change of a single byte in a message
// fails here.
TEST(SubprofileValidateErrorMessage, TextsAreExact) {
    EXPECT_STREQ(SubprofileValidateErrorMessage::invalidName,
                 "Please enter a profile name with at least ONE character");
    EXPECT_STREQ(SubprofileValidateErrorMessage::invalidYOB, "Please enter a 4 digit year of birth Eg. 2016");
    // The apostrophes are U+2019 (E2 80 99 in UTF-8), not ASCII.
    EXPECT_STREQ(SubprofileValidateErrorMessage::invalidChannelFilterForCreating,
                 "Please select at least one option to create a child\xE2\x80\x99s profile.");
    EXPECT_STREQ(SubprofileValidateErrorMessage::invalidChannelFilterForEditing,
                 "At least one selection is required for a child\xE2\x80\x99s profile");
}

}  // namespace
}  // namespace orvio
