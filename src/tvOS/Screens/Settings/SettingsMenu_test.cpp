// The settings rows and menus: titles, kinds, value texts read from storage at each ask, and menu equality.
#include <gtest/gtest.h>

#include "shared/Config/JEXConfig.h"
#include "shared/Storage/JEXLocalStorage.h"
#include "shared/Testing/AppTest.h"
#include "tvOS/Screens/Settings/JEXSettingsItem.h"
#include "tvOS/Screens/Settings/JEXSettingsViewModel.h"
#include "ui/toolkit/Device.h"

namespace orvio {
namespace {

class SettingsMenuTest : public testing::AppTest {};

TEST_F(SettingsMenuTest, RowsTitlesKindsAndSpokenLabels) {
    struct Case {
        JEXSettingsItem item;
        std::string title;
        SettingCellType kind;
        bool dimmed;
        std::string spoken;
    };
    const Case cases[] = {
        {JEXSettingsItem::autoplay, "Autoplay", SettingCellType::button, false, "Autoplay"},
        {JEXSettingsItem::autoplayTrailerSound, "Trailer sound", SettingCellType::button, false, "Trailer sound"},
        {JEXSettingsItem::autoplayTrailerSoundDisabled, "Trailer sound", SettingCellType::label, true,
         "Trailer sound, dimmed"},
        {JEXSettingsItem::version, "Version", SettingCellType::label, true, "Version"},
        {JEXSettingsItem::osVersion, "tvOS version", SettingCellType::label, true, "tvOS version"},
        {JEXSettingsItem::unlinkAccount, "Unlink account", SettingCellType::button, false, "Unlink account"},
        {JEXSettingsItem::changeSubprofile, "Change profile", SettingCellType::button, false, "Change profile"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(caseName(k.item));
        EXPECT_EQ(title(k.item), k.title);
        EXPECT_EQ(cellType(k.item), k.kind);
        EXPECT_EQ(accessibilityLabel(k.item), k.spoken);
        EXPECT_EQ(titleTextStyleItem(k.item).color, k.dimmed ? settingsDimmedColor() : ui::Color::white());
    }
    EXPECT_EQ(titleTextStyleItem(JEXSettingsItem::version).styleName, design::VELTextStyleName::body);
    EXPECT_EQ(titleTextStyleItem(JEXSettingsItem::about).styleName, design::VELTextStyleName::bodyBold);
}

TEST_F(SettingsMenuTest, ValuesFollowStorageWhenAskedAndVersionsAreDimmed) {
    auto& storage = *configFixture.storage;
    auto value = [&](JEXSettingsItem item) { return rightTextStyleItem(item, storage, *config); };
    EXPECT_EQ(value(JEXSettingsItem::autoplay)->text, "On");  // never stored reads as on
    storage.setIsAutoPlayEnabled(false);
    EXPECT_EQ(value(JEXSettingsItem::autoplay)->text, "Off");
    storage.setIsAutoPlayTrailerWithSoundEnabled(false);
    EXPECT_EQ(value(JEXSettingsItem::autoplayTrailerSound)->text, "Off");
    EXPECT_EQ(value(JEXSettingsItem::autoplayTrailer)->text, "On");
    EXPECT_EQ(value(JEXSettingsItem::version)->text, config->settingsAppVersion());
    EXPECT_EQ(value(JEXSettingsItem::version)->color, settingsDimmedColor());
    EXPECT_EQ(value(JEXSettingsItem::osVersion)->text, ui::Device::current().systemVersion());
    for (auto item :
         {JEXSettingsItem::autoplayTrailerSoundDisabled, JEXSettingsItem::about, JEXSettingsItem::playerSettings,
          JEXSettingsItem::linkAccount, JEXSettingsItem::unlinkAccount, JEXSettingsItem::changeSubprofile})
        EXPECT_EQ(value(item), std::nullopt) << caseName(item);
}

TEST_F(SettingsMenuTest, MenusCompareByTheirRowsOnly) {
    EXPECT_NE(JEXSettingsViewModel::loggedIn(), JEXSettingsViewModel::loggedOut());
    EXPECT_NE(JEXSettingsViewModel::playerSetting(), JEXSettingsViewModel::playerSettingSoundDisabled());
    auto renamed = JEXSettingsViewModel::loggedIn();
    renamed.title = "Other";
    renamed.analyticsPath = "other";
    renamed.leftContent = JEXSettingsViewModel::Custom{nullptr};
    EXPECT_EQ(renamed, JEXSettingsViewModel::loggedIn());
    EXPECT_EQ(JEXSettingsViewModel{}, (JEXSettingsViewModel{{}, "x", "", "", "", {}}));
    EXPECT_EQ(JEXSettingsViewModel::loggedIn().title, "My Account");
    EXPECT_EQ(JEXSettingsViewModel::loggedOut().entries.size(), 5u);
    EXPECT_EQ(JEXSettingsViewModel::playerSetting().analyticsScreenType, "Player_Settings");
}

}  // namespace
}  // namespace orvio
