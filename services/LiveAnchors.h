#pragma once
// Where each live stream counts its segments from. A schedule's anchor is a date of the fixtures, but the clock the
// services run on may read earlier (the app's virtual clock starts before it; the control API may move the clock
// back), and a live window cannot reach before the segment its numbering starts at. So the anchor follows the
// clock: whenever a stream's window would reach before it, it moves back by whole cycles of the schedule (what airs
// when stays the same), and it never moves forward again, so that the numbering only grows while the clock runs
// on. Safe from any server thread.
#include <map>
#include <mutex>

namespace orvio::services {

struct Schedule;

class LiveAnchors {
public:
    /// The anchor of `schedule` for a window of `windowSeconds` ending at `now`: at or before the window's start.
    double anchor(const Schedule& schedule, double now, int windowSeconds);
    /// Back to the schedules' own anchors (control reset).
    void reset();

private:
    std::mutex mutex_;
    std::map<const Schedule*, double> moved_;  // the schedules whose anchor the clock moved
};

}  // namespace orvio::services
