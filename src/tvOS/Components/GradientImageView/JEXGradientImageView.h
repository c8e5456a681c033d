#pragma once
// A picture with a gradient over it (the show page's hero key art). The gradient stays hidden until a picture has
// arrived, so an empty or failed picture never shows a lone gradient; once shown it stays. By default the overlay
// covers the whole view; other fractions of height and width hang it from the top-leading corner.
//
//   auto hero = JEXGradientImageView::create();
//   hero->setGradientColours(JEXGradientView::blackGradientColorsReversed());
//   hero->loadImage(show.heroImagePath, JEXGradientDirection::left());
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shared/Components/GradientView/JEXGradientView.h"
#include "ui/graphics/Color.h"
#include "ui/graphics/Image.h"
#include "ui/toolkit/ImageView.h"
#include "ui/toolkit/View.h"

namespace orvio {

class JEXGradientImageView : public ui::View {
public:
    /// A view with its picture and its hidden overlay (the dark-charcoal fade) in place.
    static std::shared_ptr<JEXGradientImageView> create();

    explicit JEXGradientImageView(ui::Rect frame = {});
    void setUp() override;
    std::string typeName() const override { return "JEXGradientImageView"; }

    /// No path: the picture goes at once and nothing else changes (the overlay keeps its visibility, a running
    /// load goes on). A path: the overlay takes the direction, then the picture loads (cross-dissolving when
    /// `animated`); a successful load shows the overlay, a failed one changes nothing.
    void loadImage(const std::optional<std::string>& path,
                   JEXGradientDirection gradientDirection = JEXGradientDirection::bottomRightToLeft(),
                   bool animated = false);

    const JEXGradientDirection& gradientDirection() const { return gradientDirection_; }
    void setGradientDirection(JEXGradientDirection direction);
    /// The overlay's height as a fraction of the view's (1.0 at first).
    float gradientHeight() const { return gradientHeight_; }
    void setGradientHeight(float height);
    /// The overlay's width as a fraction of the view's (1.0 at first).
    float gradientWidth() const { return gradientWidth_; }
    void setGradientWidth(float width);
    std::vector<ui::Color> gradientColours() const;
    void setGradientColours(std::vector<ui::Color> colours);

    /// The picture shown now.
    std::optional<ui::Image> image() const;
    /// The inner views (for hosts' tests).
    const std::shared_ptr<ui::ImageView>& imageView() const;
    const std::shared_ptr<JEXGradientView>& gradientView() const;

private:
    void configureUIElements();
    void remakeGradientConstraints();

    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<JEXGradientView> gradientView_;
    JEXGradientDirection gradientDirection_ = JEXGradientDirection::bottomRightToLeft();
    float gradientHeight_ = 1.0f;
    float gradientWidth_ = 1.0f;
};

}  // namespace orvio
