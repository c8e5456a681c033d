/*
 * Feeds colours, stop positions and end points to gradient layers for two views. One view's own
 * layer is the gradient, filled from its stops during construction. The other hangs a gradient
 * sublayer under its layer, takes colours later and resizes the sublayer on each layout pass.
 */
#include "design-system/common/View/GradientView.h"

namespace design {

GradientView::GradientView(ui::Rect frame)
    : ui::View(frame), gradientInfo_{{ui::Color::grey(0.0, 0.0), 0.0}, {ui::Color::grey(0.0, 0.8), 0.8}} {
    // Called from the body because virtual calls made while the base is being constructed would
    // not reach this class's makeLayer().
    setupGradient(gradientInfo_, GradientDirection::topToBottom);
}

std::shared_ptr<ui::Layer> GradientView::makeLayer() const {
    return std::make_shared<ui::GradientLayer>();
}

void GradientView::setupGradient(const std::vector<Stop>& stops, GradientDirection direction) {
    auto* gradient = layerAs<ui::GradientLayer>();
    if (!gradient) return;
    std::vector<ui::Color> colours;
    std::vector<double> locations;
    // Colours and locations are parallel arrays: index i of both describes one stop, so the
    // default stops give alphas {0, 0.8} at {0, 0.8}.
    for (const Stop& stop : stops) {
        colours.push_back(stop.colour);
        locations.push_back(stop.location);
    }
    gradient->setColors(std::move(colours));
    gradient->setLocations(std::move(locations));
    switch (direction) {
        case GradientDirection::leftToRight:
            gradient->setStartPoint({0, 0.5});
            gradient->setEndPoint({1, 0.5});
            break;
        case GradientDirection::topToBottom:
            gradient->setStartPoint({0, 0});
            gradient->setEndPoint({0.5, 1});
            break;
    }
}

VerticalGradientView::VerticalGradientView(ui::Rect frame)
    : ui::View(frame), gradientLayer_(std::make_shared<ui::GradientLayer>()) {
    setup();
}

void VerticalGradientView::setup() {
    gradientLayer_->setStartPoint({0, 0});
    gradientLayer_->setEndPoint({0, 1});
    layer().addSublayer(gradientLayer_);
}

void VerticalGradientView::setColours(std::vector<ui::Color> colours) {
    colours_ = std::move(colours);
    gradientLayer_->setColors(colours_);
}

void VerticalGradientView::layoutSubviews() {
    ui::View::layoutSubviews();
    // A sublayer is placed in its parent's coordinates, hence bounds(); frame() would add the
    // view's own offset.
    gradientLayer_->setFrame(bounds());
}

}  // namespace design
