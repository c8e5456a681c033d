/*
 * Turns a consent notification into navigation to the re-consent screen. Every subscribed
 * coordinator receives each notification, and handleConsentRequired filters in turn by skip flag,
 * payload and front screen.
 */
#include "tvOS/Application/ReconsentObservable.h"

#include <any>

#include "device-link/LinkedAccountConsent.h"
#include "shared/Extensions/UIKitHelpers.h"
#include "shared/Routing/JEXScreenTypeResolver.h"
#include "tvOS/Application/JEXLinkAccountManager.h"

namespace orvio {

bool isReconsentCoordinator(const JEXCoordinator& coordinator) {
    const auto* screen = dynamic_cast<const JEXScreenCoordinator*>(&coordinator);
    // A coordinator that is not a JEXScreenCoordinator has no screen type and counts as not
    // re-consent.
    return screen && screen->screenType().is<JEXScreenType::Reconsent>();
}

void ReconsentObservable::observeReconsent(JEXScreenCoordinator& self) {
    std::weak_ptr<JEXCoordinator> weak = self.shared_from_this();
    observers_.push_back(foundation::NotificationCenter::defaultCenter()->addObserver(
        JEXLinkAccountManager::kConsentRequiredNotification, [this, weak](const foundation::Notification& n) {
            auto coordinator = std::dynamic_pointer_cast<JEXScreenCoordinator>(weak.lock());
            if (coordinator) handleConsentRequired(*coordinator, n);
        }));
}

void ReconsentObservable::handleConsentRequired(JEXScreenCoordinator& self,
                                                const foundation::Notification& notification) {
    // Tested before the payload, so even a notification without usable consent uses up the skip.
    if (ignoreNext_) {
        ignoreNext_ = false;
        return;
    }
    const auto* info = std::any_cast<JEXLinkAccountManager::UserInfo>(&notification.userInfo);
    if (!info) return;
    const auto found = info->find(std::string(devicelink::LinkedAccountConsent::UserInfoKey));
    if (found == info->end()) return;
    const auto* consent = std::any_cast<devicelink::LinkedAccountConsent>(&found->second);
    if (!consent || consent->isConsentGranted) return;
    auto front = getFrontViewController();
    // Compared with the coordinator's own screen, not its root, which may be a navigation
    // controller around it.
    if (!front || front != self.viewController()) return;
    self.performStandardNavigationRouting(toLink(JEXScreenType::Reconsent{*consent}), true,
                                          JEXRoutingPresentType::navPush());
}

void ReconsentObservable::reconsentDidRequestDismiss(JEXCoordinator& self,
                                                     const std::shared_ptr<JEXCoordinator>& child) {
    if (!child) return;
    if (isReconsentCoordinator(*child)) ignoreNext_ = true;
    self.remove(*child);
}

}  // namespace orvio
