/*
 * Builds layout constraints, registers them with the items they relate, and computes the frames of
 * layout guides. The anchor methods all go through Constraint::make, which yields an inactive
 * record; setActive then enters it in its items' lists and marks the affected views for layout.
 * The first item owns an active constraint through a shared pointer, while the second item refers
 * to it weakly and the constraint watches both items weakly, so these links form no ownership
 * cycle.
 */
#include "ui/toolkit/Constraint.h"

#include <algorithm>
#include <cstdio>

#include "core/Misuse.h"
#include "ui/toolkit/View.h"
#include "ui/toolkit/Window.h"

namespace ui {

std::string toString(LayoutAttribute a) {
    switch (a) {
        case LayoutAttribute::notAnAttribute:
            return "none";
        case LayoutAttribute::left:
            return "left";
        case LayoutAttribute::right:
            return "right";
        case LayoutAttribute::top:
            return "top";
        case LayoutAttribute::bottom:
            return "bottom";
        case LayoutAttribute::leading:
            return "leading";
        case LayoutAttribute::trailing:
            return "trailing";
        case LayoutAttribute::width:
            return "width";
        case LayoutAttribute::height:
            return "height";
        case LayoutAttribute::centerX:
            return "centerX";
        case LayoutAttribute::centerY:
            return "centerY";
        case LayoutAttribute::leftMargin:
            return "leftMargin";
        case LayoutAttribute::rightMargin:
            return "rightMargin";
        case LayoutAttribute::topMargin:
            return "topMargin";
        case LayoutAttribute::bottomMargin:
            return "bottomMargin";
        case LayoutAttribute::leadingMargin:
            return "leadingMargin";
        case LayoutAttribute::trailingMargin:
            return "trailingMargin";
    }
    // Reached only by a value outside the enumerators; with no default case, compilers that check
    // enum switches can point out a missing one.
    return "none";
}

std::vector<std::shared_ptr<Constraint>> LayoutItem::referencingConstraints() const {
    std::vector<std::shared_ptr<Constraint>> out;
    // Entries are weak, so a constraint that has died is skipped here but stays in the list.
    // hasConstraints() can therefore be true while this result is empty.
    for (const auto& weak : referencing_)
        if (auto c = weak.lock()) out.push_back(c);
    return out;
}

std::shared_ptr<Constraint> Anchor::constraint(LayoutRelation relation, const Anchor& other, double constant,
                                               double multiplier) const {
    // The constant comes before the multiplier in this signature but after it in make. With
    // constant 10 and multiplier 2 the record reads: first == other * 2 + 10. A
    // default-constructed `other` has a null item, which turns the result into a constraint
    // against the constant alone.
    auto c = Constraint::make(item_, attribute_, relation, other.item_, other.attribute_, multiplier, constant);
    return c;
}

std::shared_ptr<Constraint> Anchor::constraintEqualToConstant(double constant) const {
    return Constraint::make(item_, attribute_, LayoutRelation::equal, nullptr, LayoutAttribute::notAnAttribute, 1,
                            constant);
}
std::shared_ptr<Constraint> Anchor::constraintGreaterThanOrEqualToConstant(double constant) const {
    return Constraint::make(item_, attribute_, LayoutRelation::greaterThanOrEqual, nullptr,
                            LayoutAttribute::notAnAttribute, 1, constant);
}
std::shared_ptr<Constraint> Anchor::constraintLessThanOrEqualToConstant(double constant) const {
    return Constraint::make(item_, attribute_, LayoutRelation::lessThanOrEqual, nullptr,
                            LayoutAttribute::notAnAttribute, 1, constant);
}

std::shared_ptr<Constraint> Constraint::make(LayoutItem* item, LayoutAttribute attribute, LayoutRelation relation,
                                             LayoutItem* other, LayoutAttribute otherAttribute, double multiplier,
                                             double constant) {
    if (!item) core::misuse("ui::Constraint: a constraint needs a first item");
    // The constructor is private, so std::make_shared can't reach it.
    std::shared_ptr<Constraint> c(new Constraint());
    c->firstItem_ = item;
    // The weak handle tells whether the raw pointer may still be used: firstItem() and
    // secondItem() return null once the object has expired.
    if (item) c->first_ = item->layoutObject();
    c->firstAttribute_ = attribute;
    c->relation_ = relation;
    c->secondItem_ = other;
    // Remembered separately because secondItem() is null both when there never was a second item
    // and when it has died.
    c->hasSecond_ = other != nullptr;
    if (other) c->second_ = other->layoutObject();
    c->secondAttribute_ = other ? otherAttribute : LayoutAttribute::notAnAttribute;
    c->multiplier_ = multiplier;
    c->constant_ = constant;
    return c;
}

void Constraint::requestLayout() const {
    auto mark = [](LayoutItem* item) {
        if (!item) return;
        // An item's frame is expressed in this view's coordinates, so this is the view marked for
        // placing it. A guide without an owner has none.
        if (View* coords = item->layoutCoordinateView()) coords->setNeedsLayout();
        if (auto* view = dynamic_cast<View*>(item)) view->setNeedsLayout();
    };
    mark(firstItem());
    mark(secondItem());
}

void Constraint::setConstant(double constant) {
    detail::requireMainThread("ui::Constraint::setConstant");
    constant_ = constant;
    // An inactive constraint just stores the value; setActive requests layout when it is switched
    // on.
    if (active_) requestLayout();
}

void Constraint::setPriority(float priority) {
    detail::requireMainThread("ui::Constraint::setPriority");
    priority_ = priority;
    if (active_) requestLayout();
}

void Constraint::setActive(bool active) {
    detail::requireMainThread("ui::Constraint::setActive");
    LayoutItem* first = firstItem();
    if (active == active_ || !first) return;
    if (hasSecond_ && !secondItem()) return;  // the other item is gone
    // The first item's list may hold the last strong reference, so without this one the erase
    // below could destroy the constraint before requestLayout runs.
    auto self = shared_from_this();
    active_ = active;
    if (active) {
        first->constraints_.push_back(self);
        // A constraint between two attributes of one item, such as width == height * 1.5, is
        // listed once, under constraints_.
        if (LayoutItem* second = secondItem(); second && second != first) second->referencing_.push_back(self);
    } else {
        auto& list = first->constraints_;
        list.erase(std::remove(list.begin(), list.end(), self), list.end());
        if (LayoutItem* second = secondItem()) {
            auto& refs = second->referencing_;
            // Expired entries left by dead constraints are cleared in the same sweep.
            refs.erase(std::remove_if(refs.begin(), refs.end(),
                                      [&](const auto& w) { return w.expired() || w.lock() == self; }),
                       refs.end());
        }
    }
    requestLayout();
}

void Constraint::activate(const std::vector<std::shared_ptr<Constraint>>& constraints) {
    // Activation follows the vector's order, which becomes the order in each first item's
    // constraints().
    for (const auto& c : constraints)
        if (c) c->setActive(true);
}

void Constraint::deactivate(const std::vector<std::shared_ptr<Constraint>>& constraints) {
    for (const auto& c : constraints)
        if (c) c->setActive(false);
}

namespace {
std::string number(double v) {
    char buf[32];
    // Whole values print without a decimal point (60 gives "60"); others get up to six significant
    // digits (1.5 gives "1.5").
    if (v == static_cast<long long>(v))
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v));
    else
        std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}
}  // namespace

