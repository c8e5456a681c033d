#pragma once
// A ring: the oval inscribed in the view's bounds (a circle when the view is square), stroked and filled through
// one shape layer. The path is not inset by the stroke, so half of the stroke lies outside the bounds, and the
// shape layer's frame stays empty (it draws in the view's coordinates, unclipped). Changing the stroke width or
// either colour asks for a layout pass; the ring takes the new values at that pass, and only then.
//
//   auto ring = ui::make<JEXRingView>(ui::Rect{0, 0, 100, 100});
//   ring->setStrokeWidth(3);
#include <memory>
#include <string>

#include "ui/graphics/Color.h"
#include "ui/toolkit/Layer.h"
#include "ui/toolkit/View.h"

namespace orvio {

class JEXRingView : public ui::View {
public:
    explicit JEXRingView(ui::Rect frame = {});
    void setUp() override;
    std::string typeName() const override { return "JEXRingView"; }

    const std::shared_ptr<ui::ShapeLayer>& ringLayer() const { return ringLayer_; }

    /// 2 at first.
    double strokeWidth() const { return strokeWidth_; }
    virtual void setStrokeWidth(double width);
    /// White at first.
    const ui::Color& strokeColor() const { return strokeColor_; }
    virtual void setStrokeColor(ui::Color color);
    /// Clear at first.
    const ui::Color& fillColor() const { return fillColor_; }
    virtual void setFillColor(ui::Color color);

    /// Adds the ring layer to the view's layer.
    virtual void configureCommonUI();
    /// Applies the path, the colours and the width to the ring layer.
    virtual void refresh();
    /// Refreshes the ring, then lays out as any view.
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::ShapeLayer> ringLayer_;
    double strokeWidth_ = 2;
    ui::Color strokeColor_ = ui::Color::white();
    ui::Color fillColor_ = ui::Color::clear();
};

}  // namespace orvio
