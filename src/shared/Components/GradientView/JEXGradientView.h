#pragma once
// The app's gradient: a view whose own layer is a gradient layer, painted from `colors` (the first at the
// direction's start point, spread evenly) along `direction`. Setting either pushes both into the layer at once;
// nothing else (layout, traits) does. It always fills the view's bounds, whatever frame or constraints the host
// gives it. Distinct from the design system's `GradientView`.
//
//   auto fade = ui::make<JEXGradientView>(ui::Rect{}, JEXGradientView::blackGradientColors());
//   fade->setDirection(JEXGradientDirection::top());
#include <memory>
#include <string>
#include <vector>

#include "shared/Components/GradientView/JEXGradientDirection.h"
#include "ui/graphics/Color.h"
#include "ui/toolkit/Layer.h"
#include "ui/toolkit/View.h"

namespace orvio {

class JEXGradientView : public ui::View {
public:
    /// A clear view painting `colors` from top (first) to bottom (last).
    explicit JEXGradientView(ui::Rect frame = {}, std::vector<ui::Color> colors = orvioDarkCharcoalGradientColors());
    void setUp() override;
    std::string typeName() const override { return "JEXGradientView"; }

    const std::vector<ui::Color>& colors() const { return colors_; }
    void setColors(std::vector<ui::Color> colors);
    const JEXGradientDirection& direction() const { return direction_; }
    void setDirection(JEXGradientDirection direction);

    /// Pushes `colors` and `direction` into the layer (nothing when the layer is not a gradient layer).
    void updateGradient();

    /// Black, then black at alpha 0.
    static std::vector<ui::Color> blackGradientColors();
    /// Black at alpha 0, then black.
    static std::vector<ui::Color> blackGradientColorsReversed();
    /// `orvioDarkCharcoal` at alpha 0, then `orvioDarkCharcoal`.
    static std::vector<ui::Color> orvioDarkCharcoalGradientColors();
    /// White at alpha 0, white at alpha 0.8, white.
    static std::vector<ui::Color> orvioWhiteGradientColors();
    /// `orvioDarkCharcoal` three times, then `orvioBlack` at alpha 0.7.
    static std::vector<ui::Color> orvioBlackDarkCharcoalGradientColors();
    /// White, white, white at alpha 0.7.
    static std::vector<ui::Color> orvioWhiteSolidColors();

    void describeContent(ui::DescribeInfo& info) const override;

protected:
    std::shared_ptr<ui::Layer> makeLayer() const override;

private:
    std::vector<ui::Color> colors_;
    JEXGradientDirection direction_ = JEXGradientDirection::bottom();
};

}  // namespace orvio
