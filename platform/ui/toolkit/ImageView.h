/*
 * Declares a view that stores an image along with highlighted and animation variants, and offers
 * the image's size to layout. Setting the main image also invalidates the intrinsic size, while
 * the other setters just store their value. Setters that take a value check for the main thread
 * before changing anything. The description reads the image's name and the animating flag.
 */
#pragma once
// An image view: image, content mode, tint (for template images), animation images and state, the focus-effect
// flag and the overlay content view (a real container subview).
#include <memory>
#include <optional>
#include <vector>

#include "ui/graphics/Image.h"
#include "ui/toolkit/View.h"

namespace ui {

class ImageView : public View {
public:
    explicit ImageView(Rect frame = {}) : View(frame) { setUserInteractionEnabled(false); }
    explicit ImageView(std::optional<Image> image);
    std::string typeName() const override { return "ImageView"; }

    const std::optional<Image>& image() const { return image_; }
    // An override has to call this one: image_ is private, so otherwise the stored image and the
    // intrinsic size stay as they were.
    virtual void setImage(std::optional<Image> image);
    const std::optional<Image>& highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(std::optional<Image> image) {
        detail::requireMainThread("ui::ImageView::setHighlightedImage");
        highlightedImage_ = std::move(image);
    }
    const std::vector<Image>& animationImages() const { return animationImages_; }
    void setAnimationImages(std::vector<Image> images) {
        detail::requireMainThread("ui::ImageView::setAnimationImages");
        animationImages_ = std::move(images);
    }
    double animationDuration() const { return animationDuration_; }
    void setAnimationDuration(double d) {
        detail::requireMainThread("ui::ImageView::setAnimationDuration");
        animationDuration_ = d;
    }
    // Flips the flag alone; animation images and a duration are neither required nor checked.
    void startAnimating() { animating_ = true; }
    void stopAnimating() { animating_ = false; }
    bool isAnimating() const { return animating_; }
    bool adjustsImageWhenAncestorFocused() const { return focusEffect_; }
    void setAdjustsImageWhenAncestorFocused(bool v) {
        detail::requireMainThread("ui::ImageView::setAdjustsImageWhenAncestorFocused");
        focusEffect_ = v;
    }
    /// A container that sits over the image (made on first use).
    std::shared_ptr<View> overlayContentView();

    Size intrinsicContentSize() const override;
    void describeContent(DescribeInfo& info) const override;

private:
    std::optional<Image> image_;
    std::optional<Image> highlightedImage_;
    std::vector<Image> animationImages_;
    double animationDuration_ = 0;
    bool animating_ = false;
    bool focusEffect_ = false;
    // Null until overlayContentView first runs; later calls hand back this same view.
    std::shared_ptr<View> overlay_;
};

}  // namespace ui
