/*
 * Layers a gradient over an image view and reveals it once a picture has loaded. setUp creates
 * both inner views, and the setters and loadImage depend on them. Changes of height or width go
 * through one method that rebuilds the overlay's constraints from the two stored fractions.
 */
#include "tvOS/Components/GradientImageView/JEXGradientImageView.h"

#include "core/Misuse.h"
#include "shared/Extensions/ImageLoading.h"
#include "ui/toolkit/ConstraintMaker.h"

namespace orvio {

std::shared_ptr<JEXGradientImageView> JEXGradientImageView::create() {
    return ui::make<JEXGradientImageView>();
}

JEXGradientImageView::JEXGradientImageView(ui::Rect frame) : ui::View(frame) {}

void JEXGradientImageView::setUp() {
    ui::View::setUp();
    configureUIElements();
}

// The picture is added before the gradient so that the gradient lies on top. Both must be subviews
// before any constraint refers to the superview.
void JEXGradientImageView::configureUIElements() {
    imageView_ = ui::make<ui::ImageView>();
    gradientView_ = ui::make<JEXGradientView>();
    gradientView_->setHidden(true);
    addSubview(imageView_);
    addSubview(gradientView_);
    ui::constraints::make(*imageView_, [](ui::constraints::ConstraintMaker& m) { m.edges().equalToSuperview(); });
    // The height is already 1.0 by default; the call is made for its side effect, which gives the
    // overlay its first constraints.
    setGradientHeight(1.0f);
}

// Construction alone does not create the inner views, so reading either one before setUp ends in a
// fatal error that names it.
const std::shared_ptr<ui::ImageView>& JEXGradientImageView::imageView() const {
    if (!imageView_) core::fatal("JEXGradientImageView: the image view is missing");
    return imageView_;
}

const std::shared_ptr<JEXGradientView>& JEXGradientImageView::gradientView() const {
    if (!gradientView_) core::fatal("JEXGradientImageView: the gradient view is missing");
    return gradientView_;
}

void JEXGradientImageView::setGradientDirection(JEXGradientDirection direction) {
    gradientDirection_ = std::move(direction);
    gradientView()->setDirection(gradientDirection_);
}

// The fraction is stored first because the rebuild reads both fields; a width set earlier is
// therefore kept.
void JEXGradientImageView::setGradientHeight(float height) {
    gradientHeight_ = height;
    remakeGradientConstraints();
}

void JEXGradientImageView::setGradientWidth(float width) {
    gradientWidth_ = width;
    remakeGradientConstraints();
}

std::vector<ui::Color> JEXGradientImageView::gradientColours() const {
    return gradientView()->colors();
}

void JEXGradientImageView::setGradientColours(std::vector<ui::Color> colours) {
    gradientView()->setColors(std::move(colours));
}

std::optional<ui::Image> JEXGradientImageView::image() const {
    return imageView()->image();
}

// Replaces the overlay's constraints as a whole, so those for an earlier size do not linger and
// conflict with the new ones.
void JEXGradientImageView::remakeGradientConstraints() {
    const double height = gradientHeight_;
    const double width = gradientWidth_;
    // The exact comparison suits the default of 1.0f. A value just beside it takes the general
    // branch, which sizes the overlay by multiplication.
    const bool whole = gradientHeight_ == 1.0f && gradientWidth_ == 1.0f;
    auto* self = this;
    ui::constraints::remake(*gradientView(), [&](ui::constraints::ConstraintMaker& m) {
        if (whole) {
            m.edges().equalToSuperview();
            return;
        }
        // Only the top-leading corner is fixed and the size is a share of the view's. With height
        // 1.0 and width 0.5, a view of 1920 by 1080 gets an overlay of 960 by 1080 on its leading
        // half.
        m.leading().equalToSuperview();
        m.top().equalToSuperview();
        m.height().equalTo(self->heightAnchor()).multipliedBy(height);
        m.width().equalTo(self->widthAnchor()).multipliedBy(width);
    });
}

void JEXGradientImageView::loadImage(const std::optional<std::string>& path, JEXGradientDirection gradientDirection,
                                     bool animated) {
    if (!path) {
        imageView()->setImage(std::nullopt);
        return;
    }
    // The direction is applied before the load starts, so the overlay already points the right way
    // when the completion reveals it.
    setGradientDirection(std::move(gradientDirection));
    // The load can finish after the view has gone, so the completion holds it weakly.
    std::weak_ptr<ui::Object> weakSelf = weak_from_this();
    loadImagePath(*imageView(), *path, std::nullopt, animated, [weakSelf](const ImageResult& result) {
        // An expired view gives a null pointer, which the cast passes through; the test below
        // covers that and a failed load together.
        auto strong = std::static_pointer_cast<JEXGradientImageView>(weakSelf.lock());
        if (strong && result) strong->gradientView()->setHidden(false);
    });
}

}  // namespace orvio
