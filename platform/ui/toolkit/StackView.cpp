#include "ui/toolkit/StackView.h"

// Fill: the room left goes to the view with the lowest content hugging priority, the last among equals; the room
// missing is taken from the view with the lowest compression resistance, the last among equals, down to its lower
// bound, then from the next one. Both pass over views whose size along the axis a required constant constraint
// fixes; views whose sizes a required equality ties to the chosen one share with it. A view whose size across a
// required constant fixes keeps it under a filling alignment, centred. Sizes keep within required bounds against
// constants.

#include <algorithm>

#include "core/Misuse.h"

namespace ui {

Size naturalSize(const View& view, std::optional<Size> frameSize) {
    std::optional<double> w, h;
    for (const auto& c : view.constraints()) {
        if (!c->isActive() || !c->isRequired() || c->relation() != LayoutRelation::equal || c->secondItem()) continue;
        if (c->firstAttribute() == LayoutAttribute::width && !w) w = c->constant();
        if (c->firstAttribute() == LayoutAttribute::height && !h) h = c->constant();
    }
    const Size intrinsic = view.intrinsicContentSize();
    const Size frame = frameSize.value_or(view.frame().size);
    Size size{w.value_or(intrinsic.width >= 0 ? intrinsic.width : frame.width),
              h.value_or(intrinsic.height >= 0 ? intrinsic.height : frame.height)};
    // Required bounds against constants ("height >= 100") hold the size within them.
    for (const auto& c : view.constraints()) {
        if (!c->isActive() || !c->isRequired() || c->relation() == LayoutRelation::equal || c->secondItem()) continue;
        double* v = c->firstAttribute() == LayoutAttribute::width    ? &size.width
                    : c->firstAttribute() == LayoutAttribute::height ? &size.height
                                                                     : nullptr;
        if (!v) continue;
        if (c->relation() == LayoutRelation::greaterThanOrEqual) *v = std::max(*v, c->constant());
        if (c->relation() == LayoutRelation::lessThanOrEqual) *v = std::min(*v, c->constant());
    }
    return size;
}

namespace {
/// Whether a required equality with a constant fixes the view's size along `axis`.
bool fixedAlong(const View& view, LayoutAxis axis) {
    const auto attribute = axis == LayoutAxis::horizontal ? LayoutAttribute::width : LayoutAttribute::height;
    for (const auto& c : view.constraints())
        if (c->isActive() && c->isRequired() && c->relation() == LayoutRelation::equal && !c->secondItem() &&
            c->firstAttribute() == attribute)
            return true;
    return false;
}

/// The least size along `axis` required bounds against constants allow ("width >= 40"), 0 without one.
double lowerBoundAlong(const View& view, LayoutAxis axis) {
    const auto attribute = axis == LayoutAxis::horizontal ? LayoutAttribute::width : LayoutAttribute::height;
    double bound = 0;
    for (const auto& c : view.constraints())
        if (c->isActive() && c->isRequired() && c->relation() == LayoutRelation::greaterThanOrEqual &&
            !c->secondItem() && c->firstAttribute() == attribute)
            bound = std::max(bound, c->constant());
    return bound;
}

/// Whether a required equality ties the sizes of `a` and `b` along `axis` (one equal to the other).
bool tiedAlong(const View& a, const View& b, LayoutAxis axis) {
    const auto attribute = axis == LayoutAxis::horizontal ? LayoutAttribute::width : LayoutAttribute::height;
    auto ties = [&](const View& first, const View& second) {
        for (const auto& c : first.constraints())
            if (c->isActive() && c->isRequired() && c->relation() == LayoutRelation::equal &&
                c->secondItem() == static_cast<const LayoutItem*>(&second) && c->firstAttribute() == attribute &&
                c->secondAttribute() == attribute && c->multiplier() == 1 && c->constant() == 0)
                return true;
        return false;
    };
    return ties(a, b) || ties(b, a);
}
}  // namespace

StackView::StackView(std::vector<std::shared_ptr<View>> arranged) : arranged_(std::move(arranged)) {}

void StackView::setUp() {
    View::setUp();
    auto initial = std::move(arranged_);
    arranged_.clear();
    for (const auto& v : initial) addArrangedSubview(v);
}

void StackView::changed() {
    setNeedsLayout();
    invalidateIntrinsicContentSize();
}

Size StackView::askedSize(const View& view) const {
    const auto it = placed_.find(&view);
    if (it != placed_.end() && it->second.frame == view.frame()) return naturalSize(view, it->second.asked);
    return naturalSize(view);
}

void StackView::forget(const View& view) {
    placed_.erase(&view);
}

void StackView::addArrangedSubview(const std::shared_ptr<View>& view) {
    detail::requireMainThread("ui::StackView::addArrangedSubview");
    if (!view) return;
    auto it = std::find(arranged_.begin(), arranged_.end(), view);
    insertArrangedSubview(view, it == arranged_.end() ? arranged_.size() : arranged_.size() - 1);
}

void StackView::insertArrangedSubview(const std::shared_ptr<View>& view, std::size_t index) {
    detail::requireMainThread("ui::StackView::insertArrangedSubview");
    if (!view) return;
    auto it = std::find(arranged_.begin(), arranged_.end(), view);
    const bool present = it != arranged_.end();
    if (index > arranged_.size() || (present && index >= arranged_.size())) {
        core::misuse("ui::StackView::insertArrangedSubview: index beyond the arranged views");
        return;
    }
    if (present) arranged_.erase(it);
    arranged_.insert(arranged_.begin() + static_cast<std::ptrdiff_t>(index), view);
    if (view->superviewRaw() != this) addSubview(view);
    changed();
}

void StackView::removeArrangedSubview(const std::shared_ptr<View>& view) {
    detail::requireMainThread("ui::StackView::removeArrangedSubview");
    auto it = std::find(arranged_.begin(), arranged_.end(), view);
    if (it == arranged_.end()) return;
    forget(**it);
    arranged_.erase(it);
    changed();
}

void StackView::willRemoveSubview(View& view) {
    // A view that leaves the stack leaves the arrangement with it.
    auto it = std::find_if(arranged_.begin(), arranged_.end(), [&](const auto& v) { return v.get() == &view; });
    if (it != arranged_.end()) {
        forget(view);
        arranged_.erase(it);
        changed();
    }
}

void StackView::subviewSizeChanged(View& subview) {
    const bool arranged =
        std::any_of(arranged_.begin(), arranged_.end(), [&](const auto& v) { return v.get() == &subview; });
    if (arranged)
        changed();
    else
        View::subviewSizeChanged(subview);
}

void StackView::setAxis(LayoutAxis axis) {
    detail::requireMainThread("ui::StackView::setAxis");
    axis_ = axis;
    changed();
}
void StackView::setSpacing(double spacing) {
    detail::requireMainThread("ui::StackView::setSpacing");
    spacing_ = spacing;
    changed();
}
void StackView::setAlignment(Alignment alignment) {
    detail::requireMainThread("ui::StackView::setAlignment");
    alignment_ = alignment;
    setNeedsLayout();
}
void StackView::setDistribution(Distribution distribution) {
    detail::requireMainThread("ui::StackView::setDistribution");
    distribution_ = distribution;
    changed();
}
void StackView::setLayoutMarginsRelativeArrangement(bool relative) {
    detail::requireMainThread("ui::StackView::setLayoutMarginsRelativeArrangement");
    marginsRelative_ = relative;
    changed();
}

namespace {
double along(Size s, LayoutAxis a) {
    return a == LayoutAxis::horizontal ? s.width : s.height;
}
double across(Size s, LayoutAxis a) {
    return a == LayoutAxis::horizontal ? s.height : s.width;
}
}  // namespace

Size StackView::intrinsicContentSize() const {
    double main = 0, cross = 0;
    int count = 0;
    for (const auto& v : arranged_) {
        if (v->isHidden()) continue;
        const Size s = askedSize(*v);
        main += along(s, axis_);
        cross = std::max(cross, across(s, axis_));
        ++count;
    }
    if (count > 1) main += spacing_ * (count - 1);
    Size out = axis_ == LayoutAxis::horizontal ? Size{main, cross} : Size{cross, main};
    if (marginsRelative_) {
        const EdgeInsets m = layoutMargins();
        out.width += m.left + m.right;
        out.height += m.top + m.bottom;
    }
    return out;
}

void StackView::layoutSubviews() {
    Rect area = bounds();
    area.origin = {0, 0};
    if (marginsRelative_) area = inset(area, layoutMargins());
    std::vector<View*> shown;
    std::vector<Size> sizes;
    for (const auto& v : arranged_)
        if (!v->isHidden()) {
            shown.push_back(v.get());
            sizes.push_back(askedSize(*v));
        }
    if (shown.empty()) return;
    const auto n = static_cast<double>(shown.size());
    const double room = along(area.size, axis_);
    const double crossRoom = across(area.size, axis_);
    std::vector<double> mains(shown.size());
    double gap = spacing_;
    double used = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) used += along(sizes[i], axis_);
    switch (distribution_) {
        case Distribution::fill: {
            for (std::size_t i = 0; i < shown.size(); ++i) mains[i] = along(sizes[i], axis_);
            double extra = room - used - spacing_ * (n - 1);
            const bool stretch = extra >= 0;
            const int a = axis_ == LayoutAxis::horizontal ? 0 : 1;
            // The views that may change size, in the order they do: the lowest priority first, the last among
            // equals first (hugging to stretch, compression resistance to shrink). A view whose size along the
            // axis a required constraint fixes changes only when all are fixed.
            std::vector<std::size_t> order;
            for (std::size_t i = 0; i < shown.size(); ++i)
                if (!fixedAlong(*shown[i], axis_)) order.push_back(i);
            if (order.empty())
                for (std::size_t i = 0; i < shown.size(); ++i) order.push_back(i);
            auto priority = [&](std::size_t i) {
                return stretch ? shown[i]->contentHuggingPriority[a]
                               : shown[i]->contentCompressionResistancePriority[a];
            };
            std::stable_sort(order.begin(), order.end(), [&](std::size_t l, std::size_t r) {
                return priority(l) != priority(r) ? priority(l) < priority(r) : l > r;
            });
            std::vector<bool> done(shown.size(), false);
            for (std::size_t taker : order) {
                if (done[taker]) continue;
                // Views whose sizes a required equality ties to the taker's ("top.height == bottom.height")
                // change with it, by equal shares.
                std::vector<std::size_t> group{taker};
                for (std::size_t i = 0; i < shown.size(); ++i)
                    if (i != taker && !done[i] && tiedAlong(*shown[i], *shown[taker], axis_)) group.push_back(i);
                for (std::size_t i : group) done[i] = true;
                const auto count = static_cast<double>(group.size());
                if (stretch) {  // one view (and those tied to it) takes all the room left
                    double total = extra;
                    for (std::size_t i : group) total += mains[i];
                    for (std::size_t i : group) mains[i] = total / count;
                    break;
                }
                // Shrinks as far as the group's lower bounds allow (its sizes are equal, so each keeps the
                // largest); the rest is taken from the next.
                double total = 0, bound = 0;
                for (std::size_t i : group) {
                    total += mains[i];
                    bound = std::max(bound, lowerBoundAlong(*shown[i], axis_));
                }
                const double take = std::min(-extra, std::max(0.0, total - bound * count));
                for (std::size_t i : group) mains[i] = (total - take) / count;
                extra += take;
                if (extra >= 0) break;
            }
            break;
        }
        case Distribution::fillEqually: {
            const double each = std::max(0.0, (room - spacing_ * (n - 1)) / n);
            std::fill(mains.begin(), mains.end(), each);
            break;
        }
        case Distribution::equalSpacing: {
            for (std::size_t i = 0; i < shown.size(); ++i) mains[i] = along(sizes[i], axis_);
            if (shown.size() > 1) gap = std::max(spacing_, (room - used) / (n - 1));
            break;
        }
    }
    const double start = axis_ == LayoutAxis::horizontal ? area.minX() : area.minY();
    const double crossStart = axis_ == LayoutAxis::horizontal ? area.minY() : area.minX();
    double cursor = start;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        double c = across(sizes[i], axis_);
        double cp = crossStart;
        switch (alignment_) {
            case Alignment::fill:
                // A view whose size across a required constant fixes keeps it, centred.
                if (fixedAlong(*shown[i],
                               axis_ == LayoutAxis::horizontal ? LayoutAxis::vertical : LayoutAxis::horizontal))
                    cp = crossStart + (crossRoom - c) / 2;
                else
                    c = crossRoom;
                break;
            case Alignment::leading:
                break;
            case Alignment::center:
                cp = crossStart + (crossRoom - c) / 2;
                break;
            case Alignment::trailing:
                cp = crossStart + crossRoom - c;
                break;
        }
        const Rect frame =
            axis_ == LayoutAxis::horizontal ? Rect{{cursor, cp}, {mains[i], c}} : Rect{{cp, cursor}, {c, mains[i]}};
        shown[i]->setFrame(frame);
        placed_[shown[i]] = {frame, sizes[i]};
        cursor += mains[i] + gap;
    }
}

}  // namespace ui
