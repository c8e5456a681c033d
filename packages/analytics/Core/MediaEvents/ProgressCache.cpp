/*
 * Sorts playback positions into new, already seen and irrelevant, remembering seconds and
 * percentages in separate maps. A value is recorded in the same call that reports it as new, so
 * asking twice changes the answer.
 */
#include "analytics/Core/MediaEvents/ProgressCache.h"

#include <cmath>

#include "analytics/Core/Helpers/TimeHelpers.h"

namespace analytics {

ProgressCache::ProgresAmount ProgressCache::progressAmount(double progress) {
    const auto tick = progressInterval(progress);
    if (!tick) return ProgresAmount::invalid();
    if (processedProgresses_.contains(*tick)) return ProgresAmount::duplicate(*tick);
    processedProgresses_.emplace(*tick, *tick);
    return ProgresAmount::interval(*tick);
}

ProgressCache::ProgresAmount ProgressCache::progressPercent(double progress, double inTotalMediaTime) {
    if (!(inTotalMediaTime > progress)) return ProgresAmount::invalid();  // NaN fails the comparison too
    const double percent = std::round(progress / inTotalMediaTime * 100.0);
    // May run before the milestone test because only milestones are ever recorded; 30 per cent,
    // for instance, can never be found here.
    if (processedProgressPercents_.contains(percent)) return ProgresAmount::duplicate(percent);
    if (percent != 25 && percent != 50 && percent != 75 && percent != 95) return ProgresAmount::invalid();
    processedProgressPercents_.emplace(percent, percent);
    return ProgresAmount::interval(percent);
}

std::optional<double> ProgressCache::lastReportedProgress() const {
    if (processedProgresses_.empty()) return std::nullopt;
    // The map is ordered by key, so its last entry is the greatest tick, not the latest.
    return processedProgresses_.rbegin()->second;
}

void ProgressCache::clear() {
    std::map<double, double>().swap(processedProgresses_);
    std::map<double, double>().swap(processedProgressPercents_);
}

}  // namespace analytics
