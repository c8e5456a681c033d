/*
 * Turns the descriptions a closure builds into layout constraints on a view. A chain fills a
 * shared MadeConstraint with attributes, a relation, a target and modifiers; after the closure
 * returns, apply resolves each target and either creates one constraint per attribute or, when
 * updating, changes the constants of matching ones. Created descriptions are kept in a list
 * attached to the view, which later remake, update, remove and made calls read. The handle a
 * caller keeps is the same object as the list entry, so its update methods reach the same
 * constraints.
 */
#include "ui/toolkit/ConstraintMaker.h"

#include <string>

#include "core/Misuse.h"
#include "ui/toolkit/View.h"

namespace ui::constraints {

namespace {

// Only the address matters: it is the key under which the list is attached to a view.
const char kMadeKey = 0;
using MadeList = std::vector<std::shared_ptr<MadeConstraint>>;

// Creates an empty list on first use. The second lookup is needed so that the returned reference
// is to the list held by the view, not to the temporary handed over.
MadeList& madeList(View& view) {
    if (auto* list = view.attachment<MadeList>(&kMadeKey)) return *list;
    view.setAttachment(&kMadeKey, MadeList{});
    return *view.attachment<MadeList>(&kMadeKey);
}

bool isSize(LayoutAttribute a) {
    return a == LayoutAttribute::width || a == LayoutAttribute::height;
}

enum Mode { kMake = 0, kRemake = 1, kUpdate = 2 };

}  // namespace

// Sums the offset, the target's own number and the insets for one attribute. With offset 5 and an
// inset of 40 on each side, leading gets 45, trailing -35 and a width equal to 380 gets 380 + 5 -
// 80 = 305. Centers ignore insets.
double MadeConstraint::constantFor(LayoutAttribute a) const {
    double c = offset_;
    if (const auto* constant = std::get_if<ConstantTarget>(&target_)) c += constant->value;
    if (const auto* size = std::get_if<SizeTarget>(&target_))
        c += a == LayoutAttribute::width ? size->size.width : a == LayoutAttribute::height ? size->size.height : 0;
    if (insets_) {
        const EdgeInsets& i = *insets_;
        switch (a) {
            case LayoutAttribute::left:
            case LayoutAttribute::leading:
                c += i.left;
                break;
            // Right, trailing and bottom subtract, since a positive inset has to move those edges
            // inward.
            case LayoutAttribute::right:
            case LayoutAttribute::trailing:
                c -= i.right;
                break;
            case LayoutAttribute::top:
                c += i.top;
                break;
            case LayoutAttribute::bottom:
                c -= i.bottom;
                break;
            case LayoutAttribute::width:
                c -= i.left + i.right;
                break;
            case LayoutAttribute::height:
                c -= i.top + i.bottom;
                break;
            default:
                break;
        }
    }
    return c;
}

// Replaces any inset as well, so the new constants rest on the offset and the target's number
// alone. The attribute is read back from each constraint because one description can cover
// several.
void MadeConstraint::updateOffset(double offset) {
    offset_ = offset;
    insets_.reset();
    for (auto& c : made_) c->setConstant(constantFor(c->firstAttribute()));
}

// The mirror of updateOffset: the earlier offset is dropped, not added to the new inset.
void MadeConstraint::updateInset(double inset) {
    insets_ = EdgeInsets{inset, inset, inset, inset};
    offset_ = 0;
    for (auto& c : made_) c->setConstant(constantFor(c->firstAttribute()));
}

void MadeConstraint::updatePriority(float priority) {
    priority_ = priority;
    for (auto& c : made_) c->setPriority(priority);
}

void MadeConstraint::activate() {
    Constraint::activate(made_);
}
void MadeConstraint::deactivate() {
    Constraint::deactivate(made_);
}

// True only if every constraint is active; a description that has made none counts as inactive.
bool MadeConstraint::isActive() const {
    for (const auto& c : made_)
        if (!c->isActive()) return false;
    return !made_.empty();
}

ConstraintMakerEditable& ConstraintMakerEditable::offset(double amount) {
    d_->offset_ = amount;
    return *this;
}

// Leaves the offset in place, so within a chain offset and inset add up, unlike in updateInset.
ConstraintMakerEditable& ConstraintMakerEditable::inset(double amount) {
    d_->insets_ = EdgeInsets{amount, amount, amount, amount};
    return *this;
}

ConstraintMakerEditable& ConstraintMakerEditable::inset(EdgeInsets insets) {
    d_->insets_ = insets;
    return *this;
}

ConstraintMakerEditable& ConstraintMakerEditable::multipliedBy(double factor) {
    d_->multiplier_ = factor;
    return *this;
}

// Shares one field with multipliedBy, so the last call wins: dividedBy(4) stores 0.25 whatever was
// set before.
ConstraintMakerEditable& ConstraintMakerEditable::dividedBy(double divisor) {
    d_->multiplier_ = 1.0 / divisor;
    return *this;
}

ConstraintMakerEditable& ConstraintMakerEditable::priority(float priority) {
    d_->priority_ = priority;
    return *this;
}

// The pointer must not be null. Only the item's address is stored, so the view has to live until
// apply has read it after the closure.
ConstraintMakerEditable ConstraintMakerExtendable::equalTo(const std::shared_ptr<View>& view) {
    return equalTo(static_cast<LayoutItem&>(*view));
}

ConstraintMakerEditable ConstraintMakerExtendable::equalTo(const std::shared_ptr<LayoutGuide>& guide) {
    return equalTo(static_cast<LayoutItem&>(*guide));
}

void apply(View& view, const std::function<void(ConstraintMaker&)>& fn, int mode) {
    detail::requireMainThread("ui::constraints::make");
    ConstraintMaker maker;
    // The closure runs before the list is touched, so an exception from it leaves the earlier
    // constraints as they were.
    fn(maker);
    auto& list = madeList(view);
    if (mode == kRemake) {
        // Clearing the list only drops references, and a caller's handle may still hold the
        // description, so the constraints are deactivated first.
        for (auto& d : list) d->deactivate();
        list.clear();
    }
    for (auto& d : maker.descriptions_) {
        for (LayoutAttribute a : d->attributes_) {
            // For a size attribute against a constant or a size this stays null, and the
            // constraint is made without a second item.
            LayoutItem* other = nullptr;
            LayoutAttribute otherAttribute = a;
            if (std::holds_alternative<MadeConstraint::SuperviewTarget>(d->target_)) {
                other = view.superviewRaw();
                if (!other) core::misuse("ui::constraints: the view has no superview to constrain against");
            } else if (const auto* item = std::get_if<MadeConstraint::ItemTarget>(&d->target_)) {
                other = item->item;
            } else if (const auto* anchor = std::get_if<MadeConstraint::AnchorTarget>(&d->target_)) {
                other = anchor->anchor.item();
                // An anchor brings its own attribute, so top can be tied to another item's bottom.
                otherAttribute = anchor->anchor.attribute();
            } else if (std::holds_alternative<MadeConstraint::ConstantTarget>(d->target_) && !isSize(a)) {
                other = view.superviewRaw();  // a position against a constant: the superview's same attribute
                if (!other) core::misuse("ui::constraints: the view has no superview to constrain against");
            }
            // The target is still unset when a chain stops at its attributes, as in m.top() with
            // no relation after it.
            if (std::holds_alternative<std::monostate>(d->target_)) {
                core::misuse("ui::constraints: a description without a target");
                continue;
            }
            const double constant = d->constantFor(a);
            if (mode == kUpdate) {
                bool found = false;
                // Changes every match, not just the first. Multipliers are compared exactly, and
                // the new description's priority is not applied.
                for (auto& old : list)
                    for (auto& c : old->made_)
                        if (c->firstAttribute() == a && c->relation() == d->relation_ && c->secondItem() == other &&
                            (other == nullptr || c->secondAttribute() == otherAttribute) &&
                            c->multiplier() == d->multiplier_) {
                            c->setConstant(constant);
                            found = true;
                        }
                if (!found)
                    core::misuse("ui::constraints::update: no earlier constraint of " + view.typeName() + "." +
                                 toString(a) + " to update");
                continue;
            }
            auto c =
                Constraint::make(&view, a, d->relation_, other,
                                 other ? otherAttribute : LayoutAttribute::notAnAttribute, d->multiplier_, constant);
            // Set before the description is activated below, so the constraints never become
            // active with another priority.
            c->setPriority(d->priority_);
            d->made_.push_back(c);
        }
        // An updating description is discarded here: it made nothing, and the earlier entries stay
        // the ones on record.
        if (mode != kUpdate) {
            d->activate();
            list.push_back(d);
        }
    }
}

void make(View& view, const std::function<void(ConstraintMaker&)>& fn) {
    apply(view, fn, kMake);
}
void remake(View& view, const std::function<void(ConstraintMaker&)>& fn) {
    apply(view, fn, kRemake);
}
void update(View& view, const std::function<void(ConstraintMaker&)>& fn) {
    apply(view, fn, kUpdate);
}

void remove(View& view) {
    detail::requireMainThread("ui::constraints::remove");
    auto& list = madeList(view);
    for (auto& d : list) d->deactivate();
    list.clear();
}

// Returns a flat copy of the list. Constraints deactivated through a handle are still included,
// because deactivating does not remove them from it.
std::vector<std::shared_ptr<Constraint>> made(View& view) {
    std::vector<std::shared_ptr<Constraint>> out;
    for (auto& d : madeList(view))
        for (auto& c : d->constraints()) out.push_back(c);
    return out;
}

}  // namespace ui::constraints
