#pragma once
// The emitter interface of the event bus. `emit` posts a notification named after the event on the process's
// default notification centre, with no sender and the context dictionary as its user info (payload type:
// `analytics::ContextDict`), synchronously on the calling thread; after the post it records the dictionary as
// the last emitted context. Every emitter of the app keeps this default.
#include <string_view>

#include "analytics/Core/Context/ContextValue.h"

namespace analytics {

class AnalyticsEmitter {
public:
    virtual ~AnalyticsEmitter() = default;
    virtual void emit(std::string_view eventName, const ContextDict& eventContextInfo) const;
};

}  // namespace analytics
