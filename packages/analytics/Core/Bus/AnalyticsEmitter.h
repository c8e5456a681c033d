#pragma once
// The one way an event leaves the app: an emitter is a small copyable value over one injectable emit. The event
// families (screen, module, collection, media, ...) are free functions that take an emitter, so a screen holds one
// emitter value (given by the app environment) and calls the families it needs; nothing is inherited.
//
// The bus emitter (the default) posts a notification named after the event on the process's default notification
// centre, with no sender and the context dictionary as its user info (payload type: `analytics::ContextDict`),
// synchronously on the calling thread; after the post it records the dictionary as the last emitted context.
#include <functional>
#include <string_view>

#include "analytics/Core/Context/ContextValue.h"

namespace analytics {

class AnalyticsEmitter final {
public:
    using Emit = std::function<void(std::string_view eventName, const ContextDict& eventContextInfo)>;

    /// The bus emitter.
    AnalyticsEmitter();
    /// An emitter that hands every event to `emit` instead (tests record, a screen may decorate).
    explicit AnalyticsEmitter(Emit emit);

    /// The bus emitter, by name.
    static AnalyticsEmitter bus() { return AnalyticsEmitter(); }

    void emit(std::string_view eventName, const ContextDict& eventContextInfo) const;

private:
    Emit emit_;
};

}  // namespace analytics
