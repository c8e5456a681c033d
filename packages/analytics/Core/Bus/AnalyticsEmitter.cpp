/*
 * Supplies the default emit function and the forwarding call. Each constructor settles which
 * function the emitter holds, and `emit` then calls it without further checks.
 */
#include "analytics/Core/Bus/AnalyticsEmitter.h"

#include <string>
#include <utility>

#include "analytics/Core/Context/AnalyticsLastContextHolder.h"
#include "foundation/NotificationCenter.h"

namespace analytics {

namespace {

void postOnTheBus(std::string_view eventName, const ContextDict& eventContextInfo) {
    foundation::NotificationCenter::defaultCenter()->post(std::string(eventName), {}, eventContextInfo);
    AnalyticsLastContextHolder::sharedInstance()->updateLastEmittedContext(eventContextInfo);
}

}  // namespace

AnalyticsEmitter::AnalyticsEmitter() : emit_(&postOnTheBus) {}

// An empty function falls back to the bus; stored as it is, it would throw
// `std::bad_function_call` on the first event.
AnalyticsEmitter::AnalyticsEmitter(Emit emit) : emit_(emit ? std::move(emit) : Emit(&postOnTheBus)) {}

void AnalyticsEmitter::emit(std::string_view eventName, const ContextDict& eventContextInfo) const {
    emit_(eventName, eventContextInfo);
}

}  // namespace analytics
