#pragma once
// The tile of the Channels & Categories grid, for channels and categories alike. A channel tile shows the channel's
// logo and, while focused, the highlighted logo with a description under it; a category tile shows its thumbnail
// under a dark tint with its title centred over it. The tile loads its own images; each refresh starts a new
// generation of loads, and a load that completes for an earlier generation (the tile was reused or refilled
// meanwhile) is ignored. Main thread.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "design-system/common/View/VELTextStyledLabel.h"
#include "imagecache/ImageLoadOperation.h"
#include "shared/DesignSystem/TextStyleItem.h"
#include "shared/Routing/JEXLink.h"
#include "ui/graphics/Image.h"
#include "ui/toolkit/CollectionViewCell.h"
#include "ui/toolkit/ImageView.h"

namespace orvio {

class JEXChannelCategoryCell : public ui::CollectionViewCell {
public:
    explicit JEXChannelCategoryCell(ui::Rect frame = {});
    void setUp() override;
    std::string typeName() const override { return "JEXChannelCategoryCell"; }

    /// Shows the item in the title label; no item hides the label.
    void refreshTitle(const std::optional<TextStyleItem>& item);
    /// Shows the picture's area (the title lies on it) before its picture loads, for a tile made ahead of its
    /// display, whose picture waits for it.
    void showPictureArea(bool shown);
    /// Keeps the description shown while focused (nothing changes on screen until the next focus change).
    void refreshDescription(const std::optional<TextStyleItem>& item);
    /// Loads the normal and focused images of `item`, sets the spoken label and the tint.
    void refreshImageView(const std::optional<std::pair<JEXLink, std::optional<JEXLink>>>& item, bool tintImage);

    void prepareForReuse() override;
    void didUpdateFocus(const ui::FocusUpdateContext& context, ui::FocusAnimationCoordinator& coordinator) override;

    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<ui::View>& imageViewTintView() const { return imageViewTintView_; }
    const std::shared_ptr<design::VELTextStyledLabel>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<design::VELTextStyledLabel>& descriptionLabel() const { return descriptionLabel_; }
    const std::optional<ui::Image>& normalImage() const { return normalImage_; }
    const std::optional<ui::Image>& focusedImage() const { return focusedImage_; }

private:
    void configureCommonUI();
    void cleanCell();

    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<ui::View> imageViewTintView_;
    std::shared_ptr<design::VELTextStyledLabel> titleLabel_;
    std::shared_ptr<design::VELTextStyledLabel> descriptionLabel_;
    std::optional<ui::Image> normalImage_;
    std::optional<ui::Image> focusedImage_;
    std::optional<TextStyleItem> descriptionTuple_;
    /// Raised by every refresh and reuse; a load's completion only applies while it is the current one.
    std::uint64_t loadGeneration_ = 0;
    imagecache::ImageLoadOperationPtr normalLoad_;
    imagecache::ImageLoadOperationPtr focusedLoad_;
};

}  // namespace orvio
