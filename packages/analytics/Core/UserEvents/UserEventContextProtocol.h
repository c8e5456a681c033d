#pragma once
// User events ("User.LinkedDevice", "User.AcceptedReconsent", ...): a record that names the action, the element
// it concerns and optionally a value, the element's context, the advertising identifier and the user's consent.
//
//   struct Linked : UserEventContextProtocol { ... };
//   emitUserEvent(emitter, Event::User::LinkedDevice, Linked{...});   // posts "User.LinkedDevice"
#include <optional>
#include <string>
#include <string_view>

#include "analytics/Core/Bus/AnalyticsEmitter.h"
#include "analytics/Core/Context/AnalyticEventContext.h"
#include "analytics/Core/Context/UserConsent.h"
#include "analytics/Core/Events/Event.h"

namespace analytics {

class UserEventContextProtocol : public AnalyticEventContextProtocol {
public:
    static constexpr std::string_view elementKey = "UserEventElement";
    static constexpr std::string_view valueKey = "UserEventValue";
    static constexpr std::string_view elementContextKey = "UserEventElementContext";
    static constexpr std::string_view categoryKey = "UserEventCategory";
    static constexpr std::string_view idfaKey = "deviceIDFA";

    virtual Event::User action() const = 0;
    /// None by default.
    virtual std::optional<std::string> contentCategory() const { return std::nullopt; }
    virtual std::string element() const = 0;
    virtual std::optional<std::string> contentValue() const = 0;
    virtual std::optional<UserConsent> userConsent() const = 0;
    virtual std::optional<std::string> elementContext() const = 0;
    virtual std::optional<std::string> idfa() const = 0;

    Event::Family eventFamily() const override { return Event::Family::User; }
    /// "EventFamilyNameKey" = "User", "UserEventElement", and when present "UserEventValue",
    /// "UserEventElementContext", "UserEventCategory" and "deviceIDFA"; then the consent's entries (guest when
    /// there is none).
    ContextDict eventContext() const override;
};

/// Posts the event named by `event` with the record's context dictionary and, when given, the trace id.
void emitUserEvent(const AnalyticsEmitter& emitter, Event::User event, const UserEventContextProtocol& eventContext,
                   const std::optional<std::string>& traceId = std::nullopt);

}  // namespace analytics
