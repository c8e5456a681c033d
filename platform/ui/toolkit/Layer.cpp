/*
 * Computes path bounds and edits the layer tree and the animation table. A parent owns its
 * sublayers while a sublayer points back weakly, and insertion goes through removal so that both
 * links change together. Animations are stamped with the clock when added and judged against it
 * when read, so finished ones stay in the map but are not returned.
 */
#include "ui/toolkit/Layer.h"

#include <algorithm>
#include <limits>

#include "dispatch/Clock.h"

namespace ui {

namespace {
double clockSeconds() {
    return dispatch::now().timeIntervalSince1970();
}
}  // namespace

BezierPath BezierPath::oval(Rect rect) {
    BezierPath p;
    p.elements_.push_back(Oval{rect});
    return p;
}

BezierPath BezierPath::roundedRect(Rect rect, double cornerRadius) {
    BezierPath p;
    p.elements_.push_back(RoundedRect{rect, cornerRadius});
    return p;
}

BezierPath BezierPath::arc(Point center, double radius, double startAngle, double endAngle, bool clockwise) {
    BezierPath p;
    p.elements_.push_back(ArcTo{center, radius, startAngle, endAngle, clockwise});
    return p;
}

// Grows an inverted infinite box from the elements. An arc counts as its whole circle: centre (10,
// 10) and radius 5 give origin (5, 5) and size 10 by 10.
Rect BezierPath::bounds() const {
    double minX = std::numeric_limits<double>::infinity(), minY = minX;
    double maxX = -minX, maxY = -minX;
    auto add = [&](Point p) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    };
    auto addRect = [&](Rect r) {
        add(r.origin);
        add({r.maxX(), r.maxY()});
    };
    for (const auto& e : elements_) {
        if (auto* o = std::get_if<Oval>(&e))
            addRect(o->rect);
        else if (auto* r = std::get_if<RoundedRect>(&e))
            addRect(r->rect);
        else if (auto* m = std::get_if<MoveTo>(&e))
            add(m->point);
        else if (auto* l = std::get_if<LineTo>(&e))
            add(l->point);
        else if (auto* a = std::get_if<ArcTo>(&e))
            addRect({{a->center.x - a->radius, a->center.y - a->radius}, {2 * a->radius, 2 * a->radius}});
    }
    // Still inverted when no element added a point, as in an empty path or one holding only Close.
    if (minX > maxX) return {};
    return {{minX, minY}, {maxX - minX, maxY - minY}};
}

void Layer::addSublayer(const std::shared_ptr<Layer>& layer) {
    insertSublayer(layer, sublayers_.size() + 1);
}

void Layer::insertSublayer(const std::shared_ptr<Layer>& layer, std::size_t index) {
    if (!layer || layer.get() == this) return;
    // The argument may refer to the very list entry that the removal erases, so a copy keeps the
    // layer alive.
    auto keep = layer;
    layer->removeFromSuperlayer();
    // Clamped after the removal, which may have shortened this same list: moving A in [A, B, C] to
    // index 2 gives [B, C, A].
    index = std::min(index, sublayers_.size());
    sublayers_.insert(sublayers_.begin() + static_cast<std::ptrdiff_t>(index), keep);
    keep->superlayer_ = std::static_pointer_cast<Layer>(shared_from_this());
}

void Layer::removeFromSuperlayer() {
    auto parent = superlayer_.lock();
    superlayer_.reset();
    if (!parent) return;
    auto& list = parent->sublayers_;
    // This may drop the last reference to the layer, so no member is used afterwards.
    list.erase(std::remove_if(list.begin(), list.end(), [this](const auto& l) { return l.get() == this; }), list.end());
}

void Layer::addAnimation(BasicAnimation animation, const std::string& key) {
    animation.beginTime = clockSeconds();
    animations_[key] = std::move(animation);
}

void Layer::removeAnimation(const std::string& key) {
    animations_.erase(key);
}
void Layer::removeAllAnimations() {
    animations_.clear();
}

std::optional<BasicAnimation> Layer::animation(const std::string& key) const {
    auto it = animations_.find(key);
    if (it == animations_.end()) return std::nullopt;
    const auto& a = it->second;
    // Added at 100 with duration 0.25, an animation is returned until just before 100.25.
    if (!a.repeatForever && clockSeconds() >= a.beginTime + a.duration) return std::nullopt;
    return a;
}

std::vector<std::string> Layer::animationKeys() const {
    std::vector<std::string> keys;
    for (const auto& [key, a] : animations_)
        if (animation(key)) keys.push_back(key);
    return keys;
}

}  // namespace ui
