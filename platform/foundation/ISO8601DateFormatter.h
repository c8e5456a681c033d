#pragma once
// Internet date-times (RFC 3339): "2023-05-01T10:20:30Z", "2023-05-01T12:20:30+02:00", optionally with
// fractional seconds. Formats in its zone (GMT unless set, written "Z"). Safe for concurrent use.
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/Date.h"
#include "foundation/TimeZone.h"

namespace foundation {

class ISO8601DateFormatter {
public:
    enum class Options : unsigned {
        withInternetDateTime = 1u << 0,
        /// Writes milliseconds (".SSS"); parsing then requires a fraction of 1 to 9 digits.
        withFractionalSeconds = 1u << 1,
    };

    ISO8601DateFormatter();
    explicit ISO8601DateFormatter(Options options);
    ISO8601DateFormatter(const ISO8601DateFormatter& other);
    ISO8601DateFormatter& operator=(const ISO8601DateFormatter& other);

    Options formatOptions() const;
    void setFormatOptions(Options options);
    TimeZone timeZone() const;
    void setTimeZone(TimeZone zone);

    std::string string(Date date) const;
    /// "yyyy-MM-ddTHH:mm:ss" then, with fractional seconds, "." and 1...9 digits (required), then "Z" or
    /// "±hh:mm". Without the fractional option a fraction gives none; impossible dates give none.
    std::optional<Date> date(std::string_view text) const;

private:
    mutable std::mutex mutex_;
    Options options_ = Options::withInternetDateTime;
    TimeZone zone_;
};

constexpr ISO8601DateFormatter::Options operator|(ISO8601DateFormatter::Options a, ISO8601DateFormatter::Options b) {
    return static_cast<ISO8601DateFormatter::Options>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool contains(ISO8601DateFormatter::Options set, ISO8601DateFormatter::Options option) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(option)) != 0;
}

}  // namespace foundation
