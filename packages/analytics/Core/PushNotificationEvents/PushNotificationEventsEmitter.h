#pragma once
// The notification-permission prompt and notifications, reported through events of other families: a screen
// view for the shown prompt, a module interaction for the allow and deny buttons and for a notification tapped
// or received, each optionally followed by an unstructured app event. Every call posts through a fresh
// `InternalAnalyicsEmitterHelper` (the default bus emitter), never through the adopter's own `emit`.
#include <map>
#include <optional>
#include <string>

#include "analytics/Core/ModuleEvents/ModuleEventContext.h"
#include "analytics/Core/ScreenEvents/ScreenEventContext.h"
#include "analytics/Core/UserEvents/UnstructuredEventEmitter.h"

namespace analytics {

/// The screen-view context of the permission prompt; every other screen value takes its default.
class PushPromptScreenViewContext final : public ScreenEventContextProtocol {
public:
    PushPromptScreenViewContext(std::string screenID, std::string title, std::string type, std::string uri,
                                std::optional<LinkReferrer> linkReferrer)
        : screenID_(std::move(screenID)),
          title_(std::move(title)),
          type_(std::move(type)),
          uri_(std::move(uri)),
          linkReferrer_(std::move(linkReferrer)) {}

    std::string screenID() const override { return screenID_; }
    std::string title() const override { return title_; }
    std::string type() const override { return type_; }
    std::string uri() const override { return uri_; }
    std::optional<LinkReferrer> linkReferrer() const override { return linkReferrer_; }

private:
    std::string screenID_;
    std::string title_;
    std::string type_;
    std::string uri_;
    std::optional<LinkReferrer> linkReferrer_;
};

/// An emitter with every default: posts on the bus.
class InternalAnalyicsEmitterHelper final : public ScreenAnalyticsEmitter,
                                            public ModuleEventEmitter,
                                            public UnstructuredEventEmitter {};

using UnstructuredEventParameters = std::optional<std::map<std::string, std::string>>;

class PushNotificationEventsEmitter {
public:
    virtual ~PushNotificationEventsEmitter() = default;

    /// "Screen.Viewed" of the prompt (campaign and consent are not used), then "ue_noti_permission_shown".
    virtual void emitSystemNotificationPermissionShown(const std::string& campaignName, const UserConsent& userConsent,
                                                       const std::optional<LinkReferrer>& linkreferer,
                                                       bool andAlsoSendFirebaseUnstructuredEvent,
                                                       const UnstructuredEventParameters& unstructuredEventParameters) const;
    /// "Module.Interact" of the allow button, then "ue_noti_permission_allow_tapped".
    virtual void emitSystemNotificationPermissionAllowed(const std::string& campaignName, const UserConsent& userConsent,
                                                         bool andAlsoSendFirebaseUnstructuredEvent,
                                                         const UnstructuredEventParameters& unstructuredEventParameters) const;
    /// "Module.Interact" of the deny button, then "ue_noti_permission_deny_tapped".
    virtual void emitSystemNotificationPermissionDenied(const std::string& campaignName, const UserConsent& userConsent,
                                                        bool andAlsoSendFirebaseUnstructuredEvent,
                                                        const UnstructuredEventParameters& unstructuredEventParameters) const;
    /// "Module.Interact" of the notification banner, then "ue_noti_tapped".
    virtual void emitNotificationTapped(const std::string& notificationId, const std::string& notificationTitle,
                                        const ContentType& contentType, const ContentSourceType& contentSource,
                                        const std::string& campaignName, const UserConsent& userConsent,
                                        bool andAlsoSendFirebaseUnstructuredEvent,
                                        const UnstructuredEventParameters& unstructuredEventParameters) const;
    /// "Module.Interact" of the operating system's receipt, then "ue_noti_received".
    virtual void emitNotificationReceived(const std::string& notificationId, const std::string& notificationTitle,
                                          const ContentType& contentType, const ContentSourceType& contentSource,
                                          const std::string& campaignName, const UserConsent& userConsent,
                                          bool andAlsoSendFirebaseUnstructuredEvent,
                                          const UnstructuredEventParameters& unstructuredEventParameters) const;
};

}  // namespace analytics
