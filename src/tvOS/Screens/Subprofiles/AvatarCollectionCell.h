#pragma once
// The tile of the avatar grid: a circular avatar picture that grows by 10 % and shows a ring in the product's
// colour while it has the focus. Sizes follow the configured avatar width (160 points).
#include <memory>
#include <optional>
#include <string>

#include "shared/Components/RingView/JEXRingView.h"
#include "ui/toolkit/CollectionViewCell.h"
#include "ui/toolkit/ImageView.h"

namespace orvio {

class AvatarCollectionCell : public ui::CollectionViewCell {
public:
    /// The class name followed by "_Id".
    static constexpr const char* reuseIdentifier = "AvatarCollectionCell_Id";
    static constexpr const char* kAccessibilityHint = "select to choose this profile image";
    static constexpr double kFocusedScale = 1.1;

    explicit AvatarCollectionCell(ui::Rect frame = {});
    std::string typeName() const override { return "AvatarCollectionCell"; }
    void setUp() override;

    /// Shows the avatar: the picture (when there is a path) at twice the avatar width, and the spoken description.
    void configure(const std::optional<std::string>& avatarImagePath,
                   const std::optional<std::string>& avatarAccessibilityText);

    void didUpdateFocus(const ui::FocusUpdateContext& context, ui::FocusAnimationCoordinator& coordinator) override;

    const std::shared_ptr<ui::ImageView>& avatarImageView() const { return avatarImageView_; }
    const std::shared_ptr<JEXRingView>& ringView() const { return ringView_; }

private:
    void configureCommonInit();
    void updateOnFocusChange(bool isFocused, ui::FocusAnimationCoordinator& coordinator);

    std::shared_ptr<ui::ImageView> avatarImageView_;
    /// The focus ring, drawn above the picture.
    std::shared_ptr<JEXRingView> ringView_;
};

}  // namespace orvio
