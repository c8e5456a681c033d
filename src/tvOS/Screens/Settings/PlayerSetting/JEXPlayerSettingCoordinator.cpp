#include "tvOS/Screens/Settings/PlayerSetting/JEXPlayerSettingCoordinator.h"

#include "shared/Storage/JEXLocalStorage.h"
#include "ui/toolkit/Accessibility.h"

namespace orvio {

std::shared_ptr<JEXPlayerSettingCoordinator> JEXPlayerSettingCoordinator::make(
    const JEXScreenType& screenType, std::shared_ptr<LocalStorageProtocol> localStorage,
    std::shared_ptr<foundation::NotificationCenter> notificationCenter,
    JEXSettingsViewController::Dependencies screen) {
    if (!screenType.is<JEXScreenType::PlayerSetting>()) return nullptr;
    auto c = std::make_shared<JEXPlayerSettingCoordinator>(screenType, std::move(localStorage),
                                                           std::move(notificationCenter), std::move(screen));
    c->vc_->setDelegate(std::static_pointer_cast<JEXSettingsViewControllerDelegate>(c));
    c->vc_->setViewModel(c->menu());
    std::weak_ptr<JEXPlayerSettingCoordinator> weak = c;
    c->statusObserver_ = c->notificationCenter_->addObserver(ui::Accessibility::kVideoAutoplayStatusDidChange,
                                                             [weak](const foundation::Notification&) {
                                                                 if (auto me = weak.lock()) me->handleStatusChange();
                                                             });
    return c;
}

JEXPlayerSettingCoordinator::JEXPlayerSettingCoordinator(JEXScreenType screenType,
                                                         std::shared_ptr<LocalStorageProtocol> localStorage,
                                                         std::shared_ptr<foundation::NotificationCenter> center,
                                                         JEXSettingsViewController::Dependencies screen)
    : JEXScreenCoordinator(std::move(screenType)),
      vc_(ui::make<JEXSettingsViewController>(std::move(screen))),
      localStorage_(localStorage ? std::move(localStorage) : JEXLocalStorage::shared()),
      notificationCenter_(center ? std::move(center) : foundation::NotificationCenter::defaultCenter()) {}

const JEXSettingsViewModel& JEXPlayerSettingCoordinator::menu() const {
    return localStorage_->isAutoPlayTrailerEnabled() ? JEXSettingsViewModel::playerSetting()
                                                     : JEXSettingsViewModel::playerSettingSoundDisabled();
}

void JEXPlayerSettingCoordinator::didSelectSetting(JEXSettingsItem item) {
    auto& s = *localStorage_;
    switch (item) {
        case JEXSettingsItem::autoplay:
            s.setIsAutoPlayEnabled(!s.isAutoPlayEnabled());
            break;
        case JEXSettingsItem::autoplayTrailer:
            s.setIsAutoPlayTrailerEnabled(!s.isAutoPlayTrailerEnabled());
            vc_->setViewModel(menu());
            break;
        case JEXSettingsItem::autoplayTrailerSound:
            s.setIsAutoPlayTrailerWithSoundEnabled(!s.isAutoPlayTrailerWithSoundEnabled());
            break;
        default:
            return;
    }
    vc_->reloadTable();
}

void JEXPlayerSettingCoordinator::handleStatusChange() {
    vc_->setViewModel(menu());
}

void JEXPlayerSettingCoordinator::didDismissViewController(ui::ViewController&) {
    requestDismissalFromDelegate();
}

}  // namespace orvio
