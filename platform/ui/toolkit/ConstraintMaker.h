#pragma once
// The constraint maker facility: describe a view's constraints in one closure.
//
//   constraints::make(card, [&](ConstraintMaker& m) {
//       m.top().equalTo(title->anchors().bottom()).offset(12);
//       m.leading().trailing().equalToSuperview().inset(40);
//       m.height().equalTo(380.0);
//   });
//
// `make` adds; `remake` drops the facility's earlier constraints of that view first; `update` changes the constant
// of the matching earlier one (same attribute, relation, target and multiplier; a description without a match is a
// misuse); `remove` drops them all. Targets: the superview, a view or guide (the same attribute), an anchor, a
// constant (sizes: the size; positions: the superview's same attribute plus the constant) or a size. Modifiers:
// `offset`, `inset` (edges move inward, sizes shrink by both sides), `multipliedBy`, `dividedBy`, `priority`.
// Plain anchor constraints work alongside.
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "ui/graphics/Geometry.h"
#include "ui/toolkit/Constraint.h"

namespace ui {

class View;

namespace constraints {

/// The constraints one description made; `updateOffset`/`updateInset` change them later.
class MadeConstraint {
public:
    const std::vector<std::shared_ptr<Constraint>>& constraints() const { return made_; }
    void updateOffset(double offset);
    void updateInset(double inset);
    void updatePriority(float priority);
    void activate();
    void deactivate();
    bool isActive() const;

private:
    friend class ConstraintMaker;
    friend class ConstraintMakerEditable;
    friend class ConstraintMakerExtendable;
    friend void apply(View&, const std::function<void(class ConstraintMaker&)>&, int);

    struct SuperviewTarget {};
    struct ItemTarget {
        LayoutItem* item;
    };
    struct AnchorTarget {
        Anchor anchor;
    };
    struct ConstantTarget {
        double value;
    };
    struct SizeTarget {
        Size size;
    };
    using Target = std::variant<std::monostate, SuperviewTarget, ItemTarget, AnchorTarget, ConstantTarget, SizeTarget>;

    double constantFor(LayoutAttribute attribute) const;

    std::vector<LayoutAttribute> attributes_;
    LayoutRelation relation_ = LayoutRelation::equal;
    Target target_;
    double offset_ = 0;
    std::optional<EdgeInsets> insets_;
    double multiplier_ = 1;
    float priority_ = LayoutPriority::required;
    std::vector<std::shared_ptr<Constraint>> made_;
};

class ConstraintMakerEditable {
public:
    explicit ConstraintMakerEditable(std::shared_ptr<MadeConstraint> d) : d_(std::move(d)) {}
    ConstraintMakerEditable& offset(double amount);
    ConstraintMakerEditable& inset(double amount);
    ConstraintMakerEditable& inset(EdgeInsets insets);
    ConstraintMakerEditable& multipliedBy(double factor);
    ConstraintMakerEditable& dividedBy(double divisor);
    ConstraintMakerEditable& priority(float priority);
    /// The handle of what this description makes (filled when the closure returns).
    std::shared_ptr<MadeConstraint> constraint() const { return d_; }

private:
    std::shared_ptr<MadeConstraint> d_;
};

class ConstraintMakerExtendable {
public:
    explicit ConstraintMakerExtendable(std::shared_ptr<MadeConstraint> d) : d_(std::move(d)) {}

    ConstraintMakerExtendable& left() { return add(LayoutAttribute::left); }
    ConstraintMakerExtendable& right() { return add(LayoutAttribute::right); }
    ConstraintMakerExtendable& top() { return add(LayoutAttribute::top); }
    ConstraintMakerExtendable& bottom() { return add(LayoutAttribute::bottom); }
    ConstraintMakerExtendable& leading() { return add(LayoutAttribute::leading); }
    ConstraintMakerExtendable& trailing() { return add(LayoutAttribute::trailing); }
    ConstraintMakerExtendable& width() { return add(LayoutAttribute::width); }
    ConstraintMakerExtendable& height() { return add(LayoutAttribute::height); }
    ConstraintMakerExtendable& centerX() { return add(LayoutAttribute::centerX); }
    ConstraintMakerExtendable& centerY() { return add(LayoutAttribute::centerY); }

