#pragma once
// The thin bar cards use for watch or air-time progress. The view itself is the track; its one subview, the fill,
// grows from the leading edge to `progress` of the track's width (capped at the whole width; no fill while the
// value is negative or not finite). The fill's width is worked out in the constraint pass, from the bar's width
// at that moment: setting `progress` or `radius` asks for that pass, a later change of the bar's width alone does
// not. No intrinsic size, no animation and no accessibility element of its own.
//
//   auto bar = ui::make<JEXProgressBar>();
//   bar->setRadius(4);
//   bar->setProgressTintColor(orvioStatusYellow());
//   bar->setProgress(0.25f);
#include <memory>
#include <optional>
#include <string>

#include "ui/graphics/Color.h"
#include "ui/toolkit/Constraint.h"
#include "ui/toolkit/View.h"

namespace orvio {

class JEXProgressBar : public ui::View {
public:
    explicit JEXProgressBar(ui::Rect frame = {});
    void setUp() override;
    std::string typeName() const override { return "JEXProgressBar"; }

    /// Corner radius of the track and of the fill; setting it asks for a constraint pass.
    double radius() const { return radius_; }
    void setRadius(double radius);
    /// The filled fraction of the width; setting it asks for a constraint pass.
    float progress() const { return progress_; }
    void setProgress(float progress);
    /// The fill's colour (its background).
    std::optional<ui::Color> progressTintColor() const;
    void setProgressTintColor(std::optional<ui::Color> color);
    /// The track's colour (the bar's own background).
    std::optional<ui::Color> trackTintColor() const { return backgroundColor(); }
    void setTrackTintColor(std::optional<ui::Color> color) { setBackgroundColor(color); }

    /// The fill's width as the last constraint pass set it.
    double fillWidth() const;
    /// The fill view (for reading its frame and layer).
    const std::shared_ptr<ui::View>& fillView() const { return fill_; }

    void updateConstraints() override;
    void describeContent(ui::DescribeInfo& info) const override;

private:
    std::shared_ptr<ui::View> fill_;
    std::shared_ptr<ui::Constraint> fillWidth_;
    double radius_ = 0;
    float progress_ = 0;
};

}  // namespace orvio
