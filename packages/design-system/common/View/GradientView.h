#pragma once
// Two plain shading views. `GradientView`'s own layer is the gradient, set up once with a shade from transparent
// black to 80 % black (top-left corner to bottom centre). `VerticalGradientView` carries a gradient sublayer that
// follows its bounds and shades top to bottom through the colours its owner sets.
#include <memory>
#include <string>
#include <vector>

#include "ui/graphics/Color.h"
#include "ui/toolkit/Layer.h"
#include "ui/toolkit/View.h"

namespace design {

class GradientView : public ui::View {
public:
    enum class GradientDirection { topToBottom, leftToRight };
    struct Stop {
        ui::Color colour;
        double location;
    };

    explicit GradientView(ui::Rect frame = {});
    std::string typeName() const override { return "GradientView"; }

    /// Black at alpha 0 at 0.0, black at alpha 0.8 at 0.8.
    const std::vector<Stop>& gradientInfo() const { return gradientInfo_; }

    /// Sets the layer's colours and locations from the stops and its points from the direction: top to bottom
    /// runs from (0, 0) to (0.5, 1), left to right from (0, 0.5) to (1, 0.5).
    void setupGradient(const std::vector<Stop>& stops, GradientDirection direction = GradientDirection::topToBottom);

protected:
    std::shared_ptr<ui::Layer> makeLayer() const override;

private:
    std::vector<Stop> gradientInfo_;
};

class VerticalGradientView : public ui::View {
public:
    explicit VerticalGradientView(ui::Rect frame = {});
    std::string typeName() const override { return "VerticalGradientView"; }

    const std::shared_ptr<ui::GradientLayer>& gradientLayer() const { return gradientLayer_; }
    const std::vector<ui::Color>& colours() const { return colours_; }
    /// The shade's colours, top first; locations and points are left as they are.
    void setColours(std::vector<ui::Color> colours);

    void layoutSubviews() override;

private:
    void setup();

    std::shared_ptr<ui::GradientLayer> gradientLayer_;
    std::vector<ui::Color> colours_;
};

}  // namespace design
