/*
 * Splits seconds into parts, picks playback ticks and writes zone offsets as text. The tick is
 * chosen from the split, so the rounding of the hours there decides which rule a position meets.
 * The zone text is worked out on its own from the zone's offset.
 */
#include "analytics/Core/Helpers/TimeHelpers.h"

#include <cmath>

namespace analytics {

namespace {

constexpr double kTwoTo63 = 9223372036854775808.0;

}  // namespace

std::optional<HoursMinutesSeconds> hoursMinutesAndSeconds(double v) {
    // Positive infinity stops here as well, before the cast to a 64-bit integer, which could not
    // hold it.
    if (std::isnan(v) || v >= kTwoTo63) return std::nullopt;
    const double hours = std::round(v / 3600.0);
    if (hours < -kTwoTo63) return std::nullopt;
    const double seconds = std::trunc(std::fmod(v, 60.0));
    const double minutes = std::trunc(std::fmod(v / 60.0, 60.0));
    return HoursMinutesSeconds{static_cast<std::int64_t>(hours), static_cast<std::int64_t>(minutes),
                               static_cast<std::int64_t>(seconds)};
}

std::optional<double> progressInterval(double p) {
    const auto hms = hoursMinutesAndSeconds(p);
    if (!hms) return std::nullopt;
    const auto [h, m, s] = *hms;
    // Rounded hours reach 1 at 1800 s, so 2400 s lands here and passes as 2 x 1200.
    if (h >= 1) {
        if (std::fmod(p, 1200.0) == 0.0) return std::round(p);
        return std::nullopt;
    }
    if (m >= 1 && h == 0 && s == 0) {
        // Only 20 can pass, since 40 minutes already rounds to one hour.
        if (m % 20 == 0) return std::round(p);
        if (m == 10) return 600.0;
        if (m == 5) return 300.0;
        if (m == 1) return 60.0;
        return std::nullopt;
    }
    if (h == 0 && m == 0 && s == 30) return 30.0;
    return std::nullopt;
}

std::string formatted(const foundation::TimeZone& zone) {
    const int offset = zone.secondsFromGMT();
    const float hours = static_cast<float>(offset) / 3600.0f;
    const auto wholeHours = static_cast<std::int64_t>(hours);
    // For -12600 s the hours are -3.5, which leaves -0.5 x 60 = -30; the minutes drop the sign.
    const float fraction = (hours - static_cast<float>(wholeHours)) * 60.0f;
    const auto minutes = std::llabs(static_cast<long long>(fraction));
    std::string text = wholeHours >= 1 ? "+" : "";
    text += std::to_string(wholeHours);
    text += minutes != 0 ? ":" + std::to_string(minutes) : std::string(":00");
    return text;
}

}  // namespace analytics
