#include "analytics/Core/PushNotificationEvents/PushNotificationEventsEmitter.h"

namespace analytics {

namespace {

using Constants = PushNotificationEventContextConstants;

void sendUnstructured(const InternalAnalyicsEmitterHelper& helper, bool send, std::string_view name,
                      const UnstructuredEventParameters& parameters) {
    if (send) helper.emitUnstructuredEvent(std::string(name), parameters);
}

void interact(InteractedElement element, ContentType contentType, std::string contentId, const UserConsent& consent,
              ContentSourceType contentSource, std::string_view screenType, const std::string& campaignName,
              std::string title, bool sendUnstructuredEvent, std::string_view unstructuredName,
              const UnstructuredEventParameters& parameters) {
    const InternalAnalyicsEmitterHelper helper;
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
    helper.emitModuleEventWithContext(Event::Module::Interact, context);
    sendUnstructured(helper, sendUnstructuredEvent, unstructuredName, parameters);
}

ContentType moduleType() {
    return ContentType::predefined(PredefinedContentType::Module);
}

ContentSourceType appSource() {
    return ContentSourceType::predefined(ContentSource::App);
}

}  // namespace

void PushNotificationEventsEmitter::emitSystemNotificationPermissionShown(
    const std::string& /*campaignName*/, const UserConsent& /*userConsent*/,
    const std::optional<LinkReferrer>& linkreferer, bool andAlsoSendFirebaseUnstructuredEvent,
    const UnstructuredEventParameters& unstructuredEventParameters) const {
    const InternalAnalyicsEmitterHelper helper;
    const std::string promptId(Constants::contentId::permissionPromptId);
    const std::string screenType(Constants::ScreenType::permissionPromptScreenId);
    const PushPromptScreenViewContext context(promptId, promptId, screenType, "app://" + screenType + "/" + promptId,
                                              linkreferer);
    helper.emitScreenViewEvent(context, std::nullopt);
    sendUnstructured(helper, andAlsoSendFirebaseUnstructuredEvent, Constants::UnstructedEventNames::permissionPromptShown,
                     unstructuredEventParameters);
}

void PushNotificationEventsEmitter::emitSystemNotificationPermissionAllowed(
    const std::string& campaignName, const UserConsent& userConsent, bool andAlsoSendFirebaseUnstructuredEvent,
    const UnstructuredEventParameters& unstructuredEventParameters) const {
    const std::string button(Constants::ButtonNames::allowButton);
    interact(InteractedElement::button(button), moduleType(), std::string(Constants::contentId::permissionPromptId),
             userConsent, appSource(), Constants::ScreenType::permissionPromptScreenId, campaignName, button,
             andAlsoSendFirebaseUnstructuredEvent, Constants::UnstructedEventNames::allowButtonPressed,
             unstructuredEventParameters);
}

void PushNotificationEventsEmitter::emitSystemNotificationPermissionDenied(
    const std::string& campaignName, const UserConsent& userConsent, bool andAlsoSendFirebaseUnstructuredEvent,
    const UnstructuredEventParameters& unstructuredEventParameters) const {
    const std::string button(Constants::ButtonNames::denyButton);
    interact(InteractedElement::button(button), moduleType(), std::string(Constants::contentId::permissionPromptId),
             userConsent, appSource(), Constants::ScreenType::permissionPromptScreenId, campaignName, button,
             andAlsoSendFirebaseUnstructuredEvent, Constants::UnstructedEventNames::denyButtonPressed,
             unstructuredEventParameters);
}

void PushNotificationEventsEmitter::emitNotificationTapped(
    const std::string& notificationId, const std::string& notificationTitle, const ContentType& contentType,
    const ContentSourceType& contentSource, const std::string& campaignName, const UserConsent& userConsent,
    bool andAlsoSendFirebaseUnstructuredEvent, const UnstructuredEventParameters& unstructuredEventParameters) const {
    interact(InteractedElement::button(std::string(Constants::ButtonNames::notificationbanner)), contentType,
             notificationId, userConsent, contentSource, Constants::ScreenType::notificationbanner, campaignName,
             notificationTitle, andAlsoSendFirebaseUnstructuredEvent, Constants::UnstructedEventNames::notificationTapped,
             unstructuredEventParameters);
}

void PushNotificationEventsEmitter::emitNotificationReceived(
    const std::string& notificationId, const std::string& notificationTitle, const ContentType& contentType,
    const ContentSourceType& contentSource, const std::string& campaignName, const UserConsent& userConsent,
    bool andAlsoSendFirebaseUnstructuredEvent, const UnstructuredEventParameters& unstructuredEventParameters) const {
    interact(InteractedElement::custom("os_service", "notification_received", "received"), contentType, notificationId,
             userConsent, contentSource, Constants::ScreenType::notificationbanner, campaignName, notificationTitle,
             andAlsoSendFirebaseUnstructuredEvent, Constants::UnstructedEventNames::notificationReceived,
             unstructuredEventParameters);
}

}  // namespace analytics
