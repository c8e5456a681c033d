#pragma once
// The notification-permission prompt and notifications, reported through events of other families: a screen
// view for the shown prompt, a module interaction for the allow and deny buttons and for a notification tapped
// or received, each optionally followed by an unstructured app event. Free functions over an emitter (the app's
// is the bus emitter).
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

using UnstructuredEventParameters = std::optional<std::map<std::string, std::string>>;

/// "Screen.Viewed" of the prompt (campaign and consent are not used), then "ue_noti_permission_shown".
void emitSystemNotificationPermissionShown(const AnalyticsEmitter& emitter, const std::string& campaignName,
                                           const UserConsent& userConsent,
                                           const std::optional<LinkReferrer>& linkreferer,
                                           bool andAlsoSendFirebaseUnstructuredEvent,
                                           const UnstructuredEventParameters& unstructuredEventParameters);
/// "Module.Interact" of the allow button, then "ue_noti_permission_allow_tapped".
void emitSystemNotificationPermissionAllowed(const AnalyticsEmitter& emitter, const std::string& campaignName,
                                             const UserConsent& userConsent, bool andAlsoSendFirebaseUnstructuredEvent,
                                             const UnstructuredEventParameters& unstructuredEventParameters);
/// "Module.Interact" of the deny button, then "ue_noti_permission_deny_tapped".
void emitSystemNotificationPermissionDenied(const AnalyticsEmitter& emitter, const std::string& campaignName,
                                            const UserConsent& userConsent, bool andAlsoSendFirebaseUnstructuredEvent,
                                            const UnstructuredEventParameters& unstructuredEventParameters);
/// "Module.Interact" of the notification banner, then "ue_noti_tapped".
void emitNotificationTapped(const AnalyticsEmitter& emitter, const std::string& notificationId,
                            const std::string& notificationTitle, const ContentType& contentType,
                            const ContentSourceType& contentSource, const std::string& campaignName,
                            const UserConsent& userConsent, bool andAlsoSendFirebaseUnstructuredEvent,
                            const UnstructuredEventParameters& unstructuredEventParameters);
/// "Module.Interact" of the operating system's receipt, then "ue_noti_received".
void emitNotificationReceived(const AnalyticsEmitter& emitter, const std::string& notificationId,
                              const std::string& notificationTitle, const ContentType& contentType,
                              const ContentSourceType& contentSource, const std::string& campaignName,
                              const UserConsent& userConsent, bool andAlsoSendFirebaseUnstructuredEvent,
                              const UnstructuredEventParameters& unstructuredEventParameters);

}  // namespace analytics
