/*
 * Pins the conversion between instants and calendar fields to known values, in UTC and in named
 * zones with whole-hour and half-hour offsets. Instants are written as seconds since 1970, and
 * expected fields are built by one helper. Further tests cover building dates from overflowing or
 * nonexistent local times, the round trip through both conversions, and month lengths.
 */
#include "foundation/Calendar.h"

#include <gtest/gtest.h>

#include "foundation/Locale.h"

namespace foundation {
namespace {

// Equality of DateComponents compares the weekday and nanoseconds too, so expected values have to
// set every field.
DateComponents fields(std::int64_t y, int mo, int d, int h, int mi, int s, int ns, int weekday) {
    DateComponents c;
    c.year = y;
    c.month = mo;
    c.day = d;
    c.hour = h;
    c.minute = mi;
    c.second = s;
    c.nanosecond = ns;
    c.weekday = weekday;
    return c;
}

TEST(Calendar, ComponentsInZones) {
    const auto london = *TimeZone::named("Europe/London");
    const auto newYork = *TimeZone::named("America/New_York");
    const auto kolkata = *TimeZone::named("Asia/Kolkata");
    struct Case {
        double at;
        const TimeZone* zone;
        DateComponents expected;
    };
    const TimeZone utc = TimeZone::utc();
    // The rows at 1682936430 read 10:20:30 UTC at offsets of +1, -4 and +5:30 hours. -0.25 floors
    // to -1 with 0.75 left over, hence second 59 and 750'000'000 nanoseconds.
    const Case cases[] = {
        {0, &utc, fields(1970, 1, 1, 0, 0, 0, 0, 5)},
        {-1, &utc, fields(1969, 12, 31, 23, 59, 59, 0, 4)},
        {-0.25, &utc, fields(1969, 12, 31, 23, 59, 59, 750'000'000, 4)},
        {1682936430.5, &utc, fields(2023, 5, 1, 10, 20, 30, 500'000'000, 2)},
        {1682936430, &london, fields(2023, 5, 1, 11, 20, 30, 0, 2)},
        {1682936430, &newYork, fields(2023, 5, 1, 6, 20, 30, 0, 2)},
        {1682936430, &kolkata, fields(2023, 5, 1, 15, 50, 30, 0, 2)},
        // Early morning of a leap day in New York (06:00 UTC).
        {1709186400, &newYork, fields(2024, 2, 29, 1, 0, 0, 0, 5)},
        {-2203891200, &utc, fields(1900, 3, 1, 0, 0, 0, 0, 5)},
        {951782400, &utc, fields(2000, 2, 29, 0, 0, 0, 0, 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.at) + " in " + c.zone->identifier());
        EXPECT_EQ(Calendar::components(Date(c.at), *c.zone), c.expected);
    }
}

TEST(Calendar, YearUsesTheCalendarZoneAndTheCalendarIsGregorianWhateverTheLocale) {
    Locale::ScopedSettings settings;
    Locale::setCurrent(Locale("th_TH"));  // a Buddhist-calendar locale
    auto scope = TimeZone::overrideCurrentForTest(*TimeZone::named("America/New_York"));
    // 2024-01-01T03:00Z is still 2023 in New York.
    EXPECT_EQ(Calendar::current().year(Date(1704078000)), 2023);
    EXPECT_EQ(Calendar(TimeZone::utc()).year(Date(1704078000)), 2024);
}

TEST(Calendar, DateFromComponentsRoundTripsAndCarriesOver) {
    const auto london = *TimeZone::named("Europe/London");
    // The weekday passed is 0, outside 1...7, which does no harm because building a date ignores
    // it.
    EXPECT_EQ(Calendar::date(fields(2023, 5, 1, 11, 20, 30, 0, 0), london), Date(1682936430));

    DateComponents carry;
    carry.year = 2023;
    carry.month = 13;  // January 2024
    carry.day = 0;     // the last day of December 2023
    EXPECT_EQ(Calendar::date(carry, TimeZone::utc()), Date(1703980800));

    DateComponents gap;  // 01:30 on 26 March 2023 does not exist in London
    gap.year = 2023;
    gap.month = 3;
    gap.day = 26;
    gap.hour = 1;
    gap.minute = 30;
    // London clocks jump from 01:00 to 02:00 that night, so 01:30 is taken with the winter offset:
    // 01:30 UTC, shown locally as 02:30.
    EXPECT_EQ(Calendar::date(gap, london), Date(1679794200));

    // The fractions .5 and .125 are exact in binary, so the round trip can be compared for
    // equality without a tolerance.
    for (double at : {-86400.5, 0.0, 1e9 + 0.125, 4102444800.0}) {
        const auto c = Calendar::components(Date(at), london);
        EXPECT_EQ(Calendar::date(c, london), Date(at)) << at;
    }
}

TEST(Calendar, MonthLengths) {
    EXPECT_EQ(Calendar::daysInMonth(2024, 2), 29);
    EXPECT_EQ(Calendar::daysInMonth(2023, 2), 28);
    // Divisible by 100 but not by 400, so not a leap year; 2000 is divisible by both and is one.
    EXPECT_EQ(Calendar::daysInMonth(1900, 2), 28);
    EXPECT_EQ(Calendar::daysInMonth(2000, 2), 29);
    EXPECT_EQ(Calendar::daysInMonth(2023, 4), 30);
    EXPECT_EQ(Calendar::daysInMonth(2023, 12), 31);
    EXPECT_EQ(Calendar::daysInMonth(2023, 0), 0);
    EXPECT_EQ(Calendar::daysInMonth(2023, 13), 0);
}

}  // namespace
}  // namespace foundation
