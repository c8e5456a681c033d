#pragma once
// The re-consent coordinator: made by routing for `reconsent(record)` (a record whose consent is not granted) and
// presented modally over full screen by the coordinator whose screen was in front. "I agree" records the consent
// and fetches the link state again; "Unlink my TV" asks for confirmation and unlinks the TV. Every outcome (consent
// recorded, TV unlinked, error alert closed) dismisses the screen and tells the dismissal delegate, which then lets
// the next consent-required notification pass once. Main thread only.
#include <memory>

#include "device-link/LinkedAccountConsent.h"
#include "shared/Core/JEXCoordinator.h"
#include "tvOS/Screens/Reconsent/ReconsentViewController.h"

namespace orvio {

class JEXLinkAccountManager;

class ReconsentCoordinator final : public JEXScreenCoordinator,
                                   public JEXAcceptsDismissalDelegate,
                                   public ReconsentViewControllerDelegate {
public:
    static constexpr const char* kConfirmTitle = "Are you sure?";
    static constexpr const char* kConfirmMessage =
        "Unlinking will remove your watchlist and \xE2\x80\x98"
        "continue watching\xE2\x80\x99 feature from this TV";
    static constexpr const char* kErrorTitle = "Sorry, something went wrong";
    static constexpr const char* kErrorMessage = "Please try again later.";

    /// Null unless `screenType` is `reconsent` with a consent that is not granted. A null manager takes the shared
    /// one.
    static std::shared_ptr<ReconsentCoordinator> make(
        const JEXScreenType& screenType, std::shared_ptr<JEXLinkAccountManager> manager = nullptr,
        std::optional<analytics::AnalyticsEmitter> emitter = std::nullopt);

    std::shared_ptr<ui::ViewController> rootViewController() const override { return vc_; }
    std::shared_ptr<ui::ViewController> viewController() const override { return vc_; }
    const std::shared_ptr<ReconsentViewController>& reconsentViewController() const { return vc_; }
    void start() override {}
    void didSelectAgree() override;
    void didSelectUnlink() override;
    void didDismissViewController(ui::ViewController& controller) override;

    ReconsentCoordinator(JEXScreenType screenType, devicelink::LinkedAccountConsent model,
                         std::shared_ptr<JEXLinkAccountManager> manager,
                         std::optional<analytics::AnalyticsEmitter> emitter);

private:
    std::shared_ptr<ReconsentCoordinator> self();
    void markAsConsented();
    void unlinkTV();
    void displayGenericErrorAlert();
    /// Dismisses the screen; once it has gone the dismissal delegate is told.
    void close();

    std::shared_ptr<JEXLinkAccountManager> manager_;
    std::shared_ptr<ReconsentViewController> vc_;
    devicelink::LinkedAccountConsent model_;
};

}  // namespace orvio
