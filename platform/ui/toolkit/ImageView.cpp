/*
 * Keeps an image view's reported size and description in step with its image, and builds its
 * overlay container on demand.
 */
#include "ui/toolkit/ImageView.h"

namespace ui {

ImageView::ImageView(std::optional<Image> image) : image_(std::move(image)) {
    setUserInteractionEnabled(false);
    // Only construction sizes the frame from the image; setImage leaves the frame alone and
    // invalidates the intrinsic size.
    if (image_) setFrame({{0, 0}, image_->size()});
}

void ImageView::setImage(std::optional<Image> image) {
    detail::requireMainThread("ui::ImageView::setImage");
    image_ = std::move(image);
    invalidateIntrinsicContentSize();
}

std::shared_ptr<View> ImageView::overlayContentView() {
    if (!overlay_) {
        overlay_ = make<View>(bounds());
        // The frame is taken from the bounds just once, so the mask is what keeps the overlay
        // covering the view through later resizes.
        overlay_->setAutoresizingMask(Autoresizing::flexibleWidth | Autoresizing::flexibleHeight);
        addSubview(overlay_);
    }
    return overlay_;
}

Size ImageView::intrinsicContentSize() const {
    if (!image_) return {kNoIntrinsicMetric, kNoIntrinsicMetric};
    return image_->size();
}

void ImageView::describeContent(DescribeInfo& info) const {
    if (image_ && image_->name()) info.imageName = *image_->name();
    info.animating = animating_;
}

}  // namespace ui
