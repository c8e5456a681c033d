/*
 * Checks ISO8601DateFormatter in both directions: tables of texts are parsed and compared with
 * Unix seconds, then known instants are formatted. A row without an expected number must fail to
 * parse. The first two tests use opposite settings of the fractional option, so ".123" is refused
 * in one and required in the other; the last sets a zone and reads its own output back.
 */
#include "foundation/ISO8601DateFormatter.h"

#include <gtest/gtest.h>

namespace foundation {
namespace {

constexpr double kAt = 1682936430;  // 2023-05-01T10:20:30Z
using Options = ISO8601DateFormatter::Options;

TEST(ISO8601DateFormatter, DefaultOptionsParseInternetDateTimesWithoutFractions) {
    const ISO8601DateFormatter f;
    struct Case {
        const char* text;
        std::optional<double> expected;
    };
    // The first three rows are one instant: 12:20:30 less 2 h and 04:50:30 plus 5 h 30 min both
    // give 10:20:30 UTC.
    const Case cases[] = {
        {"2023-05-01T10:20:30Z", kAt},
        {"2023-05-01T12:20:30+02:00", kAt},
        {"2023-05-01T04:50:30-05:30", kAt},
        {"2024-02-29T00:00:00Z", 1709164800},
        {"2023-05-01T10:20:30.123Z", std::nullopt},  // a fraction gives none
        {"2023-05-01T10:20:30", std::nullopt},
        {"2023-05-01T10:20:30+0200", std::nullopt},
        {"2023-05-01T10:20:30+02", std::nullopt},
        {"2023-05-01t10:20:30Z", std::nullopt},
        {"2023-05-01T10:20:30z", std::nullopt},
        {"2023-05-01 10:20:30Z", std::nullopt},
        {"2023-5-01T10:20:30Z", std::nullopt},
        {"2023-02-29T10:20:30Z", std::nullopt},
        {"2023-05-01T24:00:00Z", std::nullopt},
        {"2023-05-01T10:20:60Z", std::nullopt},
        {"2023-05-01T10:20:30+24:00", std::nullopt},
        {"2023-05-01T10:20:30Z ", std::nullopt},
        {"2023-05-01", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto parsed = f.date(c.text);
        if (c.expected) {
            ASSERT_TRUE(parsed) << c.text;
            EXPECT_EQ(parsed->timeIntervalSince1970(), *c.expected) << c.text;
        } else {
            EXPECT_FALSE(parsed) << c.text;
        }
    }
    // Without the fractional option the 0.75 s is cut off, not rounded up to 31.
    EXPECT_EQ(f.string(Date(kAt + 0.75)), "2023-05-01T10:20:30Z");
}

TEST(ISO8601DateFormatter, FractionalSecondsOption) {
    const ISO8601DateFormatter f(Options::withInternetDateTime | Options::withFractionalSeconds);
    struct Case {
        const char* text;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {"2023-05-01T10:20:30.123Z", kAt + 0.123},
        {"2023-05-01T10:20:30.5+00:00", kAt + 0.5},
        {"2023-05-01T12:20:30.123456789+02:00", kAt + 0.123456789},
        {"2023-05-01T10:20:30Z", std::nullopt},  // the option makes the fraction required
        {"2023-05-01T10:20:30.Z", std::nullopt},
        {"2023-05-01T10:20:30.1234567891Z", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto parsed = f.date(c.text);
        if (c.expected) {
            ASSERT_TRUE(parsed) << c.text;
            // A double near 1.7e9 moves in steps of about 2.4e-7, so nine fraction digits cannot
            // come back exactly; 1e-6 allows a few steps.
            EXPECT_NEAR(parsed->timeIntervalSince1970(), *c.expected, 1e-6) << c.text;
        } else {
            EXPECT_FALSE(parsed) << c.text;
        }
    }
    EXPECT_EQ(f.string(Date(kAt + 0.25)), "2023-05-01T10:20:30.250Z");
}

TEST(ISO8601DateFormatter, FormatsInItsZone) {
    ISO8601DateFormatter f;
    // New York is on daylight time on this date, four hours behind UTC, so 10:20:30 becomes
    // 06:20:30.
    f.setTimeZone(*TimeZone::named("America/New_York"));
    EXPECT_EQ(f.string(Date(kAt)), "2023-05-01T06:20:30-04:00");
    // The written offset fixes the instant, and a whole second loses nothing in the default
    // format.
    const auto back = f.date(f.string(Date(kAt)));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, Date(kAt));
}

}  // namespace
}  // namespace foundation
