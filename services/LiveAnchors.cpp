/*
 * Looks up a schedule's anchor, or moves it back, under one lock; entries are keyed by the
 * schedule's address, which must stay the same between calls.
 */
#include "services/LiveAnchors.h"

#include <cmath>

#include "services/Fixtures.h"

namespace orvio::services {

double LiveAnchors::anchor(const Schedule& schedule, double now, int windowSeconds) {
    std::lock_guard lock(mutex_);
    auto it = moved_.find(&schedule);
    const double current = it == moved_.end() ? schedule.anchor : it->second;
    const double windowStart = now - windowSeconds;
    if (current <= windowStart || schedule.cycle <= 0) return current;
    // With anchor 1000, window start 930 and cycle 60, ceil(70 / 60) = 2 cycles give 880.
    const double earlier = current - std::ceil((current - windowStart) / schedule.cycle) * schedule.cycle;
    moved_[&schedule] = earlier;
    return earlier;
}

void LiveAnchors::reset() {
    std::lock_guard lock(mutex_);
    moved_.clear();
}

}  // namespace orvio::services