std::string Constraint::describe() const {
    std::string out;
    LayoutItem* first = firstItem();
    out += (first ? first->layoutItemName() : "?") + "." + toString(firstAttribute_);
    out += relation_ == LayoutRelation::equal                ? " == "
           : relation_ == LayoutRelation::greaterThanOrEqual ? " >= "
                                                             : " <= ";
    // Tests the flag, not the pointer, so a second item that has died still shows as "?" with its
    // attribute.
    if (hasSecond_) {
        LayoutItem* second = secondItem();
        out += (second ? second->layoutItemName() : "?") + "." + toString(secondAttribute_);
        if (multiplier_ != 1) out += " * " + number(multiplier_);
        if (constant_ > 0) out += " + " + number(constant_);
        // The sign is written as the operator, so -8 becomes " - 8"; a zero constant is left out
        // here, though the branch without a second item prints it.
        if (constant_ < 0) out += " - " + number(-constant_);
    } else {
        out += number(constant_);
    }
    if (!isRequired()) out += " @" + number(priority_);
    return out;
}

View* LayoutGuide::layoutCoordinateView() const {
    // The raw pointer doesn't keep the owner alive.
    return owner_.expired() ? nullptr : owner_.lock().get();
}

Rect LayoutGuide::layoutFrame() const {
    auto owner = owner_.lock();
    if (!owner) return frame_;
    switch (kind_) {
        case Kind::safeArea:
            // Computed from the owner at each call, so a frame set by the solver has no effect on
            // this kind or on margins while the owner lives.
            return inset(owner->bounds(), owner->safeAreaInsets());
        case Kind::margins: {
            EdgeInsets m = owner->layoutMargins();
            if (owner->insetsLayoutMarginsFromSafeArea()) {
                const EdgeInsets s = owner->safeAreaInsets();
                // The insets add up edge by edge: a top margin of 8 and a safe area top of 20 give
                // 28.
                m = {m.top + s.top, m.left + s.left, m.bottom + s.bottom, m.right + s.right};
            }
            return inset(owner->bounds(), m);
        }
        case Kind::custom:
            return frame_;
    }
    return frame_;
}

std::string LayoutGuide::layoutItemName() const {
    if (!identifier.empty()) return identifier;
    switch (kind_) {
        case Kind::safeArea:
            return "SafeArea";
        case Kind::margins:
            return "Margins";
        case Kind::custom:
            return "LayoutGuide";
    }
    return "LayoutGuide";
}

std::vector<std::shared_ptr<FocusEnvironment>> FocusGuide::preferredFocusEnvironments() const {
    std::vector<std::shared_ptr<FocusEnvironment>> out;
    // Keeps the order of preference and drops environments that no longer exist.
    for (const auto& weak : preferred_)
        if (auto env = weak.lock()) out.push_back(env);
    return out;
}

std::shared_ptr<FocusEnvironment> FocusGuide::parentFocusEnvironment() const {
    return owningView();
}

std::shared_ptr<Window> FocusGuide::focusWindow() const {
    auto owner = owningView();
    return owner ? owner->window() : nullptr;
}

}  // namespace ui
