/*
 * Compares formatting results with literal texts, mostly in tables of cases, and checks that
 * misuses end the process with the expected message. The locale tests name their locale, so the
 * machine's current one does not matter.
 */
#include "foundation/Format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace foundation::text {
namespace {

TEST(Format, PrintfConversions) {
    const std::string owned = "owned";
    // Holds the finished text, since format() runs while the table is being built. The arguments,
    // which FormatArg refers to by view, need to live no longer than that.
    struct Case {
        std::string actual;
        const char* expected;
    };
    // The rows follow the branches of formatArgs: 5000000000 is too wide for int, 0x1AB under "hh"
    // keeps its low byte, and 12.5 and 13.5 show ties going to the even neighbour in both
    // directions.
    const Case cases[] = {
        {format("%d", 42), "42"},
        {format("%02d:%02d", 7, 5), "07:05"},
        {format("%d", std::int64_t{5'000'000'000}), "5000000000"},
        {format("%02X", 10), "0A"},
        {format("%02X", 255u), "FF"},
        {format("%X", -1), "FFFFFFFF"},
        {format("%02hhx", 0x1AB), "ab"},
        {format("%02hhx", -1), "ff"},
        {format("%f", 1.5), "1.500000"},
        {format("%lf", 2.25), "2.250000"},
        {format("%.0f", 12.5), "12"},
        {format("%.0f", 13.5), "14"},
        {format("%.0f", 0.5), "0"},
        {format("%.2f", 1.005), "1.00"},  // 1.005 is just below the half
        {format("%.1f", 7), "7.0"},
        {format("%@ has %d items", "list", 3), "list has 3 items"},
        {format("%@/%@", owned, std::string_view("view")), "owned/view"},
        {format("%2$@ %1$@", "world", "hello"), "hello world"},
        {format("100%%"), "100%"},
        {format("%5s|%-5s|", "ab", "cd"), "   ab|cd   |"},
        {format("%lld", std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
        {format("%llu", std::numeric_limits<std::uint64_t>::max()), "18446744073709551615"},
        {format("%u", 3000000000u), "3000000000"},
        {format("%e", 12345.678), "1.234568e+04"},
        {format("%c", 0x20AC), "\u20AC"},
        // No UTF-8 form: a surrogate, a value beyond Unicode, a negative one.
        {format("%c", 0xD800), "\uFFFD"},
        {format("%c", 0x110000), "\uFFFD"},
        {format("%c", -1), "\uFFFD"},
        {format("no conversions"), "no conversions"},
    };
    // EXPECT_EQ does not stop the test, so one run reports each row that fails.
    for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected);
}

// EXPECT_DEATH runs the statement in a child process and searches its error output for the text.
// "%k" is given an argument because the count is checked before the conversion character.
TEST(FormatDeathTest, MismatchedArgumentsAreMisuses) {
    EXPECT_DEATH(format("%d %d", 1), "too few arguments");
    EXPECT_DEATH(format("%d", "text"), "does not suit");
    EXPECT_DEATH(format("%@", 1.5), "does not suit");
    EXPECT_DEATH(format("%k", 1), "unsupported conversion");
}

TEST(Format, SwiftDescriptionOfDoubles) {
    struct Case {
        double value;
        const char* expected;
    };
    // Neighbouring rows sit on either side of the switch to exponent form: 9007199254740992 and
    // 9007199254740994 at the top, 0.0001 and 0.00001 at the bottom. The -0.0 row works because
    // texts are compared; as numbers, 0.0 and -0.0 are equal.
    const Case cases[] = {
        {30, "30.0"},
        {0.1, "0.1"},
        {-2.5, "-2.5"},
        {0, "0.0"},
        {-0.0, "-0.0"},
        {1.0 / 3, "0.3333333333333333"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1e20, "1e+20"},
        {1e16, "1e+16"},
        {1e15, "1000000000000000.0"},
        {9007199254740992.0, "9007199254740992.0"},
        {9007199254740994.0, "9.007199254740994e+15"},
        {123456789.125, "123456789.125"},
        {0.0001, "0.0001"},
        {0.00012, "0.00012"},
        {0.00001, "1e-05"},
        {1.5e-7, "1.5e-07"},
        {5e-324, "5e-324"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {-1e100, "-1e+100"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
    };
    for (const auto& c : cases) EXPECT_EQ(swiftDescription(c.value), c.expected) << c.expected;
    // The f suffix selects the float overload. Widened to double first, 0.1f would print as
    // 0.10000000149011612.
    EXPECT_EQ(swiftDescription(0.1f), "0.1");
    EXPECT_EQ(swiftDescription(16777216.0f), "16777216.0");
    EXPECT_EQ(swiftDescription(1e8f), "1e+08");
    EXPECT_EQ(swiftDescription(0.75f), "0.75");
}

TEST(Format, LocaleNumbers) {
    const Locale enUS("en_US");
    EXPECT_EQ(formatInteger(1234567, enUS), "1,234,567");
    EXPECT_EQ(formatInteger(-1000, enUS), "-1,000");
    EXPECT_EQ(formatInteger(999, enUS), "999");
    EXPECT_EQ(formatInteger(1234567, Locale("de_DE")), "1.234.567");
    // The default style allows no fraction digits, so .891 rounds the last digit up from 7 to 8.
    EXPECT_EQ(formatDecimal(1234567.891, {}, enUS), "1,234,568");
    EXPECT_EQ(formatDecimal(2.5, {}, enUS), "2");  // halves to even
    EXPECT_EQ(formatDecimal(1234.5, {.minimumFractionDigits = 2, .maximumFractionDigits = 2}, enUS), "1,234.50");
    EXPECT_EQ(formatDecimal(0.125, {.minimumFractionDigits = 0, .maximumFractionDigits = 3}, enUS), "0.125");
    EXPECT_EQ(formatDecimal(1234.5, {.maximumFractionDigits = 1, .usesGroupingSeparator = false}, enUS), "1234.5");
    // French groups digits with U+202F, a narrow no-break space, so this expectation rests on
    // ICU's locale data.
    EXPECT_EQ(formatDecimal(1234.5, {.maximumFractionDigits = 1}, Locale("fr_FR")), "1\u202F234,5");
}

}  // namespace
}  // namespace foundation::text
