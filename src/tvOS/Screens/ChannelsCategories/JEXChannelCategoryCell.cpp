/*
 * Lays out a grid tile as a picture with an overlay, holding a tint and a title, above a two-line
 * description, and keeps it in step with its item and with focus. The refresh methods fill the
 * tile: title, tint and visibility change at once, while the pictures arrive later through load
 * callbacks. The description and the focused picture are only stored, and a focus change puts them
 * on screen. Loads share one generation counter, which ties each callback to the refresh that
 * started it.
 */
#include "tvOS/Screens/ChannelsCategories/JEXChannelCategoryCell.h"

#include "shared/Config/JEXConfig.h"
#include "shared/Extensions/AppFonts.h"
#include "shared/Extensions/ImageLoading.h"
#include "shared/Extensions/UIColorExtensions.h"
#include "ui/toolkit/Constraint.h"

namespace orvio {

JEXChannelCategoryCell::JEXChannelCategoryCell(ui::Rect frame)
    : ui::CollectionViewCell(frame),
      imageView_(ui::make<ui::ImageView>()),
      imageViewTintView_(ui::make<ui::View>()),
      titleLabel_(ui::make<design::VELTextStyledLabel>()),
      descriptionLabel_(ui::make<design::VELTextStyledLabel>()) {}

void JEXChannelCategoryCell::setUp() {
    ui::CollectionViewCell::setUp();
    configureCommonUI();
}

void JEXChannelCategoryCell::configureCommonUI() {
    auto content = contentView();
    imageView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    content->addSubview(imageView_);
    // The height follows the width: a tile 400 wide gets a picture about 225 high. No bottom edge
    // is pinned, so the description can take the space that is left.
    ui::Constraint::activate({
        imageView_->leadingAnchor().constraintEqualTo(content->leadingAnchor()),
        imageView_->topAnchor().constraintEqualTo(content->topAnchor()),
        imageView_->trailingAnchor().constraintEqualTo(content->trailingAnchor()),
        imageView_->heightAnchor().constraintEqualTo(imageView_->widthAnchor(), 0.5629, 0),
    });
    imageView_->setAdjustsImageWhenAncestorFocused(true);
    imageView_->setContentMode(ui::ContentMode::scaleAspectFill);

    auto overlay = imageView_->overlayContentView();
    imageViewTintView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    overlay->addSubview(imageViewTintView_);
    ui::Constraint::activate({
        imageViewTintView_->leadingAnchor().constraintEqualTo(overlay->leadingAnchor()),
        imageViewTintView_->trailingAnchor().constraintEqualTo(overlay->trailingAnchor()),
        imageViewTintView_->topAnchor().constraintEqualTo(overlay->topAnchor()),
        imageViewTintView_->bottomAnchor().constraintEqualTo(overlay->bottomAnchor()),
    });
    imageViewTintView_->setBackgroundColor(ui::Color::clear());

    titleLabel_->setTranslatesAutoresizingMaskIntoConstraints(false);
    // Added after the tint, so the title draws on top of it. Both lie in the picture's overlay, so
    // hiding the picture hides them too.
    overlay->addSubview(titleLabel_);
    ui::Constraint::activate({
        // Centred and reaching at least every edge of the overlay: exactly the overlay's frame.
        titleLabel_->leadingAnchor().constraintEqualTo(overlay->leadingAnchor()),
        titleLabel_->trailingAnchor().constraintEqualTo(overlay->trailingAnchor()),
        titleLabel_->topAnchor().constraintEqualTo(overlay->topAnchor()),
        titleLabel_->bottomAnchor().constraintEqualTo(overlay->bottomAnchor()),
    });
    titleLabel_->setTextAlignment(ui::TextAlignment::center);
    titleLabel_->setNumberOfLines(0);

    descriptionLabel_->setTranslatesAutoresizingMaskIntoConstraints(false);
    content->addSubview(descriptionLabel_);
    // Pinned between the picture and the bottom of the content, so its height is the remainder: in
    // a tile 400 by 300 that is 300 - 225 - 20, about 55.
    ui::Constraint::activate({
        descriptionLabel_->leadingAnchor().constraintEqualTo(content->leadingAnchor()),
        descriptionLabel_->trailingAnchor().constraintEqualTo(content->trailingAnchor()),
        descriptionLabel_->topAnchor().constraintEqualTo(imageView_->bottomAnchor(), 20),
        descriptionLabel_->bottomAnchor().constraintEqualTo(content->bottomAnchor()),
    });
    descriptionLabel_->setTextAlignment(ui::TextAlignment::center);
    descriptionLabel_->setNumberOfLines(2);
    // A new tile starts in the same blank state that reuse produces.
    cleanCell();
}

void JEXChannelCategoryCell::cleanCell() {
    titleLabel_->setText(std::nullopt);
    descriptionLabel_->setText(std::nullopt);
    titleLabel_->setHidden(true);
    imageView_->setImage(std::nullopt);
    imageView_->setHidden(true);
    // The spoken name is the item's, set with its pictures once it is displayed: a reused tile made ahead for another
    // item would speak the one it showed before.
    setAccessibilityLabel(std::nullopt);
}

void JEXChannelCategoryCell::refreshTitle(const std::optional<TextStyleItem>& item) {
    // Without an item the old text stays in the label, merely hidden.
    if (item) orvioText(*titleLabel_, *item);
    titleLabel_->setHidden(!item);
}

void JEXChannelCategoryCell::showPictureArea(bool shown) {
    // refreshImageView sets this same flag from its item, so whichever call comes last decides.
    imageView_->setHidden(!shown);
}

void JEXChannelCategoryCell::refreshDescription(const std::optional<TextStyleItem>& item) {
    descriptionTuple_ = item;
}

void JEXChannelCategoryCell::refreshImageView(const std::optional<std::pair<JEXLink, std::optional<JEXLink>>>& item,
                                              bool tintImage) {
    // Raised before the cancels, so a completion that still runs for an old load already fails the
    // check. If this call makes it 5, its callbacks hold 5, and a later reuse makes it 6 and shuts
    // them out.
    const auto generation = ++loadGeneration_;
    cancelImageDownload(normalLoad_);
    cancelImageDownload(focusedLoad_);
    normalLoad_.reset();
    focusedLoad_.reset();
    if (item) {
        const auto& [normal, focused] = *item;
        // A weak reference keeps a pending load from holding the tile alive.
        std::weak_ptr<JEXChannelCategoryCell> weak = self<JEXChannelCategoryCell>();
        const auto config = JEXConfig::shared();
        normalLoad_ = loadImagePath(normal.path(), *config, [weak, generation](const ImageResult& result) {
            auto cell = weak.lock();
            if (!cell || cell->loadGeneration_ != generation) return;
            cell->normalImage_ = result ? std::optional<ui::Image>(*result) : std::nullopt;
            // Fills only an empty view. If the focused picture loaded first and a focus change
            // already displayed it, the normal one is just stored for when focus leaves.
            if (!cell->imageView_->image()) cell->imageView_->setImage(cell->normalImage_);
        });
        std::optional<std::string> focusedPath;
        if (focused) focusedPath = focused->path();
        focusedLoad_ = loadImagePath(focusedPath, *config, [weak, generation](const ImageResult& result) {
            auto cell = weak.lock();
            if (!cell || cell->loadGeneration_ != generation) return;
            // Stored without being displayed; a failed load leaves none, and didUpdateFocus then
            // falls back to the normal picture.
            cell->focusedImage_ = result ? std::optional<ui::Image>(*result) : std::nullopt;
        });
        // Missing texts count as empty, but the separator stays: "News" and "Live" give "News.
        // Live", and "News" alone gives "News. ".
        setAccessibilityLabel(normal.accessibilityText().value_or("") + ". " +
                              (focused ? focused->accessibilityText().value_or("") : std::string()));
    }
    if (tintImage) {
        imageViewTintView_->setBackgroundColor(orvio::alpha(orvioGrey(), 0.7));
        imageViewTintView_->setHidden(false);
    } else {
        imageViewTintView_->setHidden(true);
    }
    imageView_->setHidden(!item);
}

void JEXChannelCategoryCell::prepareForReuse() {
    ui::CollectionViewCell::prepareForReuse();
    // Without this step, a late completion would find the view emptied by cleanCell and put the
    // former item's picture in it.
    ++loadGeneration_;
    cancelImageDownload(normalLoad_);
    cancelImageDownload(focusedLoad_);
    normalLoad_.reset();
    focusedLoad_.reset();
    cleanCell();
}

void JEXChannelCategoryCell::didUpdateFocus(const ui::FocusUpdateContext& context,
                                            ui::FocusAnimationCoordinator& coordinator) {
    ui::CollectionViewCell::didUpdateFocus(context, coordinator);
    // The normal picture is the default; the focused one replaces it only when the tile has focus
    // and that picture has loaded.
    auto image = normalImage_;
    std::optional<TextStyleItem> description;
    if (isFocused()) {
        description = descriptionTuple_;
        if (focusedImage_) image = focusedImage_;
    }
    std::weak_ptr<JEXChannelCategoryCell> weak = self<JEXChannelCategoryCell>();
    // The picture and description are captured by value, so the block applies what was chosen at
    // this focus change, and does nothing if the tile is gone.
    coordinator.addCoordinatedAnimations([weak, image, description] {
        auto cell = weak.lock();
        if (!cell) return;
        cell->imageView_->setImage(image);
        if (description) {
            orvioText(*cell->descriptionLabel_, *description);
        } else {
            // Reached when focus leaves or when the item has no description.
            cell->descriptionLabel_->setText(std::nullopt);
        }
    });
}

}  // namespace orvio
