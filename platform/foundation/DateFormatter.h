#pragma once
// Fixed-pattern date formatting and parsing. Pattern letters: y (yyyy, yy), M (MM, M; MMM and MMMM English
// month names), d, H, h, m, s (one or two letters), S (fraction digits: SSS is milliseconds), a (am/pm symbol),
// E (EEE and EEEE English weekday names), Z (Z: "+hhmm"; ZZZZ: "GMT+hh:mm"; ZZZZZ: "Z" or "+hh:mm"); text in
// single quotes is literal, '' is a quote, and any other non-letter is literal.
//
// Parsing consumes the whole text. Numeric fields take ASCII digits only: two-letter fields accept one or two
// digits (exactly the pattern width in a run of numeric fields without separators), "S" fields exactly the
// pattern width. Without isLenient, an impossible date (February 30, hour 25, minute 60) gives none; lenient
// parsing carries such values over. Fields missing from the pattern read as 2000-01-01 00:00:00. Without a zone
// in the text the formatter's zone applies: a local time skipped by a daylight-saving change resolves forward,
// a repeated one to the earlier instant. Safe for concurrent use, including setters.
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/Date.h"
#include "foundation/Locale.h"
#include "foundation/TimeZone.h"

namespace foundation {

class DateFormatter {
public:
    DateFormatter();
    DateFormatter(const DateFormatter& other);
    DateFormatter& operator=(const DateFormatter& other);
    ~DateFormatter();

    std::string dateFormat() const;
    /// An unsupported pattern letter is a programming error (reported as a misuse).
    void setDateFormat(std::string pattern);

    /// The zone set, else the current zone (read at each use).
    TimeZone timeZone() const;
    void setTimeZone(std::optional<TimeZone> zone);

    /// The locale set, else the current locale. Recorded: names and symbols are English whatever it says.
    Locale locale() const;
    void setLocale(std::optional<Locale> locale);

    bool isLenient() const;
    void setLenient(bool lenient);

    /// "AM" and "PM" unless set.
    std::string amSymbol() const;
    void setAmSymbol(std::string symbol);
    std::string pmSymbol() const;
    void setPmSymbol(std::string symbol);

    std::string string(Date date) const;
    std::optional<Date> date(std::string_view text) const;

    struct State;

private:
    std::shared_ptr<const State> snapshot() const;
    template <class Change>
    void update(Change&& change);

    mutable std::mutex mutex_;
    std::shared_ptr<const State> state_;
};

}  // namespace foundation
