#pragma once
// Time helpers of the analytics package: splitting seconds into hours, minutes and seconds, the progress tick a
// playback position falls on, and a zone's current offset as short text.
#include <cstdint>
#include <optional>
#include <string>

#include "foundation/TimeZone.h"

namespace analytics {

struct HoursMinutesSeconds {
    std::int64_t Hours = 0;
    std::int64_t Minutes = 0;
    std::int64_t Seconds = 0;
    friend bool operator==(const HoursMinutesSeconds&, const HoursMinutesSeconds&) = default;
};

/// Seconds and minutes are truncated remainders carrying the sign of the value; hours are the value / 3600
/// rounded half away from zero (1800 s gives 1 h 30 min). Absent for NaN, for values of 2^63 or more, and when
/// the rounded hours fall below -2^63 (negative infinity included).
std::optional<HoursMinutesSeconds> hoursMinutesAndSeconds(double seconds);

/// The progress tick of a playback position: 30 s, 1, 5, 10 and 20 minutes (any position within the first
/// second of a tick), then from 1800 s on only exact multiples of 1200 s. Absent otherwise, for every negative
/// position and NaN.
std::optional<double> progressInterval(double position);

/// The zone's offset from GMT now, as "+10:00", "+9:30", "0:00", "-5:00" or "-3:30".
std::string formatted(const foundation::TimeZone& zone);

}  // namespace analytics
