#pragma once
// The calendar: always the (proleptic) Gregorian calendar, whatever the device locale says.
#include <cstdint>
#include <optional>

#include "foundation/Date.h"
#include "foundation/TimeZone.h"

namespace foundation {

/// Calendar fields. Fields a caller leaves absent take their smallest value when a date is built.
struct DateComponents {
    std::optional<std::int64_t> year;
    std::optional<int> month;       // 1...12
    std::optional<int> day;         // 1...31
    std::optional<int> hour;        // 0...23
    std::optional<int> minute;      // 0...59
    std::optional<int> second;      // 0...59
    std::optional<int> nanosecond;  // 0...999'999'999
    std::optional<int> weekday;     // 1 = Sunday ... 7 = Saturday (read only: ignored when building a date)

    friend bool operator==(const DateComponents&, const DateComponents&) = default;
};

class Calendar {
public:
    /// The Gregorian calendar in `zone`.
    explicit Calendar(TimeZone zone);
    /// The Gregorian calendar in the current time zone (read at this call).
    static Calendar current();

    const TimeZone& timeZone() const { return zone_; }
    void setTimeZone(TimeZone zone) { zone_ = std::move(zone); }

    /// Every field of `date` in `zone`. A date that is not finite reads as 1970-01-01T00:00:00Z.
    static DateComponents components(Date date, const TimeZone& zone);
    DateComponents components(Date date) const { return components(date, zone_); }
    std::int64_t year(Date date) const { return *components(date).year; }

    /// The date of the given fields in `zone`. Out-of-range fields carry over as Foundation's lenient
    /// calendar does (month 13 is January of the next year, day 0 the last day of the previous month). A local
    /// time in a daylight-saving gap resolves forward, a repeated one to the earlier instant.
    static Date date(const DateComponents& components, const TimeZone& zone);
    Date date(const DateComponents& components) const { return date(components, zone_); }

    static bool isLeapYear(std::int64_t year);
    /// 28...31; 0 for a month outside 1...12.
    static int daysInMonth(std::int64_t year, int month);
    /// Days from 1970-01-01 to the given civil date (month and day within range).
    static std::int64_t daysFromCivil(std::int64_t year, int month, int day);

private:
    TimeZone zone_;
};

/// `a / b` rounded toward negative infinity (`b` is never 0).
std::int64_t floorDiv(std::int64_t a, std::int64_t b);

}  // namespace foundation
