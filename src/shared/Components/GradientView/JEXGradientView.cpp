/*
 * Paints a gradient by making the view's own layer a gradient layer and copying the stored colours
 * and direction into it. The view's fields are the source of truth: setup and both setters end in
 * the same full push, so the layer never holds a mix of old and new values.
 */
#include "shared/Components/GradientView/JEXGradientView.h"

#include <algorithm>

#include "shared/Theme/JEXGradientColors.h"

namespace orvio {

// Only stores the colours; the layer gets them in setUp.
JEXGradientView::JEXGradientView(ui::Rect frame, std::vector<ui::Color> colors)
    : ui::View(frame), colors_(std::move(colors)) {}

// The clear background lets whatever lies behind show through the transparent colours.
void JEXGradientView::setUp() {
    ui::View::setUp();
    setBackgroundColor(ui::Color::clear());
    updateGradient();
}

// updateGradient depends on this layer type; with another one its cast gives null and nothing is
// painted.
std::shared_ptr<ui::Layer> JEXGradientView::makeLayer() const {
    return std::make_shared<ui::GradientLayer>();
}

void JEXGradientView::setColors(std::vector<ui::Color> colors) {
    colors_ = std::move(colors);
    updateGradient();
}

void JEXGradientView::setDirection(JEXGradientDirection direction) {
    direction_ = std::move(direction);
    updateGradient();
}

void JEXGradientView::updateGradient() {
    auto* gradient = layerAs<ui::GradientLayer>();
    if (!gradient) return;
    gradient->setColors(colors_);
    gradient->setStartPoint(direction_.startPoint());
    gradient->setEndPoint(direction_.endPoint());
    gradient->setType(direction_.gradientType());
}

std::vector<ui::Color> JEXGradientView::blackGradientColors() {
    return {ui::Color::black(), ui::Color::black().withAlpha(0.0)};
}

// Derived from the forward pair so that the two stay mirror images.
std::vector<ui::Color> JEXGradientView::blackGradientColorsReversed() {
    auto colors = blackGradientColors();
    std::reverse(colors.begin(), colors.end());
    return colors;
}

std::vector<ui::Color> JEXGradientView::orvioDarkCharcoalGradientColors() {
    return JEXGradientColors::orvioDarkCharcoalGradientColors();
}

std::vector<ui::Color> JEXGradientView::orvioWhiteGradientColors() {
    return JEXGradientColors::orvioWhiteGradientColors();
}

std::vector<ui::Color> JEXGradientView::orvioBlackDarkCharcoalGradientColors() {
    return JEXGradientColors::orvioBlackDarkCharcoalGradientColors();
}

std::vector<ui::Color> JEXGradientView::orvioWhiteSolidColors() {
    return JEXGradientColors::orvioWhiteSolidColors();
}

// Adds the direction to the view's description, for example "[gradient Top]".
void JEXGradientView::describeContent(ui::DescribeInfo& info) const {
    info.extras.push_back("[gradient " + direction_.description() + "]");
}

}  // namespace orvio
