/*
 * Runs the settings screen: it picks the menu for the linked or unlinked state, handles the chosen
 * rows and passes dismissal on. A choice flips a stored flag, routes to another screen or shows an
 * alert. The menu follows the account through notifications, so unlinkTV() starts the request but
 * does not change the menu itself. Callbacks that may run later hold the coordinator weakly and do
 * nothing once it is gone.
 */
#include "tvOS/Screens/Settings/JEXSettingsCoordinator.h"

#include "dispatch/Queue.h"
#include "shared/Config/JEXConfig.h"
#include "shared/Core/JEXAlertDisplayable.h"
#include "shared/Environment/AppEnvironment.h"
#include "shared/Routing/JEXScreenTypeResolver.h"
#include "shared/Storage/JEXLocalStorage.h"
#include "tvOS/Application/AppEmitterExtensions.h"
#include "tvOS/Application/JEXLinkAccountManager.h"

namespace orvio {

// Returns null for any screen type other than settings. The wiring happens here and not in the
// constructor because shared_from_this(), which observeLinkAccountState() uses, works only once a
// shared_ptr owns the object.
std::shared_ptr<JEXSettingsCoordinator> JEXSettingsCoordinator::make(const JEXScreenType& screenType, Dependencies d) {
    if (!screenType.is<JEXScreenType::Settings>()) return nullptr;
    auto coordinator = std::make_shared<JEXSettingsCoordinator>(screenType, std::move(d));
    auto& c = *coordinator;
    // This sets the menu for the link state at creation; later changes arrive through the
    // observers.
    c.vc_->setViewModel(c.d_.manager->isLinked() ? JEXSettingsViewModel::loggedIn()
                                                 : JEXSettingsViewModel::loggedOut());
    c.vc_->setDelegate(std::static_pointer_cast<JEXSettingsViewControllerDelegate>(coordinator));
    c.observeLinkAccountState();
    return coordinator;
}

// Dependencies left empty are replaced by the shared instances, so a caller can supply just the
// ones it wants to control. The emitter must be filled in before the view controller is made,
// because the controller is given `d_.screen`.
JEXSettingsCoordinator::JEXSettingsCoordinator(JEXScreenType screenType, Dependencies d)
    : JEXScreenCoordinator(std::move(screenType)), d_(std::move(d)) {
    if (!d_.manager) d_.manager = JEXLinkAccountManager::shared();
    if (!d_.localStorage) d_.localStorage = JEXLocalStorage::shared();
    if (!d_.notificationCenter) d_.notificationCenter = foundation::NotificationCenter::defaultCenter();
    if (!d_.screen.emitter) d_.screen.emitter = AppEnvironment::currentEmitter();
    vc_ = ui::make<JEXSettingsViewController>(d_.screen);
}

// The text is put together on each call, with the support address taken from the configured web
// host.
std::string JEXSettingsCoordinator::aboutMessage() {
    return std::string(
               "JEX Orvio is the free internet TV service of the JEX, available within Quenmark. JEX Orvio "
               "makes discovering,") +
           " " +
           "planning and viewing JEX TV simple and fast, on computers, tablets, smart phones, gaming consoles and "
           "internet-enabled TVs. " +
           "\n\n" + "For more information and technical support, please visit the JEX Orvio support website at " +
           JEXConfig::orvioWebHost + kSupportPath + ".";
}

void JEXSettingsCoordinator::observeLinkAccountState() {
    // The observer blocks hold a weak pointer because the coordinator keeps their tokens in
    // `observers_`. A strong one could keep the coordinator alive through its own registrations.
    std::weak_ptr<JEXSettingsCoordinator> weak = std::static_pointer_cast<JEXSettingsCoordinator>(shared_from_this());
    observers_.push_back(d_.notificationCenter->addObserver(
        JEXLinkAccountManager::kLinkedNotification, [weak](const foundation::Notification&) {
            auto me = weak.lock();
            if (!me) return;
            // The whole model is replaced, which swaps the logged-out rows for the logged-in ones,
            // and then the user event is sent.
            me->vc_->setViewModel(JEXSettingsViewModel::loggedIn());
            emitUserEventWithUserState(*me->d_.screen.emitter, analytics::Event::User::LinkedDevice);
        }));
    observers_.push_back(d_.notificationCenter->addObserver(
        JEXLinkAccountManager::kUnlinkedNotification, [weak](const foundation::Notification&) {
            auto me = weak.lock();
            if (!me) return;
            me->vc_->setViewModel(JEXSettingsViewModel::loggedOut());
            emitUserEventWithUserState(*me->d_.screen.emitter, analytics::Event::User::UnlinkedDevice);
        }));
}

// Flips one stored flag, given as a getter and setter pair: a stored true is written back as
// false. The two must belong to the same setting, as nothing here checks it. The table is reloaded
// because the model itself is not replaced.
void JEXSettingsCoordinator::toggle(bool (LocalStorageProtocol::*read)() const,
                                    void (LocalStorageProtocol::*write)(bool)) {
    auto& storage = *d_.localStorage;
    (storage.*write)(!(storage.*read)());
    vc_->reloadTable();
}

void JEXSettingsCoordinator::didSelectSetting(JEXSettingsItem item) {
    switch (item) {
        case JEXSettingsItem::autoplay:
            toggle(&LocalStorageProtocol::isAutoPlayEnabled, &LocalStorageProtocol::setIsAutoPlayEnabled);
            break;
        case JEXSettingsItem::autoplayTrailer:
            toggle(&LocalStorageProtocol::isAutoPlayTrailerEnabled, &LocalStorageProtocol::setIsAutoPlayTrailerEnabled);
            break;
        case JEXSettingsItem::autoplayTrailerSound:
            toggle(&LocalStorageProtocol::isAutoPlayTrailerWithSoundEnabled,
                   &LocalStorageProtocol::setIsAutoPlayTrailerWithSoundEnabled);
            break;
        // Choosing one of these does nothing. They are listed instead of using a default, so a
        // compiler with switch warnings on can point out an item added later without a case.
        case JEXSettingsItem::autoplayTrailerSoundDisabled:
        case JEXSettingsItem::version:
        case JEXSettingsItem::osVersion:
            break;
        case JEXSettingsItem::playerSettings:
            // Player settings are pushed onto the navigation stack, while account linking and
            // subprofiles below open as full-screen modals.
            route(JEXScreenType::PlayerSetting{}, JEXRoutingPresentType::navPush());
            break;
        case JEXSettingsItem::linkAccount:
            route(JEXScreenType::LinkAccount{},
                  JEXRoutingPresentType::modal(ui::ModalPresentationStyle::fullScreen, true));
            break;
        case JEXSettingsItem::changeSubprofile:
            route(JEXScreenType::Subprofiles{false},
                  JEXRoutingPresentType::modal(ui::ModalPresentationStyle::fullScreen, true));
            break;
        case JEXSettingsItem::unlinkAccount:
            showUnlinkConfirmation();
            break;
        case JEXSettingsItem::about:
            showAbout();
            break;
    }
}

void JEXSettingsCoordinator::route(const JEXScreenType& type, const JEXRoutingPresentType& mode) {
    performStandardNavigationRouting(toLink(type), true, mode);
}

// Asks before unlinking. Only the destructive action goes on to unlinkTV(); cancelling just
// reloads the table.
void JEXSettingsCoordinator::showUnlinkConfirmation() {
    std::weak_ptr<JEXSettingsCoordinator> weak = std::static_pointer_cast<JEXSettingsCoordinator>(shared_from_this());
    auto unlink = ui::AlertAction::make("Unlink", ui::AlertAction::Style::destructive, [weak](ui::AlertAction&) {
        if (auto me = weak.lock()) me->unlinkTV();
    });
    auto cancel = ui::AlertAction::make("Cancel", ui::AlertAction::Style::cancel, [weak](ui::AlertAction&) {
        if (auto me = weak.lock()) me->vc_->reloadTable();
    });
    JEXAlertDisplayable().displayAlertMessage(title(JEXSettingsItem::unlinkAccount), std::string(kUnlinkMessage), vc_,
                                              std::vector<std::shared_ptr<ui::AlertAction>>{unlink, cancel});
}

// Shows the spinner before the request starts and hides it when the answer comes, whether it
// succeeded or failed.
void JEXSettingsCoordinator::unlinkTV() {
    vc_->displaySpinner({.show = true, .fullscreen = false});
    std::weak_ptr<JEXSettingsCoordinator> weak = std::static_pointer_cast<JEXSettingsCoordinator>(shared_from_this());
    d_.manager->unlinkAccount([weak](const devicelink::LinkResult<core::Void>& result) {
        // The outcome is reduced to a bool here because `result` is a reference and may no longer
        // be valid when the queued block runs.
        const bool failed = !result.has_value();
        // The view controller and the alert belong to the main thread, so the rest of the work is
        // queued there.
        dispatch::Queue::main().async(weak, [failed](JEXSettingsCoordinator& me) {
            me.vc_->displaySpinner({.show = false, .fullscreen = false});
            // Only failure needs a message. After a success, the observer of the unlinked
            // notification is what changes the menu.
            if (failed) JEXAlertDisplayable().displayAlertMessage("Something went wrong", "Please try again later");
        });
    });
}

// Shows the about text in an alert with a single button, which reloads the table when pressed.
void JEXSettingsCoordinator::showAbout() {
    std::weak_ptr<JEXSettingsCoordinator> weak = std::static_pointer_cast<JEXSettingsCoordinator>(shared_from_this());
    auto back = ui::AlertAction::make("Back to settings", ui::AlertAction::Style::cancel, [weak](ui::AlertAction&) {
        if (auto me = weak.lock()) me->vc_->reloadTable();
    });
    JEXAlertDisplayable().displayAlertMessage(std::string(kAboutTitle), aboutMessage(), vc_,
                                              std::vector<std::shared_ptr<ui::AlertAction>>{back});
}

// The dismissed controller is not examined; the request goes straight on to this coordinator's own
// delegate.
void JEXSettingsCoordinator::didDismissViewController(ui::ViewController&) {
    requestDismissalFromDelegate();
}

}  // namespace orvio
