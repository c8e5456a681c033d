#pragma once
// A point in time: seconds since 1970-01-01T00:00:00Z as a double. The clock hands these out; foundation
// formats and parses them.
#include <compare>

namespace dispatch {

class Date {
public:
    constexpr Date() = default;
    constexpr explicit Date(double secondsSince1970) : seconds_(secondsSince1970) {}

    static constexpr Date fromTimeIntervalSince1970(double seconds) { return Date(seconds); }
    /// The installed clock's current date.
    static Date now();

    constexpr double timeIntervalSince1970() const { return seconds_; }
    constexpr double timeIntervalSince(Date other) const { return seconds_ - other.seconds_; }
    /// Positive when this date lies in the future of the installed clock.
    double timeIntervalSinceNow() const;
    constexpr Date addingTimeInterval(double seconds) const { return Date(seconds_ + seconds); }

    static constexpr Date distantPast() { return Date(-62135769600.0); }
    static constexpr Date distantFuture() { return Date(64092211200.0); }

    friend constexpr bool operator==(Date, Date) = default;
    friend constexpr auto operator<=>(Date a, Date b) { return a.seconds_ <=> b.seconds_; }

private:
    double seconds_ = 0;
};

}  // namespace dispatch
