#include "tvOS/Screens/Player/Classification/JEXClassificationLine.h"

#include "design-system/common/VELPalette.h"
#include "dispatch/Queue.h"

namespace orvio {

JEXClassificationLine::JEXClassificationLine(ui::Rect frame)
    : ui::View(frame), lineLayer_(std::make_shared<ui::ShapeLayer>()) {
    setupLineLayer();
}

void JEXClassificationLine::setupLineLayer() {
    lineLayer_->setLineWidth(8.0);
    lineLayer_->setLineCap(ui::LineCap::square);
    lineLayer_->setStrokeColor(design::color(design::Palette::Brand::Orvio::primary));
}

void JEXClassificationLine::drawLine(double duration) {
    layer().addSublayer(lineLayer_);
    ui::BezierPath path;
    path.moveTo({0, 0});
    path.addLineTo({0, bounds().size.height});
    lineLayer_->setPath(path);
    ui::BasicAnimation animation;
    animation.keyPath = "strokeEnd";
    animation.fromValue = 0;
    animation.toValue = 1;
    animation.duration = duration;
    lineLayer_->addAnimation(animation, "drawLine");
}

void JEXClassificationLine::eraseLine(double duration) {
    ui::BasicAnimation animation;
    animation.keyPath = "strokeEnd";
    animation.fromValue = 1;
    animation.toValue = 0;
    animation.duration = duration;
    lineLayer_->addAnimation(animation, "eraseLine");
    auto strong = std::static_pointer_cast<JEXClassificationLine>(shared_from_this());
    // Keeps its owner alive: the stroke goes for good 0.1 s before the animation would end (rather than springing
    // back to full length), also on a line whose band let it go meanwhile.
    dispatch::Queue::main().asyncAfter(duration - 0.1, [strong] { strong->lineLayer_->removeFromSuperlayer(); });
}

}  // namespace orvio
