#pragma once
// Media times and ranges. A time is a rational value/timescale with validity and indefiniteness flags; the
// player keeps its own times in nanoseconds (timescale 1,000,000,000).
#include <cstdint>

namespace media {

class Time {
public:
    static constexpr std::int32_t kNanosecondTimescale = 1'000'000'000;

    /// The invalid time (seconds() is NaN).
    constexpr Time() = default;
    constexpr Time(std::int64_t value, std::int32_t timescale)
        : value_(value), timescale_(timescale), valid_(timescale > 0) {}

    static constexpr Time zero() { return Time(0, 1); }
    static constexpr Time invalid() { return Time(); }
    /// Valid but without a finite value: the duration of a live stream.
    static constexpr Time indefinite() {
        Time t(0, 1);
        t.indefinite_ = true;
        return t;
    }
    /// Seconds at the given timescale (rounded to the nearest unit; NaN and infinities give the invalid time).
    static Time seconds(double seconds, std::int32_t timescale = kNanosecondTimescale);
    static Time nanoseconds(std::int64_t nanos) { return Time(nanos, kNanosecondTimescale); }

    std::int64_t value() const { return value_; }
    std::int32_t timescale() const { return timescale_; }
    bool isValid() const { return valid_; }
    bool isIndefinite() const { return valid_ && indefinite_; }
    /// NaN when invalid or indefinite.
    double seconds() const;
    /// The time in whole nanoseconds (rounded); 0 when invalid or indefinite.
    std::int64_t nanoseconds() const;

    /// Compares numerically; invalid times equal each other and nothing else, indefinite ones likewise.
    friend bool operator==(const Time& a, const Time& b);
    friend bool operator<(const Time& a, const Time& b);

private:
    std::int64_t value_ = 0;
    std::int32_t timescale_ = 0;
    bool valid_ = false;
    bool indefinite_ = false;
};

class TimeRange {
public:
    TimeRange() = default;
    TimeRange(Time start, Time duration) : start_(start), duration_(duration) {}

    Time start() const { return start_; }
    Time duration() const { return duration_; }
    /// start + duration, in nanoseconds; invalid when the range is.
    Time end() const;
    /// Both ends valid and finite, duration not negative.
    bool isValid() const;
    bool contains(Time time) const;

    friend bool operator==(const TimeRange& a, const TimeRange& b) {
        return a.start_ == b.start_ && a.duration_ == b.duration_;
    }

private:
    Time start_;
    Time duration_;
};

}  // namespace media
