/*
 * Draws the ring through one shape layer, created with the view and attached in `setUp()`. The
 * setters only store a value and request layout; `layoutSubviews()` then calls `refresh()`, which
 * copies the stored values to the layer.
 */
#include "shared/Components/RingView/JEXRingView.h"

namespace orvio {

JEXRingView::JEXRingView(ui::Rect frame) : ui::View(frame), ringLayer_(std::make_shared<ui::ShapeLayer>()) {}

void JEXRingView::setUp() {
    ui::View::setUp();
    configureCommonUI();
}

void JEXRingView::configureCommonUI() {
    layer().addSublayer(ringLayer_);
}

void JEXRingView::setStrokeWidth(double width) {
    strokeWidth_ = width;
    setNeedsLayout();
}

void JEXRingView::setStrokeColor(ui::Color color) {
    strokeColor_ = color;
    setNeedsLayout();
}

void JEXRingView::setFillColor(ui::Color color) {
    fillColor_ = color;
    setNeedsLayout();
}

void JEXRingView::refresh() {
    // The oval is rebuilt from the current bounds at each pass, so a resized view gets a matching
    // ring.
    ringLayer_->setPath(ui::BezierPath::oval(bounds()));
    ringLayer_->setStrokeColor(strokeColor_);
    ringLayer_->setLineWidth(strokeWidth_);
    ringLayer_->setFillColor(fillColor_);
}

void JEXRingView::layoutSubviews() {
    refresh();
    ui::View::layoutSubviews();
}

}  // namespace orvio
