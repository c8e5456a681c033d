#pragma once
// The process-wide recorder of analytics traffic: the context the emitter posted last, the context the listener
// handed to the reporters last and, per outside tool, the last context a reporter accepted and the name and
// parameters of what it last sent. It keeps no history.
//
// Every member is guarded by the holder's own mutex: the emitter writes from the emitting thread, the listener
// and the reporters from the listener's queue. The change hook runs after every write of the last reported
// values, on the writing thread, after the lock is released (so it may read the holder again).
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "analytics/Core/Context/ContextValue.h"
#include "analytics/Core/RawTable.h"
#include "core/ScopedOverride.h"
#include "json/Value.h"

namespace analytics {

class AnalyticsLastContextHolder {
public:
    /// The outside analytics tools whose traffic is recorded.
    enum class ReporterTool { Flurry, Facebook, Firebase, Snowplow, Tealium, GFK };

    /// What a reporter last sent: the event name and its (JSON-representable) parameters.
    struct ReportedValue {
        std::string event;
        json::Object eventContext;
        friend bool operator==(const ReportedValue&, const ReportedValue&) = default;
    };
    using ReportedValues = std::map<ReporterTool, ReportedValue>;

    /// The argument of the change hook.
    struct EventHistoryChange {
        /// Seconds since 1970 when the change was made.
        double timeStamp = 0;
        /// The whole per-tool dictionary, the entry just written included.
        ReportedValues reportedContexts;
    };
    using EventHistoryModified = std::function<void(const EventHistoryChange&)>;

    AnalyticsLastContextHolder() = default;
    AnalyticsLastContextHolder(const AnalyticsLastContextHolder&) = delete;
    AnalyticsLastContextHolder& operator=(const AnalyticsLastContextHolder&) = delete;

    /// The one holder of the process (created on first use).
    static std::shared_ptr<AnalyticsLastContextHolder> sharedInstance();
    /// While the handle lives, `sharedInstance()` answers `replacement`.
    [[nodiscard]] static core::ScopedOverride<AnalyticsLastContextHolder> overrideForTest(
        std::shared_ptr<AnalyticsLastContextHolder> replacement);

    /// Back to the state of a new holder (the hook included).
    void resetForTesting();

    void updateLastEmittedContext(ContextDict context);
    void updateLastListenedContext(ContextDict context);

    std::optional<ContextDict> lastEmittedContext() const;
    void setLastEmittedContext(std::optional<ContextDict> context);
    std::optional<ContextDict> lastListenedContext() const;
    void setLastListenedContext(std::optional<ContextDict> context);

    std::map<ReporterTool, ContextDict> reportedContexts() const;
    /// Replaces the tool's entry; other entries stay. Never runs the hook.
    void setReportedContext(ReporterTool tool, ContextDict context);
    void setReportedContexts(std::map<ReporterTool, ContextDict> contexts);

    ReportedValues lastReportedValues() const;
    /// The same as `lastReportedValues()`.
    ReportedValues lastReportedParams() const { return lastReportedValues(); }
    /// Replaces the tool's entry (other entries stay), then runs the hook once, also when nothing changed.
    void setLastReportedValue(ReporterTool tool, ReportedValue value);
    /// Replaces the whole dictionary, then runs the hook once.
    void setLastReportedValues(ReportedValues values);

    EventHistoryModified eventHistoryModified() const;
    /// Installs the hook (replacing the previous one); an empty function turns notification off.
    void setEventHistoryModified(EventHistoryModified hook);

    /// True when both contexts have been recorded and are equal.
    bool matchListenContextToEmittedContext() const;

    /// Pretty-printed JSON: {"timeStamp": "<whole seconds now, %.0f>", "eventEntries": [{"toolname",
    /// "eventName", "parameters"}, ...]}, one entry per tool that has sent something.
    std::string lastSentAnalyticsData() const;

private:
    void notifyChanged();

    mutable std::mutex mutex_;
    EventHistoryModified eventHistoryModified_;
    std::optional<ContextDict> lastEmittedContext_;
    std::optional<ContextDict> lastListenedContext_;
    std::map<ReporterTool, ContextDict> reportedContexts_;
    ReportedValues lastReportedValues_;
};

}  // namespace analytics

template <>
struct core::RawValues<analytics::AnalyticsLastContextHolder::ReporterTool> {
    using T = analytics::AnalyticsLastContextHolder::ReporterTool;
    static constexpr RawTable<T, 6> table{{
        {T::Flurry, "Flurry", "flurry"},
        {T::Facebook, "Facebook", "facebook"},
        {T::Firebase, "Firebase (GA)", "firebase"},
        {T::Snowplow, "Snowplow", "snowplow"},
        {T::Tealium, "Tealium", "tealium"},
        {T::GFK, "GFK", "GFK"},
    }};
};
