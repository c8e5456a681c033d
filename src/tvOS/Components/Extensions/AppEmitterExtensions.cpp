/*
 * Sends screen, user and app-launch analytics events together with the state checks that belong to
 * them. A screen view is followed by a reconsent check, a user event passes through the user's
 * consent data before it goes out, and a launch event waits for the linked-account check to
 * answer.
 */
#include "tvOS/Components/Extensions/AppEmitterExtensions.h"

#include "analytics/Core/AppLaunchEvents/AppDelegateAnalyticsEmitter.h"
#include "analytics/Core/ScreenEvents/ScreenEventContext.h"
#include "dispatch/Queue.h"
#include "shared/Subprofiles/SubprofilesManager.h"

namespace orvio {

void emitScreenViewEventAndCheckReconsentStatus(const analytics::AnalyticsEmitter& emitter,
                                                const AnalyticsGTM& analyticsGTM) {
    // This controller lives only for the duration of the call; callers that need their own
    // instance use the overload below.
    ReconsentCheckController reconsentCheck;
    emitScreenViewEventAndCheckReconsentStatus(emitter, analyticsGTM, reconsentCheck);
}

void emitScreenViewEventAndCheckReconsentStatus(const analytics::AnalyticsEmitter& emitter,
                                                const AnalyticsGTM& analyticsGTM,
                                                ReconsentCheckController& reconsentCheck) {
    const auto context = analyticsGTM.screenAnalyticsContext();
    // A missing screen context skips only the event; the reconsent check still runs.
    if (context) analytics::emitScreenViewEvent(emitter, *context);
    reconsentCheck.checkReconsentIfApplicable();
}

void emitUserEventWithUserState(const analytics::AnalyticsEmitter& emitter, analytics::Event::User action) {
    const bool reconsent =
        action == analytics::Event::User::AcceptedReconsent || action == analytics::Event::User::RejectedReconsent;
    analytics::ContextDict context;
    context.set(analytics::Event::eventFamilyNameKey,
                analytics::ContextValue::text(std::string(analytics::toRaw(analytics::Event::Family::User))));
    context.insert_or_assign("UserEventElement",
                             analytics::ContextValue::text(reconsent ? "app://profiles/reconsent-modal" : "unknown"));
    emitter.emit(analytics::toRaw(action), SubprofilesManager::shared()->userConsent().addUserContext(context));
}

void emitAppEventAfterUpdatingUserState(const analytics::AnalyticsEmitter& emitter,
                                        std::shared_ptr<const AppLaunchEventAnalyticsGTM> analyticsGTM,
                                        const std::shared_ptr<LinkedAccountCheckable>& manager) {
    // Without a manager or a context source there is neither a check nor an event.
    if (!manager || !analyticsGTM) return;
    // The answer's content is ignored; its arrival is the signal to send. The emitter is copied
    // and the context source shared into the callback because the answer can come after this
    // function has returned.
    manager->checkLinkedAccount([emitter, analyticsGTM](const auto&) {
        // The answer may come on the link service's thread: the event goes out from the main queue.
        dispatch::Queue::main().async([emitter, analyticsGTM] {
            // The app context is read here, not before the check, so it reflects the state after
            // the answer.
            analytics::emitLaunchEventForTVOS(emitter, analyticsGTM->appAnalyticsContext(), analyticsGTM->url);
        });
    });
}

}  // namespace orvio
