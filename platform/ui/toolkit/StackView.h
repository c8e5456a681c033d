#pragma once
// The stack view: arranges its arranged subviews in a row or a column. Hidden views take no room and no spacing;
// sizes come from size constraints, else intrinsic sizes, else the frames code set. Fill gives the room left to
// the view that hugs least and takes the room missing from the one that resists compression least (the last among
// equals, StackView.cpp); fill equally shares the room out; equal spacing puts it into the gaps. Its intrinsic
// size is the sum of the visible views' sizes plus the spacing between them (plus the margins when the arrangement
// is margins-relative), across the axis the largest; it changes (and the stack's container lays out again) when an
// arranged view is shown, hidden or changes its intrinsic size.
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "ui/toolkit/View.h"

namespace ui {

enum class LayoutAxis { horizontal, vertical };

class StackView : public View {
public:
    enum class Alignment { fill, leading, center, trailing };
    enum class Distribution { fill, fillEqually, equalSpacing };

    explicit StackView(std::vector<std::shared_ptr<View>> arranged = {});
    void setUp() override;
    std::string typeName() const override { return "StackView"; }

    /// Appends (an arranged view moves to the end); the view becomes a subview too.
    void addArrangedSubview(const std::shared_ptr<View>& view);
    /// `index` == count appends; an arranged view moves; beyond count is a misuse (ignored in release builds).
    void insertArrangedSubview(const std::shared_ptr<View>& view, std::size_t index);
    /// Leaves the arrangement; the view stays a subview (remove it from its superview to drop it).
    void removeArrangedSubview(const std::shared_ptr<View>& view);
    const std::vector<std::shared_ptr<View>>& arrangedSubviews() const { return arranged_; }

    LayoutAxis axis() const { return axis_; }
    void setAxis(LayoutAxis axis);
    double spacing() const { return spacing_; }
    void setSpacing(double spacing);
    Alignment alignment() const { return alignment_; }
    void setAlignment(Alignment alignment);
    Distribution distribution() const { return distribution_; }
    void setDistribution(Distribution distribution);
    bool isLayoutMarginsRelativeArrangement() const { return marginsRelative_; }
    void setLayoutMarginsRelativeArrangement(bool relative);

    void layoutSubviews() override;
    Size intrinsicContentSize() const override;
    void willRemoveSubview(View& view) override;
    /// An arranged view shown, hidden or resized changes the stack's own size: its container lays out again.
    void subviewSizeChanged(View& subview) override;

private:
    void changed();
    /// What an arranged view asks for: its natural size, except that the frame this stack gave it is not asked
    /// for (a view without a size of its own stretched to fill keeps asking for the size it had before).
    Size askedSize(const View& view) const;
    void forget(const View& view);

    struct Placement {
        Rect frame;  // the frame this stack gave the view
        Size asked;  // what the view asked for then
    };
    std::unordered_map<const View*, Placement> placed_;
    std::vector<std::shared_ptr<View>> arranged_;
    LayoutAxis axis_ = LayoutAxis::horizontal;
    double spacing_ = 0;
    Alignment alignment_ = Alignment::fill;
    Distribution distribution_ = Distribution::fill;
    bool marginsRelative_ = false;
};

/// The size a view asks for inside an arrangement: per axis its required size constraint's constant, else its
/// intrinsic size, else its frame's size (or `frameSize` when given).
Size naturalSize(const View& view, std::optional<Size> frameSize = std::nullopt);

}  // namespace ui
