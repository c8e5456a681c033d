#pragma once
// The Settings tab: "My Account" while the TV is linked, "Settings" while it is not, kept in step with the link
// notifications (each switch also emits "User.LinkedDevice" / "User.UnlinkedDevice"). Selecting a row toggles an
// autoplay flag, opens the video settings, the link-your-TV screen or the profile picker, asks before unlinking the
// TV, or shows the About text. The app coordinator makes it once, at start-up. Main thread only.
#include <functional>
#include <memory>
#include <vector>

#include "foundation/NotificationCenter.h"
#include "shared/Core/JEXCoordinator.h"
#include "tvOS/Screens/Settings/JEXSettingsViewController.h"

namespace orvio {

class JEXLinkAccountManager;
class LocalStorageProtocol;

class JEXSettingsCoordinator final : public JEXScreenCoordinator,
                                     public JEXAcceptsDismissalDelegate,
                                     public JEXSettingsViewControllerDelegate {
public:
    static constexpr const char* kUnlinkMessage = "Are you sure you want to unlink your JEX account from your TV?";
    static constexpr const char* kAboutTitle = "About JEX Orvio";
    static constexpr const char* kSupportPath = "/support";

    struct Dependencies {
        std::shared_ptr<JEXLinkAccountManager> manager;
        std::shared_ptr<LocalStorageProtocol> localStorage;
        std::shared_ptr<foundation::NotificationCenter> notificationCenter;
        JEXSettingsViewController::Dependencies screen;
    };

    /// Null for any screen type but `settings`.
    static std::shared_ptr<JEXSettingsCoordinator> make(const JEXScreenType& screenType, Dependencies d = {});

    std::shared_ptr<ui::ViewController> rootViewController() const override { return vc_; }
    std::shared_ptr<ui::ViewController> viewController() const override { return vc_; }
    const std::shared_ptr<JEXSettingsViewController>& settingsViewController() const { return vc_; }
    void start() override {}
    void didSelectSetting(JEXSettingsItem item) override;
    void didDismissViewController(ui::ViewController& controller) override;

    /// The About alert's message.
    static std::string aboutMessage();

    JEXSettingsCoordinator(JEXScreenType screenType, Dependencies d);

private:
    void observeLinkAccountState();
    void toggle(bool (LocalStorageProtocol::*read)() const, void (LocalStorageProtocol::*write)(bool));
    void showUnlinkConfirmation();
    void unlinkTV();
    void showAbout();
    void route(const JEXScreenType& type, const JEXRoutingPresentType& mode);

    Dependencies d_;
    std::shared_ptr<JEXSettingsViewController> vc_;
    std::vector<foundation::NotificationObserver> observers_;
};

}  // namespace orvio
