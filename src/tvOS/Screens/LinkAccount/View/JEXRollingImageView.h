#pragma once
// An image view that shows a fixed list of pictures in turn: the first from the start, then every `interval`
// seconds a cross-dissolve (`transitionDuration` long) to the next, back to the first after the last. Fewer than two
// pictures: no rotation. The rotation runs from construction until the view is destroyed. Main thread only.
#include <vector>

#include "dispatch/Timer.h"
#include "ui/graphics/Image.h"
#include "ui/toolkit/ImageView.h"

namespace orvio {

class JEXRollingImageView : public ui::ImageView {
public:
    /// Build with `ui::make`; zero frame.
    explicit JEXRollingImageView(std::vector<ui::Image> images, double interval = 20.0,
                                 double transitionDuration = 2.5);
    void setUp() override;
    std::string typeName() const override { return "JEXRollingImageView"; }
    bool isRotating() const { return timer_.isValid(); }

private:
    void configureTimer();

    dispatch::Timer timer_;
    std::vector<ui::Image> images_;
    double interval_;
    double transitionDuration_;
};

}  // namespace orvio
