#pragma once
// The left panel of "My Account" while a profile is active: the profile's round avatar and name, "Signed in as: "
// with the linked account's e-mail, and a note naming the web address where the account is managed. Passive: the
// settings screen makes a new panel for each profile it shows and configures it once. Main thread.
#include <memory>
#include <optional>
#include <string>

#include "design-system/common/View/VELTextStyledLabel.h"
#include "ui/toolkit/ImageView.h"
#include "ui/toolkit/Label.h"
#include "ui/toolkit/View.h"

namespace orvio {

class SubprofileSettingsView : public ui::View {
public:
    struct Text {
        static const std::string& info();
        /// The account-management address, without scheme.
        static const std::string& url();
        static const std::string& signedAs();
    };
    static constexpr double avatarWidthHeight = 236;

    void setUp() override;
    std::string typeName() const override { return "SubprofileSettingsView"; }

    void configure(const std::optional<std::string>& name, const std::optional<std::string>& avatarImagePath,
                   const std::optional<std::string>& avatarAccessibilityText, const std::string& signedInEmail);

    const std::shared_ptr<design::VELTextStyledLabel>& spName() const { return spName_; }
    const std::shared_ptr<design::VELTextStyledLabel>& signedInAsLabel() const { return signedInAsLabel_; }
    const std::shared_ptr<ui::Label>& privacyText() const { return privacyText_; }
    const std::shared_ptr<ui::ImageView>& avatarImage() const { return avatarImage_; }

private:
    void configureUI();

    std::shared_ptr<design::VELTextStyledLabel> spName_;
    std::shared_ptr<design::VELTextStyledLabel> signedInAsLabel_;
    std::shared_ptr<ui::Label> privacyText_;
    std::shared_ptr<ui::ImageView> avatarImage_;
};

}  // namespace orvio
