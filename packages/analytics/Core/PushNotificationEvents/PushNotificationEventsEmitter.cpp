/*
 * Turns what happens to the permission prompt and to notifications into analytics posts. The shown
 * prompt goes out as a screen view built from a small context object; the other four functions
 * choose an element, content and label and hand them to one shared helper. That helper posts the
 * module interaction first and the unstructured event second, and the screen path keeps the same
 * order. Nothing is stored between calls, and the caller's flag decides only whether the second
 * post happens.
 */
#include "analytics/Core/PushNotificationEvents/PushNotificationEventsEmitter.h"

namespace analytics {

namespace {

using Constants = PushNotificationEventContextConstants;

// Last step of every public function here, so the flag is tested in one place. With the flag off
// the parameters go nowhere: they are not merged into the event posted before.
void sendUnstructured(const AnalyticsEmitter& emitter, bool send, std::string_view name,
                      const UnstructuredEventParameters& parameters) {
    if (send) emitUnstructuredEvent(emitter, std::string(name), parameters);
}

// Shared body of the allow, deny, tapped and received reports. Most context values are taken by
// value and moved on, so callers can pass temporaries. The unstructured parameters bypass the
// context and reach only the second post.
void interact(const AnalyticsEmitter& emitter, InteractedElement element, ContentType contentType,
              std::string contentId, const UserConsent& consent, ContentSourceType contentSource,
              std::string_view screenType, const std::string& campaignName, std::string title,
              bool sendUnstructuredEvent, std::string_view unstructuredName,
              const UnstructuredEventParameters& parameters) {
    // C++ requires designated initialisers to follow the declaration order of the fields, so these
    // lines cannot be reordered freely.
    const auto context = ModuleEventContext::interact({
        .interactedElement = std::move(element),
        .contentType = std::move(contentType),
        .contentId = std::move(contentId),
        .userConsent = consent,
        .contentSource = std::move(contentSource),
        .screenType = std::string(screenType),
        .campaignName = campaignName,
        .humanReadableTitle = std::move(title),
    });
    // The interaction goes first, so the unstructured event lands directly behind it: an allowed
    // prompt with the flag set yields the interaction, then its label.
    emitModuleEventWithContext(emitter, Event::Module::Interact, context);
    sendUnstructured(emitter, sendUnstructuredEvent, unstructuredName, parameters);
}

// Used with `appSource()` for the prompt's own buttons; notifications carry the type and source
// their caller passes instead.
ContentType moduleType() {
    return ContentType::predefined(PredefinedContentType::Module);
}

ContentSourceType appSource() {
    return ContentSourceType::predefined(ContentSource::App);
}

}  // namespace

void emitSystemNotificationPermissionShown(const AnalyticsEmitter& emitter, const std::string& /*campaignName*/,
                                           const UserConsent& /*userConsent*/,
                                           const std::optional<LinkReferrer>& linkreferer,
                                           bool andAlsoSendFirebaseUnstructuredEvent,
                                           const UnstructuredEventParameters& unstructuredEventParameters) {
    const std::string promptId(Constants::contentId::permissionPromptId);
    const std::string screenType(Constants::ScreenType::permissionPromptScreenId);
    const PushPromptScreenViewContext context(promptId, promptId, screenType, "app://" + screenType + "/" + promptId,
                                              linkreferer);
    // The explicit nullopt picks the overload with a trace id parameter, which emits the record's
    // dictionary directly and adds no trace id.
    emitScreenViewEvent(emitter, context, std::nullopt);
    sendUnstructured(emitter, andAlsoSendFirebaseUnstructuredEvent,
                     Constants::UnstructedEventNames::permissionPromptShown, unstructuredEventParameters);
}

void emitSystemNotificationPermissionAllowed(const AnalyticsEmitter& emitter, const std::string& campaignName,
                                             const UserConsent& userConsent, bool andAlsoSendFirebaseUnstructuredEvent,
                                             const UnstructuredEventParameters& unstructuredEventParameters) {
    const std::string button(Constants::ButtonNames::allowButton);
    interact(emitter, InteractedElement::button(button), moduleType(),
             std::string(Constants::contentId::permissionPromptId), userConsent, appSource(),
             Constants::ScreenType::permissionPromptScreenId, campaignName, button,
             andAlsoSendFirebaseUnstructuredEvent, Constants::UnstructedEventNames::allowButtonPressed,
             unstructuredEventParameters);
}

void emitSystemNotificationPermissionDenied(const AnalyticsEmitter& emitter, const std::string& campaignName,
                                            const UserConsent& userConsent, bool andAlsoSendFirebaseUnstructuredEvent,
                                            const UnstructuredEventParameters& unstructuredEventParameters) {
    // Only the button constant and the unstructured name differ from the allow report; prompt id
    // and screen type must stay the same for both answers to belong to one prompt.
    const std::string button(Constants::ButtonNames::denyButton);
    interact(emitter, InteractedElement::button(button), moduleType(),
             std::string(Constants::contentId::permissionPromptId), userConsent, appSource(),
             Constants::ScreenType::permissionPromptScreenId, campaignName, button,
             andAlsoSendFirebaseUnstructuredEvent, Constants::UnstructedEventNames::denyButtonPressed,
             unstructuredEventParameters);
}

void emitNotificationTapped(const AnalyticsEmitter& emitter, const std::string& notificationId,
                            const std::string& notificationTitle, const ContentType& contentType,
                            const ContentSourceType& contentSource, const std::string& campaignName,
                            const UserConsent& userConsent, bool andAlsoSendFirebaseUnstructuredEvent,
                            const UnstructuredEventParameters& unstructuredEventParameters) {
    // Id and title come from the notification itself, while the element is a fixed banner button,
    // so different notifications are told apart by content id and not by element.
    interact(emitter, InteractedElement::button(std::string(Constants::ButtonNames::notificationbanner)), contentType,
             notificationId, userConsent, contentSource, Constants::ScreenType::notificationbanner, campaignName,
             notificationTitle, andAlsoSendFirebaseUnstructuredEvent,
             Constants::UnstructedEventNames::notificationTapped, unstructuredEventParameters);
}

void emitNotificationReceived(const AnalyticsEmitter& emitter, const std::string& notificationId,
                              const std::string& notificationTitle, const ContentType& contentType,
                              const ContentSourceType& contentSource, const std::string& campaignName,
                              const UserConsent& userConsent, bool andAlsoSendFirebaseUnstructuredEvent,
                              const UnstructuredEventParameters& unstructuredEventParameters) {
    interact(emitter, InteractedElement::custom("os_service", "notification_received", "received"), contentType,
             notificationId, userConsent, contentSource, Constants::ScreenType::notificationbanner, campaignName,
             notificationTitle, andAlsoSendFirebaseUnstructuredEvent,
             Constants::UnstructedEventNames::notificationReceived, unstructuredEventParameters);
}

}  // namespace analytics
