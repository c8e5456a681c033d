/*
 * Keeps the most recent analytics contexts and the last value reported for each tool, and can
 * print those values as JSON. One mutex guards all the state, and getters return copies, so
 * callers never hold references into it. Changes to the last reported values also call an optional
 * hook with a snapshot; the other setters stay silent. The hook runs on the thread of the setter
 * that caused it, after the lock is released.
 */
#include "analytics/Core/Context/AnalyticsLastContextHolder.h"

#include <cstdio>

#include "dispatch/Clock.h"
#include "foundation/Data.h"
#include "json/Serialize.h"

namespace analytics {

namespace {

core::SingletonSlot<AnalyticsLastContextHolder>& analyticsLastContextHolderSlot() {
    static core::SingletonSlot<AnalyticsLastContextHolder> instance(
        [] { return std::make_shared<AnalyticsLastContextHolder>(); });
    return instance;
}

}  // namespace

std::shared_ptr<AnalyticsLastContextHolder> AnalyticsLastContextHolder::sharedInstance() {
    return analyticsLastContextHolderSlot().get();
}

core::ScopedOverride<AnalyticsLastContextHolder> AnalyticsLastContextHolder::overrideForTest(
    std::shared_ptr<AnalyticsLastContextHolder> replacement) {
    return core::ScopedOverride<AnalyticsLastContextHolder>(analyticsLastContextHolderSlot(), std::move(replacement));
}

// Clears the hook and all stored values under one lock, so no other thread sees a half-cleared
// state. The hook is not called for this change.
void AnalyticsLastContextHolder::resetForTesting() {
    std::lock_guard lock(mutex_);
    eventHistoryModified_ = nullptr;
    lastEmittedContext_.reset();
    lastListenedContext_.reset();
    reportedContexts_.clear();
    lastReportedValues_.clear();
}

void AnalyticsLastContextHolder::updateLastEmittedContext(ContextDict context) {
    std::lock_guard lock(mutex_);
    lastEmittedContext_ = std::move(context);
}

void AnalyticsLastContextHolder::updateLastListenedContext(ContextDict context) {
    std::lock_guard lock(mutex_);
    lastListenedContext_ = std::move(context);
}

std::optional<ContextDict> AnalyticsLastContextHolder::lastEmittedContext() const {
    std::lock_guard lock(mutex_);
    return lastEmittedContext_;
}

void AnalyticsLastContextHolder::setLastEmittedContext(std::optional<ContextDict> context) {
    std::lock_guard lock(mutex_);
    lastEmittedContext_ = std::move(context);
}

std::optional<ContextDict> AnalyticsLastContextHolder::lastListenedContext() const {
    std::lock_guard lock(mutex_);
    return lastListenedContext_;
}

void AnalyticsLastContextHolder::setLastListenedContext(std::optional<ContextDict> context) {
    std::lock_guard lock(mutex_);
    lastListenedContext_ = std::move(context);
}

std::map<AnalyticsLastContextHolder::ReporterTool, ContextDict> AnalyticsLastContextHolder::reportedContexts() const {
    std::lock_guard lock(mutex_);
    return reportedContexts_;
}

// Replaces any earlier context of the same tool. Unlike setLastReportedValue, this does not notify
// the hook.
void AnalyticsLastContextHolder::setReportedContext(ReporterTool tool, ContextDict context) {
    std::lock_guard lock(mutex_);
    reportedContexts_.insert_or_assign(tool, std::move(context));
}

void AnalyticsLastContextHolder::setReportedContexts(std::map<ReporterTool, ContextDict> contexts) {
    std::lock_guard lock(mutex_);
    reportedContexts_ = std::move(contexts);
}

AnalyticsLastContextHolder::ReportedValues AnalyticsLastContextHolder::lastReportedValues() const {
    std::lock_guard lock(mutex_);
    return lastReportedValues_;
}

void AnalyticsLastContextHolder::setLastReportedValue(ReporterTool tool, ReportedValue value) {
    {
        std::lock_guard lock(mutex_);
        lastReportedValues_.insert_or_assign(tool, std::move(value));
    }
    notifyChanged();
}

void AnalyticsLastContextHolder::setLastReportedValues(ReportedValues values) {
    {
        std::lock_guard lock(mutex_);
        lastReportedValues_ = std::move(values);
    }
    notifyChanged();
}

// Copies the hook and the values under the lock and makes the call outside it, so the hook may use
// this object's methods without waiting on a lock its own thread holds. The snapshot is taken
// after the setter released its lock, so it can already include a later write from another thread.
void AnalyticsLastContextHolder::notifyChanged() {
    const double timeStamp = dispatch::now().timeIntervalSince1970();
    EventHistoryModified hook;
    EventHistoryChange change;
    {
        std::lock_guard lock(mutex_);
        // Without a hook the values are not copied at all.
        if (!eventHistoryModified_) return;
        hook = eventHistoryModified_;
        change.timeStamp = timeStamp;
        change.reportedContexts = lastReportedValues_;
    }
    hook(change);
}

AnalyticsLastContextHolder::EventHistoryModified AnalyticsLastContextHolder::eventHistoryModified() const {
    std::lock_guard lock(mutex_);
    return eventHistoryModified_;
}

// An empty hook turns notifications off. A call that has already copied the old hook can still run
// it after this returns.
void AnalyticsLastContextHolder::setEventHistoryModified(EventHistoryModified hook) {
    std::lock_guard lock(mutex_);
    eventHistoryModified_ = std::move(hook);
}

bool AnalyticsLastContextHolder::matchListenContextToEmittedContext() const {
    std::lock_guard lock(mutex_);
    // Two absent contexts do not match: both must be present and equal. One lock covers the whole
    // comparison, so neither side can change midway.
    return lastEmittedContext_ && lastListenedContext_ && *lastEmittedContext_ == *lastListenedContext_;
}

std::string AnalyticsLastContextHolder::lastSentAnalyticsData() const {
    const double now = dispatch::now().timeIntervalSince1970();
    // The getter locks and copies, so the JSON is built without holding the mutex.
    const ReportedValues values = lastReportedValues();

    char stamp[64];
    // Rounds to whole seconds: 1700000000.6 becomes "1700000001". The stamp goes into the JSON as
    // text, not as a number.
    std::snprintf(stamp, sizeof stamp, "%.0f", now);

    json::Array entries;
    entries.reserve(values.size());
    for (const auto& [tool, value] : values) {
        entries.emplace_back(json::Object{
            {"toolname", toRaw(tool)},
            {"eventName", value.event},
            {"parameters", value.eventContext},
        });
    }
    json::Value root = json::Object{{"timeStamp", std::string(stamp)}, {"eventEntries", std::move(entries)}};
    auto text = json::serialize(root, json::WriteOptions{.prettyPrinted = true});
    // Failures come back as plain text through the same return value, so a caller cannot assume
    // the result is JSON.
    if (!text) return "Error in pretty printing the data: " + text.error().localizedDescription();
    if (!foundation::isValidUtf8(*text)) return "Error in Forming a string using utf8";
    return std::move(*text);
}

}  // namespace analytics
