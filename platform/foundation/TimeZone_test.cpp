/*
 * Checks zone offsets, identifiers and local-time resolution against the 2023 clock changes in
 * London and New York. Expected values are written relative to four transition instants, so each
 * row shows how far it lies from a change. Most tests build their zones by name or offset and do
 * not depend on the host's zone. The last two cover shared state: the replaceable current zone and
 * the clock that supplies "now".
 */
#include "foundation/TimeZone.h"

#include <gtest/gtest.h>

#include "testing/MainLoopTest.h"

namespace foundation {
namespace {

// 2023 transitions: London 01:00 UTC on 26 March and 29 October; New York 07:00 UTC on 12 March and 06:00 UTC
// on 5 November.
constexpr double kLondonSpring = 1679792400;
constexpr double kLondonAutumn = 1698541200;
constexpr double kNewYorkSpring = 1678604400;
constexpr double kNewYorkAutumn = 1699164000;

// Each transition is probed one second before and exactly at the instant, which pins the change to
// the second. Kolkata adds an offset that is not a whole hour (19800 = 5.5 * 3600).
TEST(TimeZone, OffsetsFollowDaylightSavingChanges) {
    struct Case {
        const char* zone;
        double at;
        int offset;
        bool dst;
    };
    const Case cases[] = {
        {"Europe/London", kLondonSpring - 1, 0, false},
        {"Europe/London", kLondonSpring, 3600, true},
        {"Europe/London", kLondonAutumn - 1, 3600, true},
        {"Europe/London", kLondonAutumn, 0, false},
        {"America/New_York", kNewYorkSpring - 1, -5 * 3600, false},
        {"America/New_York", kNewYorkSpring, -4 * 3600, true},
        {"America/New_York", kNewYorkAutumn - 1, -4 * 3600, true},
        {"America/New_York", kNewYorkAutumn, -5 * 3600, false},
        {"Asia/Kolkata", kLondonSpring, 19800, false},
        {"UTC", kLondonSpring, 0, false},
        {"GMT", kNewYorkSpring, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " at " + std::to_string(c.at));
        const auto zone = TimeZone::named(c.zone);
        // Stops the test here, since the lines below dereference the optional.
        ASSERT_TRUE(zone);
        EXPECT_EQ(zone->secondsFromGMT(Date(c.at)), c.offset);
        EXPECT_EQ(zone->isDaylightSavingTime(Date(c.at)), c.dst);
    }
}

TEST(TimeZone, NamedZonesKeepTheirIdentifierAndUnknownNamesGiveNone) {
    EXPECT_EQ(TimeZone::named("Europe/London")->identifier(), "Europe/London");
    EXPECT_EQ(TimeZone::named("UTC")->identifier(), "UTC");
    EXPECT_EQ(TimeZone::named("GMT")->identifier(), "GMT");
    // The empty string is turned away before ICU is asked; "Etc/Unknown" is the identifier of
    // ICU's own placeholder zone and must not pass as a real one.
    for (const char* bad : {"", "Mars/Olympus_Mons", "Europe/Londres", "Etc/Unknown"}) {
        EXPECT_FALSE(TimeZone::named(bad)) << bad;
    }
}

TEST(TimeZone, FixedOffsetsAreConstantAndBounded) {
    struct Case {
        int seconds;
        const char* identifier;
    };
    for (const Case& c : {Case{0, "GMT"}, Case{3600, "GMT+0100"}, Case{-12600, "GMT-0330"}, Case{18 * 3600, "GMT+1800"},
                          Case{5430, "GMT+013030"}}) {
        const auto zone = TimeZone::fixed(c.seconds);
        ASSERT_TRUE(zone) << c.seconds;
        EXPECT_EQ(zone->identifier(), c.identifier);
        // Probing both London transition instants shows that no daylight-saving rule leaks into a
        // fixed zone.
        EXPECT_EQ(zone->secondsFromGMT(Date(kLondonSpring)), c.seconds);
        EXPECT_EQ(zone->secondsFromGMT(Date(kLondonAutumn)), c.seconds);
    }
    // One second past the limit on either side; 18 hours itself is accepted in the loop above, so
    // the bound is inclusive.
    EXPECT_FALSE(TimeZone::fixed(18 * 3600 + 1));
    EXPECT_FALSE(TimeZone::fixed(-18 * 3600 - 1));
    EXPECT_EQ(TimeZone::utc().identifier(), "GMT");
    EXPECT_EQ(TimeZone::utc(), *TimeZone::fixed(0));
}

TEST(TimeZone, LocalTimesInGapsResolveForwardAndInOverlapsToTheEarlierInstant) {
    // The cases keep pointers to these zones, so they have to be named locals that outlive the
    // table.
    const auto london = *TimeZone::named("Europe/London");
    const auto newYork = *TimeZone::named("America/New_York");
    // Local seconds are wall-clock readings expressed on a UTC time line.
    struct Case {
        const TimeZone* zone;
        double local;
        double instant;
    };
    const Case cases[] = {
        // London 01:30 on 26 March does not exist: it resolves to 02:30 BST (01:30 UTC).
        {&london, kLondonSpring + 1800, kLondonSpring + 1800},
        // London 01:30 on 29 October happens twice: the BST reading (00:30 UTC) wins.
        {&london, kLondonAutumn + 1800, kLondonAutumn - 1800},
        // Ordinary readings either side.
        {&london, kLondonSpring - 1800, kLondonSpring - 1800},
        {&london, kLondonAutumn + 3600 + 1800, kLondonAutumn + 3600 + 1800},
        // New York 02:30 on 12 March does not exist: 03:30 EDT (07:30 UTC).
        {&newYork, kNewYorkSpring - 5 * 3600 + 1800, kNewYorkSpring + 1800},
        // New York 01:30 on 5 November happens twice: EDT (05:30 UTC) wins.
        {&newYork, kNewYorkAutumn - 5 * 3600 + 1800, kNewYorkAutumn - 1800},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone->identifier() + " local " + std::to_string(c.local));
        // Exact comparison of doubles works because these are whole seconds. For New York's
        // repeated 01:30, the local value is kNewYorkAutumn - 16200; removing the EDT offset of
        // -14400 adds 14400 and leaves kNewYorkAutumn - 1800.
        EXPECT_EQ(c.zone->instantForLocal(c.local), c.instant);
    }
}

TEST(TimeZone, CurrentCanBeReplacedForTheLengthOfAScope) {
    const auto before = TimeZone::current();
    {
        // The handle must stay in a named variable: the override lasts only as long as it does,
        // and a discarded temporary would end it before the checks.
        auto scope = TimeZone::overrideCurrentForTest(*TimeZone::named("Asia/Tokyo"));
        EXPECT_EQ(TimeZone::current().identifier(), "Asia/Tokyo");
        EXPECT_EQ(TimeZone::current().secondsFromGMT(Date(0)), 9 * 3600);
    }
    // Compares identifiers, so it holds whichever zone the host has.
    EXPECT_EQ(TimeZone::current(), before);
}

class TimeZoneNowTest : public testing_support::MainLoopTest {};

// Asks the same zone object twice with the clock moved in between, so an offset remembered from
// the first call would fail the second check.
TEST_F(TimeZoneNowTest, OffsetWithoutADateReadsTheClock) {
    const auto newYork = *TimeZone::named("America/New_York");
    EXPECT_EQ(newYork.secondsFromGMT(), -5 * 3600);  // the clock starts in November 2023
    advance(180 * 86400.0);                          // May 2024
    EXPECT_EQ(newYork.secondsFromGMT(), -4 * 3600);
}

}  // namespace
}  // namespace foundation
