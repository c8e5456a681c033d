#pragma once
// The pill behind a player button's icon and caption. Its natural size is its minimum width (widened, when it
// has content that grows it, to the content's natural width plus the insets on both sides) by its height; the
// owner's constraints (an exact width, a position) take precedence over it.
#include <algorithm>
#include <memory>
#include <string>

#include "ui/toolkit/StackView.h"
#include "ui/toolkit/View.h"

namespace orvio {

class JEXPlayerButtonPillView final : public ui::View {
public:
    JEXPlayerButtonPillView(double minimumWidth, double height) : minimumWidth_(minimumWidth), height_(height) {}
    std::string typeName() const override { return "View"; }

    /// Lets `content` widen the pill beyond the minimum, keeping `inset` on both sides.
    void growWith(const std::shared_ptr<ui::View>& content, double inset) {
        content_ = content;
        inset_ = inset;
        invalidateIntrinsicContentSize();
    }

    ui::Size intrinsicContentSize() const override {
        double width = minimumWidth_;
        if (auto content = content_.lock()) width = std::max(width, ui::naturalSize(*content).width + 2 * inset_);
        return {width, height_};
    }

private:
    double minimumWidth_;
    double height_;
    std::weak_ptr<ui::View> content_;
    double inset_ = 0;
};

}  // namespace orvio
