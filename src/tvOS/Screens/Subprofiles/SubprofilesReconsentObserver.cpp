/*
 * Turns a consent notification into a route to the re-consent screen. `observe` stores weak
 * references and subscribes, and each notification then passes through `handle`, which drops it
 * unless it carries a refused consent and the screen is in front.
 */
#include "tvOS/Screens/Subprofiles/SubprofilesReconsentObserver.h"

#include <any>
#include <string>

#include "device-link/LinkedAccountConsent.h"
#include "dispatch/Queue.h"
#include "shared/Core/JEXCoordinator.h"
#include "shared/Extensions/UIKitHelpers.h"
#include "shared/Routing/JEXScreenTypeResolver.h"
#include "tvOS/Application/JEXLinkAccountManager.h"

namespace orvio {

bool isReconsentCoordinator(const JEXCoordinator& coordinator) {
    // The cast gives null for a coordinator without a screen type, which then counts as not being
    // the re-consent one.
    const auto* screen = dynamic_cast<const JEXScreenCoordinator*>(&coordinator);
    return screen && screen->screenType().tag() == JEXScreenType::Tag::reconsent;
}

void SubprofilesReconsentObserver::observe(std::weak_ptr<JEXCoordinator> coordinator,
                                           std::weak_ptr<ui::ViewController> screen) {
    coordinator_ = std::move(coordinator);
    screen_ = std::move(screen);
    // The callback captures `this`, so the object must stay at its address while it observes.
    observer_ = foundation::NotificationCenter::defaultCenter()->addObserver(
        JEXLinkAccountManager::kConsentRequiredNotification,
        [this](const foundation::Notification& notification) { handle(notification); });
}

void SubprofilesReconsentObserver::handle(const foundation::Notification& notification) {
    // Tested before the payload, so even a notification without a usable consent uses up the flag.
    if (ignoreNextReconsentNotification) {
        ignoreNextReconsentNotification = false;
        return;
    }
    const auto* info = std::any_cast<JEXLinkAccountManager::UserInfo>(&notification.userInfo);
    if (!info) return;
    auto entry = info->find(std::string(devicelink::LinkedAccountConsent::UserInfoKey));
    if (entry == info->end()) return;
    const auto* consent = std::any_cast<devicelink::LinkedAccountConsent>(&entry->second);
    if (!consent || consent->isConsentGranted) return;
    auto coordinator = coordinator_.lock();
    auto screen = screen_.lock();
    // The front-most test keeps a covered screen from routing as well.
    if (!coordinator || !screen || getFrontViewController() != screen) return;
    coordinator->performStandardNavigationRouting(toLink(JEXScreenType::Reconsent{*consent}));
}

}  // namespace orvio
