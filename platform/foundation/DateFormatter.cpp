/*
 * Formats and parses dates by a pattern compiled into a list of tokens, which both directions walk
 * in order. compile() runs when the pattern is set; string() splits an instant into calendar
 * fields and writes one piece per token, while date() lets parseTokens() collect raw field values,
 * then checks or carries them and turns the local time into an instant. Settings and tokens live
 * in an immutable state behind a shared pointer: readers take a snapshot under the mutex and work
 * without it, and setters swap in a changed copy.
 */
#include "foundation/DateFormatter.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/Misuse.h"
#include "foundation/Ascii.h"
#include "foundation/Calendar.h"

namespace foundation {

namespace {

enum class Field { literal, year, month, day, hour24, hour12, minute, second, fraction, amPm, weekday, zone };

struct Token {
    Field field = Field::literal;
    // Length of the run of pattern letters: 4 for "yyyy". It selects the width or the style of the
    // field and stays 0 for plain literal text.
    int count = 0;
    std::string text;         // literal text
    bool fixedWidth = false;  // numeric field directly followed by another numeric field
};

constexpr std::array<const char*, 12> kMonthNames = {"January",   "February", "March",    "April",
                                                     "May",       "June",     "July",     "August",
                                                     "September", "October",  "November", "December"};
// Starts with Sunday because string() indexes it with weekday - 1, so weekday 1 has to be Sunday.
constexpr std::array<const char*, 7> kWeekdayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                      "Thursday", "Friday", "Saturday"};

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Whether the field is read and written as digits. A month counts as numeric up to "MM"; from
// "MMM" on it is a name, which ends a run of digits by itself.
bool isNumeric(const Token& t) {
    switch (t.field) {
        case Field::year:
        case Field::day:
        case Field::hour24:
        case Field::hour12:
        case Field::minute:
        case Field::second:
        case Field::fraction:
            return true;
        case Field::month:
            return t.count <= 2;
        default:
            return false;
    }
}

// Turns a pattern into tokens that own their text, so the result does not depend on the pattern
// staying alive. A run of one letter becomes one field, and neighbouring literal pieces merge: "h
// 'o''clock'" gives an hour token and the single literal " o'clock".
std::vector<Token> compile(std::string_view pattern) {
    std::vector<Token> tokens;
    auto appendLiteral = [&](std::string_view text) {
        if (tokens.empty() || tokens.back().field != Field::literal) tokens.push_back(Token{});
        tokens.back().text.append(text);
    };
    std::size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        if (c == '\'') {
            // A doubled quote outside a quoted section is one quote character. It has to be tested
            // before a section is opened, or it would read as an empty section.
            if (i + 1 < pattern.size() && pattern[i + 1] == '\'') {
                appendLiteral("'");
                i += 2;
                continue;
            }
            ++i;
            std::string quoted;
            // Runs to the closing quote or, when there is none, to the end of the pattern.
            while (i < pattern.size()) {
                if (pattern[i] == '\'') {
                    if (i + 1 < pattern.size() && pattern[i + 1] == '\'') {
                        quoted += '\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                quoted += pattern[i++];
            }
            appendLiteral(quoted);
            continue;
        }
        if (!isAsciiLetter(c)) {
            appendLiteral(pattern.substr(i, 1));
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < pattern.size() && pattern[end] == c) ++end;
        Token token;
        token.count = static_cast<int>(end - i);
        switch (c) {
            case 'y':
                token.field = Field::year;
                break;
            case 'M':
                token.field = Field::month;
                break;
            case 'd':
                token.field = Field::day;
                break;
            case 'H':
                token.field = Field::hour24;
                break;
            case 'h':
                token.field = Field::hour12;
                break;
            case 'm':
                token.field = Field::minute;
                break;
            case 's':
                token.field = Field::second;
                break;
            case 'S':
                token.field = Field::fraction;
                break;
            case 'a':
                token.field = Field::amPm;
                break;
            case 'E':
                token.field = Field::weekday;
                break;
            case 'Z':
                token.field = Field::zone;
                break;
            default:
                core::misuse("DateFormatter: unsupported pattern letter '" + std::string(1, c) + "' in \"" +
                             std::string(pattern) + "\"");
                // Should misuse() return, the run is kept as literal text, so the rest of the
                // pattern still compiles.
                token.field = Field::literal;
                token.text.assign(pattern.substr(i, end - i));
                break;
        }
        // Day, hour, minute and second fields take at most two letters; the fields named here give
        // longer runs a meaning of their own.
        if (token.field != Field::year && token.field != Field::fraction && token.field != Field::month &&
            token.field != Field::weekday && token.field != Field::zone && token.field != Field::amPm &&
            token.count > 2) {
            core::misuse("DateFormatter: pattern field too wide in \"" + std::string(pattern) + "\"");
        }
        tokens.push_back(std::move(token));
        i = end;
    }
    // Marks both neighbours when two numeric fields touch, so that each takes exactly its pattern
    // width. In "yyyyMMdd" this splits "20240315" into 2024, 03 and 15; without it the year, which
    // may take nine digits, would swallow the whole text.
    for (std::size_t k = 0; k + 1 < tokens.size(); ++k) {
        if (isNumeric(tokens[k]) && isNumeric(tokens[k + 1])) tokens[k].fixedWidth = tokens[k + 1].fixedWidth = true;
    }
    return tokens;
}

void appendNumber(std::string& out, std::int64_t value, int width) {
    char buffer[32];
    // The sign is written first, so the width counts digits alone: -5 at width 4 becomes "-0005".
    if (value < 0) {
        out += '-';
        value = -value;
    }
    std::snprintf(buffer, sizeof buffer, "%0*lld", width, static_cast<long long>(value));
    out += buffer;
}

// Writes the sign, hours and minutes; seconds of the offset are dropped. 19800 becomes "+05:30"
// with the colon and "+0530" without.
void appendOffset(std::string& out, int offsetSeconds, bool colon) {
    const int magnitude = std::abs(offsetSeconds);
    out += offsetSeconds < 0 ? '-' : '+';
    appendNumber(out, magnitude / 3600, 2);
    if (colon) out += ':';
    appendNumber(out, magnitude / 60 % 60, 2);
}

// Folds A to Z and compares other bytes exactly, so a non-ASCII letter in a custom AM or PM symbol
// has to match byte for byte.
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Reads ASCII digits at `pos`: between minDigits and maxDigits of them, as many as there are.
std::optional<std::int64_t> readDigits(std::string_view text, std::size_t& pos, int minDigits, int maxDigits,
                                       int* digitCount = nullptr) {
    std::int64_t value = 0;
    int n = 0;
    while (n < maxDigits && pos + n < text.size() && ascii::isDigit(text[pos + n])) {
        value = value * 10 + (text[pos + n] - '0');
        ++n;
    }
    // Fails before `pos` is moved, so the caller's position is unchanged when too few digits are
    // found.
    if (n < minDigits) return std::nullopt;
    pos += static_cast<std::size_t>(n);
    if (digitCount) *digitCount = n;
    return value;
}

// "+hh:mm" (colon required) or "+hhmm" (colon refused); hours 0...23 (ICU's range), minutes 0...59.
std::optional<int> readOffset(std::string_view text, std::size_t& pos, bool colon) {
    if (pos >= text.size() || (text[pos] != '+' && text[pos] != '-')) return std::nullopt;
    const int sign = text[pos] == '-' ? -1 : 1;
    // Works on a copy of the position and stores it back on success, which lets readZone try a
    // second form from the same place.
    std::size_t p = pos + 1;
    const auto hours = readDigits(text, p, 2, 2);
    if (!hours) return std::nullopt;
    if (colon) {
        if (p >= text.size() || text[p] != ':') return std::nullopt;
        ++p;
    }
    const auto minutes = readDigits(text, p, 2, 2);
    if (!minutes || *hours > 23 || *minutes > 59) return std::nullopt;
    pos = p;
    // "-0530" gives -(5 * 3600 + 30 * 60) = -19800 seconds.
    return sign * static_cast<int>(*hours * 3600 + *minutes * 60);
}

// Reads a zone as seconds east of GMT, in the form chosen by the number of Z letters. `pos` moves
// past the zone on success and stays put on failure.
std::optional<int> readZone(std::string_view text, std::size_t& pos, int count) {
    if (count == 5) {  // ISO 8601: "Z" or "±hh:mm"
        if (pos < text.size() && text[pos] == 'Z') {
            ++pos;
            return 0;
        }
        return readOffset(text, pos, true);
    }
    if (count == 4) {  // "GMT" or "GMT±hh:mm"
        if (text.substr(pos, 3) != "GMT") return std::nullopt;
        std::size_t p = pos + 3;
        // A sign after "GMT" commits to an offset: if that is malformed the zone fails, instead of
        // reading as plain GMT with text left over.
        if (p < text.size() && (text[p] == '+' || text[p] == '-')) {
            auto offset = readOffset(text, p, true);
            if (!offset) return std::nullopt;
            pos = p;
            return offset;
        }
        pos = p;
        return 0;
    }
    // "Z", "+hhmm", "-hhmm" or "+hh:mm".
    if (pos < text.size() && text[pos] == 'Z') {
        ++pos;
        return 0;
    }
    std::size_t p = pos;
    if (auto offset = readOffset(text, p, false)) {
        // "+hh:mm" also starts with two digits; only accept the basic form when no colon follows the hours.
        pos = p;
        return offset;
    }
    p = pos;
    // Second attempt, with the colon. For "+05:30" the basic form reads 05, finds ':' where
    // minutes should start and fails, so this one yields 19800.
    if (auto offset = readOffset(text, p, true)) {
        pos = p;
        return offset;
    }
    return std::nullopt;
}

// Matches one of `names` (full names, or their first three letters when `abbreviated`), ignoring ASCII case.
template <std::size_t N>
std::optional<int> readName(std::string_view text, std::size_t& pos, const std::array<const char*, N>& names,
                            bool abbreviated) {
    // Returns a zero-based index. `pos` must not exceed text.size(), since substr would throw;
    // text shorter than the name fails the size comparison instead. The three-letter forms are
    // distinct within each table, so the order of the search does not affect the result.
    for (std::size_t k = 0; k < N; ++k) {
        std::string_view name = names[k];
        if (abbreviated) name = name.substr(0, 3);
        if (equalsIgnoringAsciiCase(text.substr(pos, name.size()), name)) {
            pos += name.size();
            return static_cast<int>(k);
        }
    }
    return std::nullopt;
}

}  // namespace

// Everything a formatter is set to. Published states are const and shared between copies and
// running calls, so a change has to go through update(), which edits a fresh copy.
struct DateFormatter::State {
    std::string pattern;
    std::vector<Token> tokens;
    // Absent means the current zone, looked up at each use instead of being stored here.
    std::optional<TimeZone> zone;
    std::optional<Locale> locale;
    bool lenient = false;
    std::string am = "AM";
    std::string pm = "PM";
};

namespace {

// Raw field values as read, before any range check. The defaults stand in for fields the pattern
// lacks; the optional members record whether a field was present, because date() chooses between
// hour forms and between zones on that.
struct Parsed {
    std::int64_t year = 2000;
    std::int64_t month = 1;
    std::int64_t day = 1;
    std::optional<std::int64_t> hour24;
    std::optional<std::int64_t> hour12;
    std::optional<bool> pm;
    std::int64_t minute = 0;
    std::int64_t second = 0;
    double fraction = 0;
    std::optional<int> offset;
};

// Matches the text against the tokens from left to right without backtracking. `out` may be partly
// filled when this returns false, so the caller must discard it then.
bool parseTokens(const DateFormatter::State& state, std::string_view text, Parsed& out) {
    std::size_t pos = 0;
    for (const Token& token : state.tokens) {
        if (token.field == Field::literal) {
            if (text.substr(pos, token.text.size()) != token.text) return false;
            pos += token.text.size();
            continue;
        }
        if (token.field == Field::amPm) {
            const std::string_view rest = text.substr(pos);
            // An empty symbol is skipped, because it would match at any position and hide the
            // other one.
            if (!state.am.empty() && equalsIgnoringAsciiCase(rest.substr(0, state.am.size()), state.am)) {
                out.pm = false;
                pos += state.am.size();
            } else if (!state.pm.empty() && equalsIgnoringAsciiCase(rest.substr(0, state.pm.size()), state.pm)) {
                out.pm = true;
                pos += state.pm.size();
            } else {
                return false;
            }
            continue;
        }
        if (token.field == Field::zone) {
            const auto offset = readZone(text, pos, token.count);
            if (!offset) return false;
            out.offset = offset;
            continue;
        }
        if (token.field == Field::month && token.count >= 3) {
            const auto month = readName(text, pos, kMonthNames, token.count == 3);
            if (!month) return false;
            // readName counts from 0, while months here run from 1.
            out.month = *month + 1;
            continue;
        }
        if (token.field == Field::weekday) {
            // Checked against nothing: the date fields decide the day.
            if (!readName(text, pos, kWeekdayNames, token.count <= 3)) return false;
            continue;
        }
        // An ordinary field takes one or two digits, even for a single pattern letter, because a
        // following separator marks its end. The exceptions below need an exact width or, for a
        // longer year, allow up to nine digits.
        int minDigits = 1;
        int maxDigits = std::max(token.count, 2);
        if (token.fixedWidth || token.field == Field::fraction || (token.field == Field::year && token.count == 2)) {
            minDigits = maxDigits = token.count;
        } else if (token.field == Field::year) {
            maxDigits = std::max(token.count, 9);
        }
        const auto value = readDigits(text, pos, minDigits, maxDigits);
        if (!value) return false;
        switch (token.field) {
            case Field::year:
                // Two-digit years belong to 2000..2099, so "99" reads as 2099.
                out.year = token.count == 2 ? 2000 + *value : *value;
                break;
            case Field::month:
                out.month = *value;
                break;
            case Field::day:
                out.day = *value;
                break;
            case Field::hour24:
                out.hour24 = *value;
                break;
            case Field::hour12:
                out.hour12 = *value;
                break;
            case Field::minute:
                out.minute = *value;
                break;
            case Field::second:
                out.second = *value;
                break;
            case Field::fraction:
                // Scales by the pattern width: "250" for "SSS" is 250 / 10^3 = 0.25 seconds.
                out.fraction = static_cast<double>(*value) / std::pow(10.0, token.count);
                break;
            default:
                break;
        }
    }
    // Text left over after the last token is a failure, so "2024-03-15x" does not match
    // "yyyy-MM-dd".
    return pos == text.size();
}

}  // namespace

DateFormatter::DateFormatter() : state_(std::make_shared<const State>()) {}

// The copy shares the immutable state and gets a mutex of its own; a later setter on either
// formatter leaves the other unchanged.
DateFormatter::DateFormatter(const DateFormatter& other) : state_(other.snapshot()) {}

DateFormatter& DateFormatter::operator=(const DateFormatter& other) {
    if (this != &other) {
        // Taken before the own mutex is locked, so the two locks are not held together and a = b
        // alongside b = a cannot deadlock.
        auto state = other.snapshot();
        std::lock_guard lock(mutex_);
        state_ = std::move(state);
    }
    return *this;
}

DateFormatter::~DateFormatter() = default;

std::shared_ptr<const DateFormatter::State> DateFormatter::snapshot() const {
    std::lock_guard lock(mutex_);
    return state_;
}

template <class Change>
void DateFormatter::update(Change&& change) {
    // Held from the copy to the swap, so two setters running at once cannot lose each other's
    // change. `change` runs under this non-recursive mutex and must not call back into the
    // formatter. Running calls keep the old state alive through their snapshots.
    std::lock_guard lock(mutex_);
    auto next = std::make_shared<State>(*state_);
    change(*next);
    state_ = std::move(next);
}

std::string DateFormatter::dateFormat() const {
    return snapshot()->pattern;
}

void DateFormatter::setDateFormat(std::string pattern) {
    // Compiled before the lock is taken, and before `pattern` is moved away in the change below.
    auto tokens = compile(pattern);
    update([&](State& s) {
        s.pattern = std::move(pattern);
        s.tokens = std::move(tokens);
    });
}

TimeZone DateFormatter::timeZone() const {
    auto state = snapshot();
    return state->zone ? *state->zone : TimeZone::current();
}

void DateFormatter::setTimeZone(std::optional<TimeZone> zone) {
    update([&](State& s) { s.zone = std::move(zone); });
}

Locale DateFormatter::locale() const {
    auto state = snapshot();
    return state->locale ? *state->locale : Locale::current();
}

void DateFormatter::setLocale(std::optional<Locale> locale) {
    update([&](State& s) { s.locale = std::move(locale); });
}

bool DateFormatter::isLenient() const {
    return snapshot()->lenient;
}
void DateFormatter::setLenient(bool lenient) {
    update([&](State& s) { s.lenient = lenient; });
}

std::string DateFormatter::amSymbol() const {
    return snapshot()->am;
}
void DateFormatter::setAmSymbol(std::string symbol) {
    update([&](State& s) { s.am = std::move(symbol); });
}
std::string DateFormatter::pmSymbol() const {
    return snapshot()->pm;
}
void DateFormatter::setPmSymbol(std::string symbol) {
    update([&](State& s) { s.pm = std::move(symbol); });
}

std::string DateFormatter::string(Date date) const {
    // One snapshot serves the whole call, so a setter running meanwhile cannot mix old and new
    // settings in one result.
    const auto state = snapshot();
    const TimeZone zone = state->zone ? *state->zone : TimeZone::current();
    // Whole milliseconds, rounded down, as the formatters of the platform do: 0.9996 s shows "999".
    double seconds = date.timeIntervalSince1970();
    // NaN and infinities are shown as 1970-01-01 00:00:00 GMT, in the formatter's zone.
    if (!std::isfinite(seconds)) seconds = 0;
    const double millisDouble = std::floor(seconds * 1000.0);
    // The clamp keeps the value inside the range of int64, since converting a larger double would
    // be undefined.
    const auto totalMillis = static_cast<std::int64_t>(std::fmax(-1e18, std::fmin(1e18, millisDouble)));
    // Rounding down keeps the milliseconds in 0..999 before 1970 too: -0.5 s is -500 ms, which
    // splits into second -1 and 500 ms.
    const std::int64_t wholeSeconds = floorDiv(totalMillis, 1000);
    const auto millis = static_cast<int>(totalMillis - wholeSeconds * 1000);
    const Date whole(static_cast<double>(wholeSeconds));
    const DateComponents c = Calendar::components(whole, zone);
    const int offset = zone.secondsFromGMT(whole);

    std::string out;
    for (const Token& token : state->tokens) {
        switch (token.field) {
            case Field::literal:
                out += token.text;
                break;
            case Field::year:
                if (token.count == 2) {
                    // Keeps the result in 0..99 for negative years, where % gives a negative
                    // remainder: -1 becomes 99.
                    appendNumber(out, ((*c.year % 100) + 100) % 100, 2);
                } else {
                    appendNumber(out, *c.year, token.count);
                }
                break;
            case Field::month:
                if (token.count >= 3) {
                    const std::string_view name = kMonthNames[static_cast<std::size_t>(*c.month - 1)];
                    out += token.count == 3 ? name.substr(0, 3) : name;
                } else {
                    appendNumber(out, *c.month, token.count);
                }
                break;
            case Field::day:
                appendNumber(out, *c.day, token.count);
                break;
            case Field::hour24:
                appendNumber(out, *c.hour, token.count);
                break;
            case Field::hour12:
                // Hours 0 and 12 both show as 12, and 13 shows as 1.
                appendNumber(out, *c.hour % 12 == 0 ? 12 : *c.hour % 12, token.count);
                break;
            case Field::minute:
                appendNumber(out, *c.minute, token.count);
                break;
            case Field::second:
                appendNumber(out, *c.second, token.count);
                break;
            case Field::fraction: {
                // Room for three digits and the terminating NUL.
                char digits[4];
                std::snprintf(digits, sizeof digits, "%03d", millis);
                if (token.count <= 3) {
                    // Cuts digits off without rounding: 999 ms shows as "99" for "SS". Wider
                    // fields are filled up with zeros below.
                    out.append(digits, static_cast<std::size_t>(token.count));
                } else {
                    out.append(digits, 3);
                    out.append(static_cast<std::size_t>(token.count - 3), '0');
                }
                break;
            }
            case Field::amPm:
                out += *c.hour < 12 ? state->am : state->pm;
                break;
            case Field::weekday: {
                const std::string_view name = kWeekdayNames[static_cast<std::size_t>(*c.weekday - 1)];
                out += token.count <= 3 ? name.substr(0, 3) : name;
                break;
            }
            case Field::zone:
                if (token.count == 5) {
                    if (offset == 0) {
                        out += 'Z';
                    } else {
                        appendOffset(out, offset, true);
                    }
                } else if (token.count == 4) {
                    out += "GMT";
                    if (offset != 0) appendOffset(out, offset, true);
                } else {
                    appendOffset(out, offset, false);
                }
                break;
        }
    }
    return out;
}

std::optional<Date> DateFormatter::date(std::string_view text) const {
    if (text.empty()) return std::nullopt;  // nothing read is a failure, whatever the pattern
    const auto state = snapshot();
    Parsed p;
    if (!parseTokens(*state, text, p)) return std::nullopt;

    std::int64_t hour = 0;
    // The 24-hour field wins when the pattern has both, and the AM/PM symbol is then ignored.
    if (p.hour24) {
        hour = *p.hour24;
    } else if (p.hour12) {
        if (!state->lenient && (*p.hour12 < 1 || *p.hour12 > 12)) return std::nullopt;
        // 12 counts as 0 before the PM half is added: 12 AM gives 0, 12 PM gives 12 and 1 PM gives
        // 13. Without a symbol the hour is taken as morning.
        hour = *p.hour12 % 12 + (p.pm.value_or(false) ? 12 : 0);
    }
    if (!state->lenient) {
        // The month is checked first because daysInMonth needs a real month. The fields were read
        // as unsigned digits, so hour, minute and second need no lower bound.
        if (p.month < 1 || p.month > 12) return std::nullopt;
        if (p.day < 1 || p.day > Calendar::daysInMonth(p.year, static_cast<int>(p.month))) return std::nullopt;
        if (hour > 23 || p.minute > 59 || p.second > 59) return std::nullopt;
    }
    // Lenient values carry over: month 13 is next January, day 0 the last of the previous month, and so on.
    const std::int64_t monthIndex = p.month - 1;
    // Month 14 of 2023 has index 13, which carries one year and leaves month 13 - 12 + 1 = 2,
    // February 2024. Strict input passes through unchanged.
    const std::int64_t year = p.year + floorDiv(monthIndex, 12);
    const auto month = static_cast<int>(monthIndex - floorDiv(monthIndex, 12) * 12 + 1);
    // Counting from the first of the month lets the day overflow: February 30, 2024 is 29 days
    // after February 1, which is March 1.
    const std::int64_t days = Calendar::daysFromCivil(year, month, 1) + (p.day - 1);
    const double local =
        static_cast<double>(days) * 86400.0 + static_cast<double>(hour * 3600 + p.minute * 60 + p.second);
    double instant = 0;
    if (p.offset) {
        // An offset in the text overrides the formatter's zone. 12:00 at +02:00 is 43200 - 7200 =
        // 36000 seconds, or 10:00 GMT.
        instant = local - *p.offset;
    } else {
        const TimeZone zone = state->zone ? *state->zone : TimeZone::current();
        instant = zone.instantForLocal(local);
    }
    // The fraction is added last, so the zone lookup works on whole seconds.
    return Date(instant + p.fraction);
}

}  // namespace foundation
