#include "tvOS/Screens/Reconsent/ReconsentCoordinator.h"

#include "dispatch/Queue.h"
#include "shared/Core/JEXAlertDisplayable.h"
#include "tvOS/Application/AppEmitterExtensions.h"
#include "tvOS/Application/JEXLinkAccountManager.h"
#include "tvOS/Application/ReconsentCheckController.h"

namespace orvio {

std::shared_ptr<ReconsentCoordinator> ReconsentCoordinator::make(const JEXScreenType& screenType,
                                                                 std::shared_ptr<JEXLinkAccountManager> manager,
                                                                 std::optional<analytics::AnalyticsEmitter> emitter) {
    const auto* reconsent = screenType.as<JEXScreenType::Reconsent>();
    if (!reconsent || reconsent->consent.isConsentGranted) return nullptr;
    auto c =
        std::make_shared<ReconsentCoordinator>(screenType, reconsent->consent, std::move(manager), std::move(emitter));
    c->vc_->setDelegate(std::static_pointer_cast<ReconsentViewControllerDelegate>(c));
    return c;
}

ReconsentCoordinator::ReconsentCoordinator(JEXScreenType screenType, devicelink::LinkedAccountConsent model,
                                           std::shared_ptr<JEXLinkAccountManager> manager,
                                           std::optional<analytics::AnalyticsEmitter> emitter)
    : JEXScreenCoordinator(std::move(screenType)),
      manager_(manager ? std::move(manager) : JEXLinkAccountManager::shared()),
      vc_(ui::make<ReconsentViewController>(std::make_shared<ReconsentViewModel>(model), std::move(emitter))),
      model_(std::move(model)) {
    vc_->setTitle(std::string("Reconsent"));
}

std::shared_ptr<ReconsentCoordinator> ReconsentCoordinator::self() {
    return std::static_pointer_cast<ReconsentCoordinator>(shared_from_this());
}

void ReconsentCoordinator::didSelectAgree() {
    markAsConsented();
    emitUserEventWithUserState(vc_->emitter(), analytics::Event::User::AcceptedReconsent);
}

void ReconsentCoordinator::markAsConsented() {
    vc_->displaySpinner(true);
    // The account-link requests' answers hold the coordinator until they have run: a consent recorded or a TV
    // unlinked closes the screen and tells the parent even when the parent let the coordinator go meanwhile.
    auto me = self();
    manager_->markAsConsented([me](const devicelink::LinkResult<core::Void>& result) {
        if (!result) {
            // Keeps its owner alive: the failure is shown (and its "Close" closes the screen) whoever still holds
            // the coordinator.
            dispatch::Queue::main().async([me] { me->displayGenericErrorAlert(); });
            return;
        }
        me->manager_->checkLinkedAccount([me](const devicelink::LinkResult<devicelink::LinkState>& state) {
            if (!state) {
                // The next screen view checks the consent again.
                ReconsentCheckController().setLastCheckTime(std::nullopt);
            }
            // Consent is recorded either way: the screen closes as on success.
            // Keeps its owner alive: the consent is recorded, so the screen closes and the parent is told even when
            // the parent let the coordinator go meanwhile.
            dispatch::Queue::main().async([me] {
                me->vc_->displaySpinner(false);
                me->close();
            });
        });
    });
}

void ReconsentCoordinator::didSelectUnlink() {
    std::weak_ptr<ReconsentCoordinator> weak = self();
    auto goBack = ui::AlertAction::make("Go back", ui::AlertAction::Style::defaultStyle);
    auto unlink =
        ui::AlertAction::make("Unlink your TV", ui::AlertAction::Style::defaultStyle, [weak](ui::AlertAction&) {
            if (auto me = weak.lock()) me->unlinkTV();
        });
    JEXAlertDisplayable().displayAlertMessage(std::string(kConfirmTitle), std::string(kConfirmMessage), vc_,
                                              std::vector<std::shared_ptr<ui::AlertAction>>{goBack, unlink});
}

void ReconsentCoordinator::unlinkTV() {
    vc_->displaySpinner(true);
    auto me = self();
    manager_->unlinkAccount([me](const devicelink::LinkResult<core::Void>& result) {
        const bool ok = result.has_value();
        // Keeps its owner alive: the unlink has happened (or failed), so its outcome is shown, reported and the
        // screen closed even when the parent let the coordinator go meanwhile.
        dispatch::Queue::main().async([me, ok] {
            me->vc_->displaySpinner(false);
            if (!ok) {
                me->displayGenericErrorAlert();
                return;
            }
            emitUserEventWithUserState(me->vc_->emitter(), analytics::Event::User::RejectedReconsent);
            me->close();
        });
    });
}

void ReconsentCoordinator::displayGenericErrorAlert() {
    std::weak_ptr<ReconsentCoordinator> weak = self();
    auto close = ui::AlertAction::make("Close", ui::AlertAction::Style::defaultStyle, [weak](ui::AlertAction&) {
        if (auto me = weak.lock()) me->close();
    });
    JEXAlertDisplayable().displayAlertMessage(std::string(kErrorTitle), std::string(kErrorMessage), vc_,
                                              std::vector<std::shared_ptr<ui::AlertAction>>{close});
}

void ReconsentCoordinator::close() {
    auto me = self();
    dismiss(vc_, true, [me] { me->requestDismissalFromDelegate(); });
}

void ReconsentCoordinator::didDismissViewController(ui::ViewController&) {
    requestDismissalFromDelegate();
}

}  // namespace orvio
