#pragma once
// The video settings: the settings screen with the "Video settings" menu, whose third row is the trailer-sound
// flag while trailer autoplay is on and the same row dimmed and inert while it is off (the menu rule, applied at
// creation, after the trailer row is toggled and when the system's video-autoplay setting changes). Selecting a
// row toggles its stored flag and reloads the table. Routing presents it modally, full screen. Main thread only.
#include <memory>
#include <vector>

#include "foundation/NotificationCenter.h"
#include "shared/Core/JEXCoordinator.h"
#include "tvOS/Screens/Settings/JEXSettingsViewController.h"

namespace orvio {

class LocalStorageProtocol;

class JEXPlayerSettingCoordinator final : public JEXScreenCoordinator,
                                          public JEXAcceptsDismissalDelegate,
                                          public JEXSettingsViewControllerDelegate {
public:
    /// Null for any screen type but `playerSetting`; null store and centre take the shared ones.
    static std::shared_ptr<JEXPlayerSettingCoordinator> make(
        const JEXScreenType& screenType, std::shared_ptr<LocalStorageProtocol> localStorage = nullptr,
        std::shared_ptr<foundation::NotificationCenter> notificationCenter = nullptr,
        JEXSettingsViewController::Dependencies screen = {});

    std::shared_ptr<ui::ViewController> rootViewController() const override { return vc_; }
    std::shared_ptr<ui::ViewController> viewController() const override { return vc_; }
    const std::shared_ptr<JEXSettingsViewController>& settingsViewController() const { return vc_; }
    void start() override {}
    void didSelectSetting(JEXSettingsItem item) override;
    void didDismissViewController(ui::ViewController& controller) override;

    JEXPlayerSettingCoordinator(JEXScreenType screenType, std::shared_ptr<LocalStorageProtocol> localStorage,
                                std::shared_ptr<foundation::NotificationCenter> notificationCenter,
                                JEXSettingsViewController::Dependencies screen);

private:
    const JEXSettingsViewModel& menu() const;
    void handleStatusChange();

    std::shared_ptr<JEXSettingsViewController> vc_;
    std::shared_ptr<LocalStorageProtocol> localStorage_;
    std::shared_ptr<foundation::NotificationCenter> notificationCenter_;
    foundation::NotificationObserver statusObserver_;
};

}  // namespace orvio
