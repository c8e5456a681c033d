/*
 * Turns a user-event record into its context dictionary and posts it. Optional fields pass through
 * one helper that skips absent ones.
 */
#include "analytics/Core/UserEvents/UserEventContextProtocol.h"

namespace analytics {
namespace {

// Only absence drops the key; a present but empty text is still written.
void userEventPutText(ContextDict& dict, std::string_view key, const std::optional<std::string>& value) {
    if (value) dict.set(key, ContextValue::text(*value));
}

}  // namespace

ContextDict UserEventContextProtocol::eventContext() const {
    ContextDict dict;
    dict.set(Event::eventFamilyNameKey, ContextValue::text(std::string(toRaw(eventFamily()))));
    dict.set(elementKey, ContextValue::text(element()));
    userEventPutText(dict, valueKey, contentValue());
    userEventPutText(dict, elementContextKey, elementContext());
    userEventPutText(dict, categoryKey, contentCategory());
    userEventPutText(dict, idfaKey, idfa());
    // Runs even without a consent, which then yields the guest status.
    return addUserContext(userConsent(), std::move(dict));
}

void emitUserEvent(const AnalyticsEmitter& emitter, Event::User event, const UserEventContextProtocol& eventContext,
                   const std::optional<std::string>& traceId) {
    // The posted name comes from the event argument; the record's action() is not consulted.
    emitter.emit(toRaw(event), withTraceID(eventContext.contextInfo(), traceId));
}

}  // namespace analytics
