#pragma once
// The accent line beside the classification: an 8-point stroke in the brand's primary colour down the view's left
// edge, drawn from top to bottom and erased from bottom to top by animating the stroke end.
#include <memory>
#include <string>

#include "ui/toolkit/Layer.h"
#include "ui/toolkit/View.h"

namespace orvio {

class JEXClassificationLine : public ui::View {
public:
    explicit JEXClassificationLine(ui::Rect frame = {});
    std::string typeName() const override { return "JEXClassificationLine"; }

    /// Puts the stroke (on top of the view's layers) along the left edge at the current height and draws it.
    void drawLine(double duration);
    /// Erases the stroke; the stroke layer is taken away 0.1 seconds before the animation would end.
    void eraseLine(double duration);

    const std::shared_ptr<ui::ShapeLayer>& lineLayer() const { return lineLayer_; }

private:
    void setupLineLayer();

    std::shared_ptr<ui::ShapeLayer> lineLayer_;
};

}  // namespace orvio
