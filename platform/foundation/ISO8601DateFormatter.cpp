/*
 * Writes and reads date-times in one fixed layout, with or without fractional seconds. string
 * hands the work to a DateFormatter set up for the call, while date walks the text with a position
 * that readFixed and expect advance. The options and zone are guarded by a mutex and read through
 * getters that return copies. The zone matters only for writing, since parsed text must carry its
 * own offset.
 */
#include "foundation/ISO8601DateFormatter.h"

#include <cmath>

#include "foundation/Ascii.h"
#include "foundation/Calendar.h"
#include "foundation/DateFormatter.h"

namespace foundation {

namespace {

// Needs exactly the given number of digits. The position moves only on success, but value may hold
// a partial number after a failure, so callers must give up then.
bool readFixed(std::string_view text, std::size_t& pos, int digits, int& value) {
    if (pos + static_cast<std::size_t>(digits) > text.size()) return false;
    value = 0;
    for (int i = 0; i < digits; ++i) {
        const char c = text[pos + static_cast<std::size_t>(i)];
        if (!ascii::isDigit(c)) return false;
        value = value * 10 + (c - '0');
    }
    pos += static_cast<std::size_t>(digits);
    return true;
}

bool expect(std::string_view text, std::size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

}  // namespace

ISO8601DateFormatter::ISO8601DateFormatter() : zone_(TimeZone::utc()) {}

ISO8601DateFormatter::ISO8601DateFormatter(Options options) : options_(options), zone_(TimeZone::utc()) {}

// The mutex itself is not copied. The zone starts as UTC and is assigned in the body, because the
// other object may be read only once its lock is held.
ISO8601DateFormatter::ISO8601DateFormatter(const ISO8601DateFormatter& other) : zone_(TimeZone::utc()) {
    std::lock_guard lock(other.mutex_);
    options_ = other.options_;
    zone_ = other.zone_;
}

ISO8601DateFormatter& ISO8601DateFormatter::operator=(const ISO8601DateFormatter& other) {
    // Without this test, self-assignment would lock the same mutex twice.
    if (this == &other) return *this;
    // Taking both locks together avoids a deadlock when two threads assign a = b and b = a at
    // once.
    std::scoped_lock lock(mutex_, other.mutex_);
    options_ = other.options_;
    zone_ = other.zone_;
    return *this;
}

ISO8601DateFormatter::Options ISO8601DateFormatter::formatOptions() const {
    std::lock_guard lock(mutex_);
    return options_;
}

void ISO8601DateFormatter::setFormatOptions(Options options) {
    std::lock_guard lock(mutex_);
    options_ = options;
}

TimeZone ISO8601DateFormatter::timeZone() const {
    std::lock_guard lock(mutex_);
    return zone_;
}

void ISO8601DateFormatter::setTimeZone(TimeZone zone) {
    std::lock_guard lock(mutex_);
    zone_ = std::move(zone);
}

std::string ISO8601DateFormatter::string(Date date) const {
    DateFormatter formatter;
    formatter.setTimeZone(timeZone());
    // A fixed locale keeps the output independent of the current one.
    formatter.setLocale(Locale::enUSPOSIX());
    formatter.setDateFormat(contains(formatOptions(), Options::withFractionalSeconds) ? "yyyy-MM-dd'T'HH:mm:ss.SSSZZZZZ"
                                                                                      : "yyyy-MM-dd'T'HH:mm:ssZZZZZ");
    return formatter.string(date);
}

std::optional<Date> ISO8601DateFormatter::date(std::string_view text) const {
    const bool fractional = contains(formatOptions(), Options::withFractionalSeconds);
    std::size_t pos = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!readFixed(text, pos, 4, year) || !expect(text, pos, '-') || !readFixed(text, pos, 2, month) ||
        !expect(text, pos, '-') || !readFixed(text, pos, 2, day) || !expect(text, pos, 'T') ||
        !readFixed(text, pos, 2, hour) || !expect(text, pos, ':') || !readFixed(text, pos, 2, minute) ||
        !expect(text, pos, ':') || !readFixed(text, pos, 2, second)) {
        return std::nullopt;
    }
    double fraction = 0;
    // The option must match the text: with it a '.' and at least one digit are required, and
    // without it a '.' fails at the offset step.
    if (fractional) {
        if (!expect(text, pos, '.')) return std::nullopt;
        double scale = 0.1;
        int digits = 0;
        // ".25" adds 2 × 0.1 and 5 × 0.01. A tenth digit is left unread, so the offset step
        // rejects the text.
        while (pos < text.size() && ascii::isDigit(text[pos]) && digits < 9) {
            fraction += (text[pos] - '0') * scale;
            scale /= 10;
            ++pos;
            ++digits;
        }
        if (digits == 0) return std::nullopt;
    }
    int offset = 0;
    if (pos < text.size() && text[pos] == 'Z') {
        ++pos;
    } else if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        const int sign = text[pos] == '-' ? -1 : 1;
        ++pos;
        int offsetHours = 0, offsetMinutes = 0;
        if (!readFixed(text, pos, 2, offsetHours) || !expect(text, pos, ':') ||
            !readFixed(text, pos, 2, offsetMinutes) || offsetHours > 23 || offsetMinutes > 59) {
            return std::nullopt;
        }
        // "+02:00" gives 7200 and "-05:30" gives -19800.
        offset = sign * (offsetHours * 3600 + offsetMinutes * 60);
    } else {
        return std::nullopt;
    }
    if (pos != text.size()) return std::nullopt;
    // The month is tested first, so daysInMonth receives 1 to 12 only. Hour 24 and second 60 are
    // refused.
    if (month < 1 || month > 12 || day < 1 || day > Calendar::daysInMonth(year, month) || hour > 23 || minute > 59 ||
        second > 59) {
        return std::nullopt;
    }
    // Counts seconds as if the clock time were UTC; subtracting the offset then turns 12:00+02:00
    // into 10:00 UTC.
    const double local =
        static_cast<double>(Calendar::daysFromCivil(year, month, day)) * 86400.0 + hour * 3600 + minute * 60 + second;
    return Date(local - offset + fraction);
}

}  // namespace foundation
