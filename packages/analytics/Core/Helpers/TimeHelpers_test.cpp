/*
 * Pins the digest, the split of seconds, the playback ticks and the zone text with fixed examples.
 * The numeric tests run over tables of input and expected result and print the input when a row
 * fails. The zone tests use a fixture with a settable clock, because a named zone's offset depends
 * on the current instant.
 */
#include "analytics/Core/Helpers/TimeHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "analytics/Core/Helpers/SHA256Hash.h"
#include "testing/MainLoopTest.h"

namespace analytics {
namespace {

TEST(SHA256Hash, KnownVectorsInLowerCase) {
    EXPECT_EQ(SHA256hash(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(SHA256hash("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // These 56 bytes leave no room for the padding and length in one 64-byte block, so this vector
    // covers a digest over two blocks.
    EXPECT_EQ(SHA256hash("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // Non-ASCII text hashes its UTF-8 bytes.
    EXPECT_EQ(SHA256hash("\xC3\xA9"), "4a99557e4033c3539de2eb65472017cad5f9557f7a0625a09f1c3f6e2ba69c4c");
    EXPECT_EQ(SHA256hash("\xC3"), std::nullopt);  // not UTF-8
}

TEST(HoursMinutesSeconds, SplitsAndRounds) {
    struct Case {
        double v;
        std::int64_t h, m, s;
    };
    // 1799 and 1800 sit on either side of the rounding step: 0.4997 h gives 0 and 0.5 h gives 1,
    // while the minutes still come from the remainder. For -90 the hours round to zero and the
    // minutes and seconds keep the minus sign.
    for (const Case& c : {Case{3725, 1, 2, 5}, Case{1799, 0, 29, 59}, Case{1800, 1, 30, 0}, Case{5400, 2, 30, 0},
                          Case{-90, 0, -1, -30}, Case{0, 0, 0, 0}, Case{3600, 1, 0, 0}, Case{59.9, 0, 0, 59}}) {
        const auto r = hoursMinutesAndSeconds(c.v);
        // Ends the test on an absent result, so the dereference below never meets an empty
        // optional.
        ASSERT_TRUE(r.has_value()) << c.v;
        EXPECT_EQ(*r, (HoursMinutesSeconds{c.h, c.m, c.s})) << c.v;
    }
    const double inf = std::numeric_limits<double>::infinity();
    for (double absent : {std::nan(""), inf, -inf, 9223372036854775808.0, -1e30}) {
        EXPECT_EQ(hoursMinutesAndSeconds(absent), std::nullopt) << absent;
    }
    // The lower limit applies to the hours, not the seconds: -1e20 / 3600 is about -2.8e16, which
    // fits in 64 bits.
    EXPECT_TRUE(hoursMinutesAndSeconds(-1e20).has_value());
}

TEST(ProgressInterval, TicksOfThePlaybackPosition) {
    // Pairs of position and expected tick. 900 is a whole 15 minutes but no tick, and 3000 falls
    // under the hour rule, where 3000 mod 1200 leaves 600.
    const std::vector<std::pair<double, std::optional<double>>> cases{
        {29.9, std::nullopt}, {30, 30.0},
        {30.99, 30.0},        {31, std::nullopt},
        {60, 60.0},           {60.5, 60.0},
        {90, std::nullopt},   {300, 300.0},
        {300.7, 300.0},       {600, 600.0},
        {900, std::nullopt},  {1200.4, 1200.0},
        {1200.5, 1201.0},     {1800, std::nullopt},
        {2400, 2400.0},       {2400.3, std::nullopt},
        {3000, std::nullopt}, {3600, 3600.0},
        {4800, 4800.0},       {-30, std::nullopt},
        {0, std::nullopt},    {std::nan(""), std::nullopt}};
    for (const auto& [position, tick] : cases) EXPECT_EQ(progressInterval(position), tick) << position;
}

class TimeZoneFormatting : public ::testing_support::MainLoopTest {};

TEST_F(TimeZoneFormatting, OffsetsAsShortText) {
    for (const auto& [offset, text] : std::vector<std::pair<int, std::string>>{{36000, "+10:00"},
                                                                               {39600, "+11:00"},
                                                                               {34200, "+9:30"},
                                                                               {20700, "+5:45"},
                                                                               {45900, "+12:45"},
                                                                               {0, "0:00"},
                                                                               {-18000, "-5:00"},
                                                                               {-12600, "-3:30"}}) {
        auto zone = foundation::TimeZone::fixed(offset);
        ASSERT_TRUE(zone.has_value());
        EXPECT_EQ(formatted(*zone), text) << offset;
    }
}

TEST_F(TimeZoneFormatting, FollowsDaylightSavingAtTheCurrentInstant) {
    auto sydney = foundation::TimeZone::named("Australia/Sydney");
    ASSERT_TRUE(sydney.has_value());
    EXPECT_EQ(formatted(*sydney), "+11:00");                      // the clock starts in November (summer time)
    // The 64-bit first factor makes the whole product 64-bit; 200 days are 1.728e16 ns, far beyond
    // a 32-bit int.
    clock().setNanos(std::int64_t{200} * 86400 * 1'000'000'000);  // early June
    EXPECT_EQ(formatted(*sydney), "+10:00");
}

}  // namespace
}  // namespace analytics