    ConstraintMakerEditable equalToSuperview() {
        return relate(LayoutRelation::equal, MadeConstraint::SuperviewTarget{});
    }
    ConstraintMakerEditable greaterThanOrEqualToSuperview() {
        return relate(LayoutRelation::greaterThanOrEqual, MadeConstraint::SuperviewTarget{});
    }
    ConstraintMakerEditable lessThanOrEqualToSuperview() {
        return relate(LayoutRelation::lessThanOrEqual, MadeConstraint::SuperviewTarget{});
    }
    /// The same attributes of a view or guide.
    ConstraintMakerEditable equalTo(LayoutItem& item) {
        return relate(LayoutRelation::equal, MadeConstraint::ItemTarget{&item});
    }
    ConstraintMakerEditable equalTo(const std::shared_ptr<View>& view);
    ConstraintMakerEditable equalTo(const std::shared_ptr<LayoutGuide>& guide);
    ConstraintMakerEditable equalTo(const Anchor& anchor) {
        return relate(LayoutRelation::equal, MadeConstraint::AnchorTarget{anchor});
    }
    ConstraintMakerEditable equalTo(double constant) {
        return relate(LayoutRelation::equal, MadeConstraint::ConstantTarget{constant});
    }
    ConstraintMakerEditable equalTo(Size size) {
        return relate(LayoutRelation::equal, MadeConstraint::SizeTarget{size});
    }
    ConstraintMakerEditable greaterThanOrEqualTo(const Anchor& anchor) {
        return relate(LayoutRelation::greaterThanOrEqual, MadeConstraint::AnchorTarget{anchor});
    }
    ConstraintMakerEditable greaterThanOrEqualTo(LayoutItem& item) {
        return relate(LayoutRelation::greaterThanOrEqual, MadeConstraint::ItemTarget{&item});
    }
    ConstraintMakerEditable greaterThanOrEqualTo(double constant) {
        return relate(LayoutRelation::greaterThanOrEqual, MadeConstraint::ConstantTarget{constant});
    }
    ConstraintMakerEditable lessThanOrEqualTo(const Anchor& anchor) {
        return relate(LayoutRelation::lessThanOrEqual, MadeConstraint::AnchorTarget{anchor});
    }
    ConstraintMakerEditable lessThanOrEqualTo(LayoutItem& item) {
        return relate(LayoutRelation::lessThanOrEqual, MadeConstraint::ItemTarget{&item});
    }
    ConstraintMakerEditable lessThanOrEqualTo(double constant) {
        return relate(LayoutRelation::lessThanOrEqual, MadeConstraint::ConstantTarget{constant});
    }

private:
    ConstraintMakerExtendable& add(LayoutAttribute a) {
        d_->attributes_.push_back(a);
        return *this;
    }
    ConstraintMakerEditable relate(LayoutRelation relation, MadeConstraint::Target target) {
        d_->relation_ = relation;
        d_->target_ = std::move(target);
        return ConstraintMakerEditable(d_);
    }
    std::shared_ptr<MadeConstraint> d_;
};

class ConstraintMaker {
public:
    ConstraintMakerExtendable left() { return start({LayoutAttribute::left}); }
    ConstraintMakerExtendable right() { return start({LayoutAttribute::right}); }
    ConstraintMakerExtendable top() { return start({LayoutAttribute::top}); }
    ConstraintMakerExtendable bottom() { return start({LayoutAttribute::bottom}); }
    ConstraintMakerExtendable leading() { return start({LayoutAttribute::leading}); }
    ConstraintMakerExtendable trailing() { return start({LayoutAttribute::trailing}); }
    ConstraintMakerExtendable width() { return start({LayoutAttribute::width}); }
    ConstraintMakerExtendable height() { return start({LayoutAttribute::height}); }
    ConstraintMakerExtendable centerX() { return start({LayoutAttribute::centerX}); }
    ConstraintMakerExtendable centerY() { return start({LayoutAttribute::centerY}); }
    /// top, left, bottom, right.
    ConstraintMakerExtendable edges() {
        return start({LayoutAttribute::top, LayoutAttribute::left, LayoutAttribute::bottom, LayoutAttribute::right});
    }
    ConstraintMakerExtendable horizontalEdges() { return start({LayoutAttribute::left, LayoutAttribute::right}); }
    ConstraintMakerExtendable verticalEdges() { return start({LayoutAttribute::top, LayoutAttribute::bottom}); }
    ConstraintMakerExtendable size() { return start({LayoutAttribute::width, LayoutAttribute::height}); }
    ConstraintMakerExtendable center() { return start({LayoutAttribute::centerX, LayoutAttribute::centerY}); }

private:
    friend void apply(View&, const std::function<void(ConstraintMaker&)>&, int);
    ConstraintMakerExtendable start(std::vector<LayoutAttribute> attributes) {
        auto d = std::make_shared<MadeConstraint>();
        d->attributes_ = std::move(attributes);
        descriptions_.push_back(d);
        return ConstraintMakerExtendable(d);
    }
    std::vector<std::shared_ptr<MadeConstraint>> descriptions_;
};

/// Adds the described constraints of `view`.
void make(View& view, const std::function<void(ConstraintMaker&)>& fn);
/// Drops the facility's earlier constraints of `view`, then adds.
void remake(View& view, const std::function<void(ConstraintMaker&)>& fn);
/// Changes the constants of the matching earlier constraints.
void update(View& view, const std::function<void(ConstraintMaker&)>& fn);
/// Drops the facility's constraints of `view`.
void remove(View& view);
/// The facility's constraints of `view`, in the order made.
std::vector<std::shared_ptr<Constraint>> made(View& view);

void apply(View& view, const std::function<void(ConstraintMaker&)>& fn, int mode);

}  // namespace constraints
}  // namespace ui
