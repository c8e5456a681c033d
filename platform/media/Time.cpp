/*
 * Converts between seconds, rational times and nanoseconds, and compares times. Comparisons
 * cross-multiply the rationals exactly, while range ends and containment work on rounded
 * nanoseconds, where smaller differences vanish. Invalid and indefinite times are settled by their
 * flags before any arithmetic reads their values.
 */
#include "media/Time.h"

#include <cmath>
#include <limits>

namespace media {
namespace {

// Wide enough for a 64-bit value times a 32-bit timescale, which can overflow std::int64_t.
__extension__ using Wide = __int128;

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// value/timescale in nanoseconds, rounded to the nearest, saturating.
std::int64_t toNanos(std::int64_t value, std::int32_t timescale) {
    if (timescale == Time::kNanosecondTimescale) return value;
    const long double nanos = static_cast<long double>(value) * 1e9L / static_cast<long double>(timescale);
    // Checked before rounding, since std::llroundl has no defined result for a value outside its
    // range.
    if (nanos >= static_cast<long double>(kMax)) return kMax;
    if (nanos <= static_cast<long double>(kMin)) return kMin;
    return static_cast<std::int64_t>(std::llroundl(nanos));
}

}  // namespace

Time Time::seconds(double seconds, std::int32_t timescale) {
    if (!std::isfinite(seconds) || timescale <= 0) return Time();
    const long double scaled = static_cast<long double>(seconds) * static_cast<long double>(timescale);
    // Out of range gives the invalid time here, where toNanos saturates instead.
    if (scaled >= static_cast<long double>(kMax) || scaled <= static_cast<long double>(kMin)) return Time();
    return Time(static_cast<std::int64_t>(std::llroundl(scaled)), timescale);
}

double Time::seconds() const {
    if (!valid_ || indefinite_) return std::numeric_limits<double>::quiet_NaN();
    return static_cast<double>(value_) / static_cast<double>(timescale_);
}

std::int64_t Time::nanoseconds() const {
    if (!valid_ || indefinite_) return 0;
    return toNanos(value_, timescale_);
}

bool operator==(const Time& a, const Time& b) {
    if (!a.valid_ || !b.valid_) return a.valid_ == b.valid_;
    if (a.indefinite_ || b.indefinite_) return a.indefinite_ == b.indefinite_;
    if (a.timescale_ == b.timescale_) return a.value_ == b.value_;
    // 3/2 equals 1500000000/1000000000 because both products are 3000000000.
    return static_cast<Wide>(a.value_) * b.timescale_ == static_cast<Wide>(b.value_) * a.timescale_;
}

bool operator<(const Time& a, const Time& b) {
    // Invalid sorts first, indefinite last (as the platform orders them).
    if (!a.valid_ || !b.valid_) return !a.valid_ && b.valid_;
    if (a.indefinite_ || b.indefinite_) return !a.indefinite_ && b.indefinite_;
    // Both timescales are positive here, so multiplying keeps the direction: 1/3 < 1/2 because 1 *
    // 2 < 1 * 3.
    return static_cast<Wide>(a.value_) * b.timescale_ < static_cast<Wide>(b.value_) * a.timescale_;
}

Time TimeRange::end() const {
    if (!isValid()) return Time();
    return Time::nanoseconds(start_.nanoseconds() + duration_.nanoseconds());
}

bool TimeRange::isValid() const {
    return start_.isValid() && duration_.isValid() && !start_.isIndefinite() && !duration_.isIndefinite() &&
           duration_.value() >= 0;
}

bool TimeRange::contains(Time time) const {
    if (!isValid() || !time.isValid() || time.isIndefinite()) return false;
    const auto t = time.nanoseconds();
    // Both ends are inside, so a range of zero duration still contains its start.
    return t >= start_.nanoseconds() && t <= end().nanoseconds();
}

}  // namespace media
