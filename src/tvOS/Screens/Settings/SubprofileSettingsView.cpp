#include "tvOS/Screens/Settings/SubprofileSettingsView.h"

#include "shared/Config/JEXConfig.h"
#include "shared/Extensions/AppFonts.h"
#include "shared/Extensions/ImageLoading.h"
#include "shared/Extensions/ImagePathResizing.h"
#include "shared/Extensions/UIColorExtensions.h"
#include "ui/toolkit/Constraint.h"

namespace orvio {

const std::string& SubprofileSettingsView::Text::info() {
    static const std::string text =
        "Manage your JEX Account login details, personal information and privacy settings at: ";
    return text;
}

const std::string& SubprofileSettingsView::Text::url() {
    static const std::string text = std::string(JEXConfig::orvioWebHost) + "/myaccount";
    return text;
}

const std::string& SubprofileSettingsView::Text::signedAs() {
    static const std::string text = "Signed in as: ";
    return text;
}

void SubprofileSettingsView::setUp() {
    ui::View::setUp();
    spName_ = ui::make<design::VELTextStyledLabel>();
    signedInAsLabel_ = ui::make<design::VELTextStyledLabel>();
    privacyText_ = ui::make<ui::Label>();
    avatarImage_ = ui::make<ui::ImageView>();

    privacyText_->setNumberOfLines(0);
    auto note = attributedString(Text::info(), design::JEXFontName::sansRegular, colorWithHexString("BBBCBD"), 29, 36);
    note.append(attributedString(Text::url(), design::JEXFontName::sansBold, ui::Color::white(), 29, 36));
    privacyText_->setAttributedText(note);
    privacyText_->setTextAlignment(ui::TextAlignment::left);
    privacyText_->sizeToFit();
    privacyText_->setAccessibilityTraits(ui::AccessibilityTraits::staticText);
    configureUI();
}

void SubprofileSettingsView::configureUI() {
    orvioText(*signedInAsLabel_, {Text::signedAs(), design::VELTextStyleName::bodyBold, ui::Color::white()});
    spName_->setNumberOfLines(2);
    avatarImage_->setClipsToBounds(true);
    avatarImage_->setIsAccessibilityElement(true);
    avatarImage_->setAccessibilityTraits(ui::AccessibilityTraits::image);

    addSubview(avatarImage_);
    ui::Constraint::activate({
        avatarImage_->topAnchor().constraintEqualTo(topAnchor()),
        avatarImage_->centerXAnchor().constraintEqualTo(centerXAnchor()),
        avatarImage_->widthAnchor().constraintEqualToConstant(avatarWidthHeight),
        avatarImage_->heightAnchor().constraintEqualToConstant(avatarWidthHeight),
    });
    addSubview(spName_);
    ui::Constraint::activate({
        spName_->centerXAnchor().constraintEqualTo(centerXAnchor()),
        spName_->topAnchor().constraintEqualTo(avatarImage_->bottomAnchor(), 24),
    });
    addSubview(privacyText_);
    ui::Constraint::activate({
        privacyText_->leftAnchor().constraintEqualTo(leftAnchor()),
        privacyText_->rightAnchor().constraintEqualTo(rightAnchor()),
        privacyText_->bottomAnchor().constraintEqualTo(bottomAnchor()),
    });
    signedInAsLabel_->setNumberOfLines(2);
    addSubview(signedInAsLabel_);
    ui::Constraint::activate({
        signedInAsLabel_->leftAnchor().constraintEqualTo(leftAnchor()),
        signedInAsLabel_->rightAnchor().constraintEqualTo(rightAnchor()),
        signedInAsLabel_->bottomAnchor().constraintEqualTo(privacyText_->topAnchor(), -16),
    });
    setAccessibilityElements(
        std::vector<std::shared_ptr<ui::View>>{avatarImage_, spName_, signedInAsLabel_, privacyText_});
}

void SubprofileSettingsView::configure(const std::optional<std::string>& name,
                                       const std::optional<std::string>& avatarImagePath,
                                       const std::optional<std::string>& avatarAccessibilityText,
                                       const std::string& signedInEmail) {
    avatarImage_->layer().setCornerRadius(avatarWidthHeight / 2);
    if (avatarImagePath) {
        loadImagePath(*avatarImage_, resizedImagePath(*avatarImagePath, static_cast<std::int64_t>(avatarWidthHeight)));
    } else {
        avatarImage_->setBackgroundColor(ui::Color::systemGray());
    }
    avatarImage_->setAccessibilityLabel(avatarAccessibilityText);
    orvioText(*spName_, {name.value_or(""), design::VELTextStyleName::bodyBold, ui::Color::white()});
    signedInAsLabel_->setText(Text::signedAs() + signedInEmail);
}

}  // namespace orvio
