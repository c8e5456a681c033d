#pragma once
// Reports each progress tick and each percentage milestone of a playback once. Every reporter that reports
// progress owns one and clears it when a playback starts ("Media.Played") or on the cache-control event.
//
// No lock of its own: the event listener delivers to reporters one event at a time on its serial queue, and
// that is the only place a reporter calls its cache.
#include <map>
#include <optional>
#include <variant>

namespace analytics {

class ProgressCache {
public:
    /// The result of a classification (the name keeps its original spelling).
    struct ProgresAmount {
        /// New: recorded now, to be reported.
        struct Interval {
            double value;
            friend bool operator==(const Interval&, const Interval&) = default;
        };
        /// Recorded earlier: not to be reported again.
        struct Duplicate {
            double value;
            friend bool operator==(const Duplicate&, const Duplicate&) = default;
        };
        /// No tick, or no milestone.
        struct Invalid {
            friend bool operator==(const Invalid&, const Invalid&) = default;
        };
        static ProgresAmount interval(double v) { return {Interval{v}}; }
        static ProgresAmount duplicate(double v) { return {Duplicate{v}}; }
        static ProgresAmount invalid() { return {Invalid{}}; }

        std::variant<Interval, Duplicate, Invalid> value;
        friend bool operator==(const ProgresAmount&, const ProgresAmount&) = default;
    };

    ProgressCache() = default;

    /// The position's progress tick (30 s, 60 s, 300 s, 600 s, then every 1200 s): interval the first time,
    /// duplicate afterwards, invalid when the position falls on no tick.
    ProgresAmount progressAmount(double progress);
    /// The position's share of the total in whole per cent (halves away from zero): interval the first time it
    /// is 25, 50, 75 or 95, duplicate afterwards, invalid for any other percentage and unless the total is
    /// strictly greater than the position.
    ProgresAmount progressPercent(double progress, double inTotalMediaTime);
    /// The greatest tick recorded since the last clear; absent when none.
    std::optional<double> lastReportedProgress() const;
    /// Forgets every tick and milestone.
    void clear();

    const std::map<double, double>& processedProgresses() const { return processedProgresses_; }
    const std::map<double, double>& processedProgressPercents() const { return processedProgressPercents_; }

private:
    std::map<double, double> processedProgresses_;
    std::map<double, double> processedProgressPercents_;
};

}  // namespace analytics
