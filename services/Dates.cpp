/*
 * Turns epoch seconds into UTC date strings and reads such strings back. The writers share one
 * path: utc splits the number into calendar fields and milliseconds, and format prints the fields.
 * Reading picks numbers out of fixed columns with digits and lets timegm make seconds of them. No
 * state is kept, and text in none of the accepted forms gives nullopt.
 */
#include "services/Dates.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace orvio::services::dates {

namespace {

// Floor instead of truncation keeps the milliseconds positive before 1970: -0.25 becomes second -1
// and 750 ms.
std::tm utc(double epochSeconds, int* millis) {
    double whole = std::floor(epochSeconds);
    int ms = static_cast<int>(std::lround((epochSeconds - whole) * 1000.0));
    // Rounding can reach a full second: .9996 gives 1000, which carries into the next second as
    // 000.
    if (ms >= 1000) {
        whole += 1;
        ms -= 1000;
    }
    if (millis) *millis = ms;
    std::time_t t = static_cast<std::time_t>(whole);
    std::tm tm{};
    gmtime_r(&t, &tm);
    return tm;
}

std::string format(const char* pattern, const std::tm& tm) {
    char buffer[64];
    std::size_t n = std::strftime(buffer, sizeof buffer, pattern, &tm);
    return std::string(buffer, n);
}

// Clears ok on failure and never sets it, so a run of calls can share one flag that is tested once
// at the end. The value means nothing when ok is false.
int digits(std::string_view text, std::size_t at, std::size_t count, bool& ok) {
    int value = 0;
    if (at + count > text.size()) {
        ok = false;
        return 0;
    }
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') ok = false;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

}  // namespace

std::string catalogue(double epochSeconds) {
    return format("%Y-%m-%d %H:%M:%S", utc(epochSeconds, nullptr));
}

std::string isoMillis(double epochSeconds) {
    int ms = 0;
    std::tm tm = utc(epochSeconds, &ms);
    char tail[16];  // room for any int, though ms is 0 to 999
    std::snprintf(tail, sizeof tail, ".%03dZ", ms);
    return format("%Y-%m-%dT%H:%M:%S", tm) + tail;
}

std::string rfc3339(double epochSeconds) {
    // Flooring first keeps utc from rounding .9996 up into the next second.
    return format("%Y-%m-%dT%H:%M:%SZ", utc(std::floor(epochSeconds), nullptr));
}

std::optional<double> parse(std::string_view text) {
    bool ok = true;
    if (text.size() < 19) return std::nullopt;
    std::tm tm{};
    tm.tm_year = digits(text, 0, 4, ok) - 1900;
    tm.tm_mon = digits(text, 5, 2, ok) - 1;
    tm.tm_mday = digits(text, 8, 2, ok);
    tm.tm_hour = digits(text, 11, 2, ok);
    tm.tm_min = digits(text, 14, 2, ok);
    tm.tm_sec = digits(text, 17, 2, ok);
    if (!ok || text[4] != '-' || text[7] != '-' || (text[10] != 'T' && text[10] != ' ') || text[13] != ':' ||
        text[16] != ':')
        return std::nullopt;
    double seconds = static_cast<double>(timegm(&tm));
    std::size_t at = 19;
    if (at < text.size() && text[at] == '.') {
        ++at;
        double scale = 0.1;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            seconds += (text[at] - '0') * scale;
            scale /= 10;
            ++at;
        }
    }
    // Without a zone only the form with a space is accepted, and it is read as UTC.
    if (at == text.size()) return text[10] == ' ' ? std::optional<double>(seconds) : std::nullopt;
    if (text[at] == 'Z' && at + 1 == text.size()) return seconds;
    if ((text[at] == '+' || text[at] == '-') && at + 6 == text.size() && text[at + 3] == ':') {
        int hours = digits(text, at + 1, 2, ok);
        int minutes = digits(text, at + 4, 2, ok);
        if (!ok) return std::nullopt;
        double shift = hours * 3600.0 + minutes * 60.0;
        // Local time is ahead of UTC for "+", so the shift is taken off: 09:00:00+01:00 is
        // 08:00:00Z.
        return text[at] == '+' ? seconds - shift : seconds + shift;
    }
    return std::nullopt;
}

std::optional<double> relative(std::string_view text, double now) {
    if (text.size() < 5 || text.substr(0, 4) != "{now" || text.back() != '}') return std::nullopt;
    // Drops "{now" and "}": "{now-3d}" leaves "-3d", which is now minus 3 * 86400 seconds.
    std::string_view inner = text.substr(4, text.size() - 5);
    if (inner.empty()) return now;
    if (inner[0] != '+' && inner[0] != '-') return std::nullopt;
    char unit = inner.back();
    double scale = unit == 's' ? 1 : unit == 'm' ? 60 : unit == 'h' ? 3600 : unit == 'd' ? 86400 : 0;
    // Sign, at least one digit and unit make three characters, so "{now+d}" is refused.
    if (scale == 0 || inner.size() < 3) return std::nullopt;
    double amount = 0;
    for (char c : inner.substr(1, inner.size() - 2)) {
        if (c < '0' || c > '9') return std::nullopt;
        amount = amount * 10 + (c - '0');
    }
    return inner[0] == '+' ? now + amount * scale : now - amount * scale;
}

}  // namespace orvio::services::dates
