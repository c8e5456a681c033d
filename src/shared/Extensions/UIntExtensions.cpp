/*
 * Turns whole seconds into clock, worded and accessible texts, and reads an unsigned number from
 * optional text. The three formatters share one split into hours, minutes and seconds and differ
 * in which parts they show and how they word them.
 */
#include "shared/Extensions/UIntExtensions.h"

#include <cstdio>
#include <vector>

#include "foundation/Text.h"

namespace orvio {

namespace {

struct Time {
    std::uint64_t hours;
    std::uint64_t minutes;
    std::uint64_t seconds;
};

Time extractTime(std::uint64_t seconds) {
    // The minutes are wrapped at 60 but the hours are not: 3725 gives 1 hour, 62 % 60 = 2 minutes
    // and 5 seconds.
    return Time{seconds / 3600, (seconds / 60) % 60, seconds % 60};
}

std::string twoDigits(std::uint64_t value) {
    // The largest 64-bit value has 20 digits, so the buffer holds any input with its terminator.
    char text[24];
    std::snprintf(text, sizeof text, "%02llu", static_cast<unsigned long long>(value));
    return text;
}

std::string counted(std::uint64_t count, const char* singular, const char* plural) {
    return std::to_string(count) + " " + (count == 1 ? singular : plural);
}

}  // namespace

std::optional<std::uint64_t> uintFromText(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    return foundation::text::parseUInt64(*text);
}

std::string formatVideoTime(std::uint64_t seconds) {
    const Time t = extractTime(seconds);
    std::string clock = twoDigits(t.minutes) + ":" + twoDigits(t.seconds);
    if (t.hours == 0) return clock;
    return std::to_string(t.hours) + ":" + clock;
}

std::string formatVideoCurrentTime(std::uint64_t seconds) {
    const Time t = extractTime(seconds);
    std::string text;
    if (t.hours != 0) text += std::to_string(t.hours) + " hours, ";
    // Minutes appear even when zero and seconds are dropped: 59 gives "0 minutes", 3600 gives "1
    // hours, 0 minutes".
    text += std::to_string(t.minutes) + " minutes";
    return text;
}

std::string formatVideoTrackPositionAccessible(std::uint64_t seconds) {
    const Time t = extractTime(seconds);
    std::vector<std::string> parts;
    if (t.hours != 0) parts.push_back(counted(t.hours, "hour", "hours"));
    if (t.minutes != 0) parts.push_back(counted(t.minutes, "minute", "minutes"));
    if (t.seconds != 0) parts.push_back(counted(t.seconds, "second", "seconds"));
    std::string text;
    for (const std::string& part : parts) {
        if (!text.empty()) text += ' ';
        text += part;
    }
    return text;
}

}  // namespace orvio
