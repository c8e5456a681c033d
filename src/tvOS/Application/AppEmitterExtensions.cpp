/*
 * Posts analytics events that need app state gathered just before posting. Screen views and user
 * events go out during the call, whereas the launch event passes through two callbacks: the link
 * check's answer, then a block on the main queue. User events are packed into a context object
 * that lives only for the call and takes its consent from the shared profile manager.
 */
#include "tvOS/Application/AppEmitterExtensions.h"

#include "analytics/Core/AppLaunchEvents/AppDelegateAnalyticsEmitter.h"
#include "analytics/Core/ScreenEvents/ScreenEventContext.h"
#include "analytics/Core/UserEvents/UserEventContextProtocol.h"
#include "dispatch/Queue.h"
#include "shared/Subprofiles/SubprofilesManager.h"

namespace orvio {
namespace {

/// The app's own user-event record: the action, its element, a value and the consent; no element context or
/// advertising identifier.
class AppUserEventContext final : public analytics::UserEventContextProtocol {
public:
    AppUserEventContext(analytics::Event::User action, std::string element, std::optional<std::string> contentValue,
                        std::optional<analytics::UserConsent> userConsent)
        : action_(action),
          element_(std::move(element)),
          contentValue_(std::move(contentValue)),
          userConsent_(std::move(userConsent)) {}

    analytics::Event::User action() const override { return action_; }
    std::string element() const override { return element_; }
    std::optional<std::string> contentValue() const override { return contentValue_; }
    std::optional<analytics::UserConsent> userConsent() const override { return userConsent_; }
    // An empty optional leaves the key out of the posted context altogether, rather than sending a
    // blank value; the same goes for `contentValue` and `idfa`.
    std::optional<std::string> elementContext() const override { return std::nullopt; }
    std::optional<std::string> idfa() const override { return std::nullopt; }

private:
    analytics::Event::User action_;
    std::string element_;
    std::optional<std::string> contentValue_;
    std::optional<analytics::UserConsent> userConsent_;
};

}  // namespace

void emitScreenViewEventAndCheckReconsentStatus(const analytics::AnalyticsEmitter& emitter,
                                                const AnalyticsGTM& analyticsGTM) {
    ReconsentCheckController reconsentCheck;
    emitScreenViewEventAndCheckReconsentStatus(emitter, analyticsGTM, reconsentCheck);
}

void emitScreenViewEventAndCheckReconsentStatus(const analytics::AnalyticsEmitter& emitter,
                                                const AnalyticsGTM& analyticsGTM,
                                                ReconsentCheckController& reconsentCheck) {
    const auto context = analyticsGTM.screenAnalyticsContext();
    // A screen without a context posts nothing, yet the re-consent check below still runs, since
    // it does not depend on the event.
    if (context) analytics::emitScreenViewEvent(emitter, *context);
    reconsentCheck.checkReconsentIfApplicable();
}

void emitAppEventAfterUpdatingUserState(const analytics::AnalyticsEmitter& emitter,
                                        std::shared_ptr<const AppLaunchEventAnalyticsGTM> analyticsGTM,
                                        const std::shared_ptr<LinkedAccountCheckable>& manager) {
    if (!manager || !analyticsGTM) return;
    // The answer may arrive after this function has returned, so the emitter is captured by copy
    // and the record by shared pointer. The unnamed parameter is the result, which is ignored: a
    // failed check must not suppress the launch event.
    manager->checkLinkedAccount([emitter, analyticsGTM](const auto&) {
        // The answer may come on the link service's thread: the event goes out from the main queue.
        dispatch::Queue::main().async([emitter, analyticsGTM] {
            // The data layer is built here, when the block runs, and not when the check was
            // requested, so it can reflect what the check changed.
            analytics::emitLaunchEventForTVOS(emitter, analyticsGTM->appAnalyticsContext(), analyticsGTM->url);
        });
    });
}

std::string userEventElement(analytics::Event::User action) {
    using U = analytics::Event::User;
    if (action == U::AcceptedReconsent || action == U::RejectedReconsent) return "app://profiles/reconsent-modal";
    return "unknown";
}

void emitUserEventWithUserState(const analytics::AnalyticsEmitter& emitter, analytics::Event::User action) {
    // The consent is read at each call and not cached, so an event sent after the viewer's answer
    // carries the consent the manager holds by then.
    const AppUserEventContext context(action, userEventElement(action), std::nullopt,
                                      SubprofilesManager::shared()->userConsent());
    analytics::emitUserEvent(emitter, action, context);
}

}  // namespace orvio
