#pragma once
// The app's event operations that join an event to the app's own state: the screen view followed by the
// re-consent check, the launch event after a deep link once the link state has been refreshed, and the user events
// of linking, unlinking and re-consent with the viewer's consent.
#include <memory>
#include <string>

#include "analytics/Core/Bus/AnalyticsEmitter.h"
#include "analytics/Core/Events/Event.h"
#include "shared/Analytics/AnalyticsGTM.h"
#include "shared/Analytics/AppLaunchEventAnalyticsGTM.h"
#include "tvOS/Application/LinkedAccountCheckable.h"
#include "tvOS/Application/ReconsentCheckController.h"

namespace orvio {

/// "Screen.Viewed" with the screen's record read once now, then `checkReconsentIfApplicable()` of a new re-consent
/// check controller (the period, kept in the settings store, holds across screens).
void emitScreenViewEventAndCheckReconsentStatus(const analytics::AnalyticsEmitter& emitter,
                                                const AnalyticsGTM& analyticsGTM);
/// The same with the given re-consent check controller.
void emitScreenViewEventAndCheckReconsentStatus(const analytics::AnalyticsEmitter& emitter,
                                                const AnalyticsGTM& analyticsGTM,
                                                ReconsentCheckController& reconsentCheck);

/// Asks `manager` to check the linked account and, when it has answered (success or failure alike), posts
/// "App.Launched" on the main queue with the record's data layer and link. Without a manager nothing happens.
void emitAppEventAfterUpdatingUserState(const analytics::AnalyticsEmitter& emitter,
                                        std::shared_ptr<const AppLaunchEventAnalyticsGTM> analyticsGTM,
                                        const std::shared_ptr<LinkedAccountCheckable>& manager);

/// The element of a user event: "app://profiles/reconsent-modal" for the two re-consent answers, "unknown" for
/// every other action.
std::string userEventElement(analytics::Event::User action);

/// Posts the user event of `action` (e.g. "User.LinkedDevice") with its element, no value, and the profile manager's
/// consent read now (tracking allowed with the account's details, tracking disabled, or guest).
void emitUserEventWithUserState(const analytics::AnalyticsEmitter& emitter, analytics::Event::User action);

}  // namespace orvio
