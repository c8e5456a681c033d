/*
 * Converts between instants and Gregorian calendar fields in a time zone by way of whole-day
 * counts from 1970-01-01. Reading a date adds the zone's offset, splits the local seconds into
 * days and time of day, and turns the days into year, month and day. Building one runs the other
 * way and leaves the zone to map local time to an instant. Both directions rely on floorDiv, so
 * that days before 1970 work like later ones.
 */
#include "foundation/Calendar.h"

#include <cmath>

namespace foundation {

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    // C++ division truncates toward zero, so an inexact quotient of operands with different signs
    // is one too high: -1 / 86400 gives 0, corrected here to -1.
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

namespace {

struct Civil {
    std::int64_t year;
    int month;
    int day;
};

// Howard Hinnant's civil-from-days over eras of 400 years.
Civil civilFromDays(std::int64_t days) {
    // Moves the origin to 0000-03-01, so that a leap day falls at the end of its year. Day 0
    // becomes 719468: era 4, day 135080 of it, year 369, day 306, mp 10, which is 1 January 1970.
    days += 719468;
    const std::int64_t era = floorDiv(days, 146097);
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t mp = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    return {year, month, day};
}

// Dates beyond about ±290 million years cannot be represented in nanoseconds of int64 arithmetic below;
// clamp far outside anything a calendar is asked about.
constexpr double kLimitSeconds = 1e15;

}  // namespace

Calendar::Calendar(TimeZone zone) : zone_(std::move(zone)) {}

Calendar Calendar::current() {
    return Calendar(TimeZone::current());
}

bool Calendar::isLeapYear(std::int64_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int Calendar::daysInMonth(std::int64_t year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

std::int64_t Calendar::daysFromCivil(std::int64_t year, int month, int day) {
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = floorDiv(year, 400);
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t monthIndex = month > 2 ? month - 3 : month + 9;
    // The month term counts the days before the month in a year that starts in March: 0 for March,
    // 31 for April, 61 for May.
    const std::int64_t dayOfYear = (153 * monthIndex + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

DateComponents Calendar::components(Date date, const TimeZone& zone) {
    double seconds = date.timeIntervalSince1970();
    // Without this the clamp would turn NaN into a date at the limit, since fmin and fmax ignore a
    // NaN operand.
    if (!std::isfinite(seconds)) seconds = 0;
    seconds = std::fmax(-kLimitSeconds, std::fmin(kLimitSeconds, seconds));
    const double whole = std::floor(seconds);
    int nanos = static_cast<int>(std::llround((seconds - whole) * 1e9));
    std::int64_t local = static_cast<std::int64_t>(whole) + zone.secondsFromGMT(Date(whole));
    // Rounding can reach a full second: a fraction of 0.9999999999 becomes 1'000'000'000 and is
    // carried into local.
    if (nanos >= 1'000'000'000) {
        nanos -= 1'000'000'000;
        local += 1;
    }
    const std::int64_t days = floorDiv(local, 86400);
    const auto secondOfDay = static_cast<int>(local - days * 86400);
    const Civil civil = civilFromDays(days);
    DateComponents out;
    out.year = civil.year;
    out.month = civil.month;
    out.day = civil.day;
    out.hour = secondOfDay / 3600;
    out.minute = secondOfDay / 60 % 60;
    out.second = secondOfDay % 60;
    out.nanosecond = nanos;
    // 1970-01-01 was a Thursday (weekday 5).
    out.weekday = static_cast<int>((days + 4) - floorDiv(days + 4, 7) * 7) + 1;
    return out;
}

Date Calendar::date(const DateComponents& c, const TimeZone& zone) {
    std::int64_t year = c.year.value_or(1);
    std::int64_t month0 = c.month.value_or(1) - 1;
    // Month 13 gives month0 12, which adds a year and leaves 0, January; month 0 gives -1, which
    // takes a year off and leaves 11, December.
    year += floorDiv(month0, 12);
    month0 -= floorDiv(month0, 12) * 12;
    // Counts to the first of the month and then adds the day, so day 0 or 32 runs into the
    // neighbouring month.
    const std::int64_t days =
        daysFromCivil(year, static_cast<int>(month0) + 1, 1) + (static_cast<std::int64_t>(c.day.value_or(1)) - 1);
    const double local = static_cast<double>(days) * 86400.0 + static_cast<double>(c.hour.value_or(0)) * 3600.0 +
                         static_cast<double>(c.minute.value_or(0)) * 60.0 + static_cast<double>(c.second.value_or(0));
    return Date(zone.instantForLocal(local) + static_cast<double>(c.nanosecond.value_or(0)) / 1e9);
}

}  // namespace foundation
