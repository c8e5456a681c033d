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
    std::weak_ptr<ReconsentCoordinator> weak = self();
    manager_->markAsConsented([weak, manager = manager_](const devicelink::LinkResult<core::Void>& result) {
        if (!result) {
            dispatch::Queue::main().async(weak, &ReconsentCoordinator::displayGenericErrorAlert);
            return;
        }
        manager->checkLinkedAccount([weak](const devicelink::LinkResult<devicelink::LinkState>& state) {
            if (!state) {
                // The next screen view checks the consent again.
                ReconsentCheckController().setLastCheckTime(std::nullopt);
            }
            // Consent is recorded either way: the screen closes as on success.
            dispatch::Queue::main().async(weak, [](ReconsentCoordinator& me) {
                me.vc_->displaySpinner(false);
                me.close();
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
    std::weak_ptr<ReconsentCoordinator> weak = self();
    manager_->unlinkAccount([weak](const devicelink::LinkResult<core::Void>& result) {
        const bool ok = result.has_value();
        dispatch::Queue::main().async(weak, [ok](ReconsentCoordinator& me) {
            me.vc_->displaySpinner(false);
            if (!ok) {
                me.displayGenericErrorAlert();
                return;
            }
            emitUserEventWithUserState(me.vc_->emitter(), analytics::Event::User::RejectedReconsent);
            me.close();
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
