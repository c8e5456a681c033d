/*
 * Places views by turning their required constraints into frames, one container at a time from the
 * outside in. For each view the pass updates constraints, solves the children against the
 * container and their siblings, runs the layout callbacks and then descends into children that
 * need layout. Items carry the number of the solve that last placed them, which tells siblings
 * whether a frame can be read yet. Guides tied to deeper views and the check for unsatisfied
 * constraints wait until the outermost call ends. The pass counters and pending lists are
 * file-wide state shared by nested calls.
 */
#include "ui/toolkit/Layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "ui/toolkit/Constraint.h"
#include "ui/toolkit/View.h"
#include "ui/toolkit/ViewController.h"

namespace ui {

// Returned by reference so that a caller can read the lines and also clear them; nothing here
// empties the list.
std::vector<std::string>& constraintDiagnostics() {
    static std::vector<std::string> lines;
    return lines;
}

namespace {

// For comparing equations while solving. The check after the pass allows a wider 0.5.
constexpr double kTolerance = 0.001;
// Goes up for each container solved and each deep guide, not once per outermost call, so a
// matching stamp only means "placed in the solve now running".
unsigned currentPass = 0;
// Nesting depth of layoutView; the work at the end of a pass runs when it returns to 0.
int passDepth = 0;
/// Required constraints solved in this pass, checked once the whole pass is over.
std::vector<std::shared_ptr<Constraint>> toCheck;
/// Constraints reported as conflicting in this pass (not reported again as unsatisfied).
std::vector<const Constraint*> conflicting;

/// Guides constrained to views deeper inside their owner than its children (a focus guide on a button inside a
/// column): they are solved once the owner's whole subtree is laid out, at the end of each pass that covers them.
std::vector<std::weak_ptr<Object>> deepGuides;

/// Set while a cycle among siblings is first settled from stale frames: what conflicts then is not reported.
bool quietDiagnostics = false;

void diagnose(const std::string& line) {
    if (quietDiagnostics) return;
    auto& lines = constraintDiagnostics();
    // Only an immediate repeat is dropped; the same line is recorded again once another has come
    // between.
    if (!lines.empty() && lines.back() == line) return;
    lines.push_back(line);
    std::fprintf(stderr, "ui: %s\n", line.c_str());
}

enum class Axis { x, y };
// The order matters: the values index AxisState::part.
enum class Part { min, max, mid, size };

struct AttributeInfo {
    Axis axis;
    Part part;
    int margin;  // 0 none, 1 the leading/top margin, 2 the trailing/bottom margin
};

// Reduces an attribute to an axis, a part and a margin side. Leading is always treated as left and
// trailing as right. An attribute without a geometric meaning gives nullopt, which callers skip or
// count as 0.
std::optional<AttributeInfo> info(LayoutAttribute a) {
    switch (a) {
        case LayoutAttribute::left:
        case LayoutAttribute::leading:
            return AttributeInfo{Axis::x, Part::min, 0};
        case LayoutAttribute::right:
        case LayoutAttribute::trailing:
            return AttributeInfo{Axis::x, Part::max, 0};
        case LayoutAttribute::centerX:
            return AttributeInfo{Axis::x, Part::mid, 0};
        case LayoutAttribute::width:
            return AttributeInfo{Axis::x, Part::size, 0};
        case LayoutAttribute::top:
            return AttributeInfo{Axis::y, Part::min, 0};
        case LayoutAttribute::bottom:
            return AttributeInfo{Axis::y, Part::max, 0};
        case LayoutAttribute::centerY:
            return AttributeInfo{Axis::y, Part::mid, 0};
        case LayoutAttribute::height:
            return AttributeInfo{Axis::y, Part::size, 0};
        case LayoutAttribute::leftMargin:
        case LayoutAttribute::leadingMargin:
            return AttributeInfo{Axis::x, Part::min, 1};
        case LayoutAttribute::rightMargin:
        case LayoutAttribute::trailingMargin:
            return AttributeInfo{Axis::x, Part::max, 2};
        case LayoutAttribute::topMargin:
            return AttributeInfo{Axis::y, Part::min, 1};
        case LayoutAttribute::bottomMargin:
            return AttributeInfo{Axis::y, Part::max, 2};
        case LayoutAttribute::notAnAttribute:
            break;
    }
    return std::nullopt;
}

// The offset from the plain edge to the margin edge, pointing inwards. In a container 320 wide
// with a right margin of 16, the trailing margin lies at 320 - 16 = 304.
double marginOffset(const AttributeInfo& i, const EdgeInsets& m) {
    if (i.margin == 1) return i.axis == Axis::x ? m.left : m.top;
    if (i.margin == 2) return -(i.axis == Axis::x ? m.right : m.bottom);
    return 0;
}

double partOf(const Rect& r, Axis axis, Part part) {
    const double lo = axis == Axis::x ? r.minX() : r.minY();
    const double size = axis == Axis::x ? r.width() : r.height();
    switch (part) {
        case Part::min:
            return lo;
        case Part::max:
            return lo + size;
        case Part::mid:
            return lo + size / 2;
        case Part::size:
            return size;
    }
    return 0;
}

/// The rectangle of `item` in the coordinates of `space`.
Rect rectIn(LayoutItem& item, View& space) {
    // Children are placed in the container's own coordinates, so the container counts by its
    // bounds and not by its frame, which belongs to its superview's coordinates.
    if (&item == static_cast<LayoutItem*>(&space)) return space.bounds();
    View* coords = item.layoutCoordinateView();
    if (coords == &space || !coords) return item.layoutFrame();
    return coords->convert(item.layoutFrame(), &space);
}

// Adds the margin offset that solveItem later subtracts for the item being placed. An attribute
// with no geometry yields 0, which leaves just the constant of the constraint.
double valueOf(LayoutItem& item, LayoutAttribute attribute, View& space) {
    const auto i = info(attribute);
    if (!i) return 0;
    return partOf(rectIn(item, space), i->axis, i->part) + marginOffset(*i, item.layoutItemMargins());
}

/// Whether `other` already has its final frame for this pass, seen from the children of `space`.
bool resolved(LayoutItem* other, View& space) {
    // No second item means a constant constraint, with nothing to wait for.
    if (!other) return true;
    View* coords = other->layoutCoordinateView();
    // A built-in guide follows its owner. It is ready when the owner is the container or encloses
    // it, follows the stamp of an owner that is a direct child, and is not ready when its owner
    // lies deeper inside the container.
    if (auto* guide = dynamic_cast<LayoutGuide*>(other); guide && guide->kind() != LayoutGuide::Kind::custom) {
        View* owner = coords;
        if (!owner || owner == &space || space.isDescendant(*owner)) return true;
        if (owner->superviewRaw() == &space) return owner->solvedPass == currentPass;
        return !owner->isDescendant(space);
    }
    // Siblings and the container's own custom guides are ready only once stamped in the current
    // solve.
    if (coords == &space) return other->solvedPass == currentPass;
    if (auto* view = dynamic_cast<View*>(other)) {
        if (view == &space) return true;
        if (view->isDescendant(space)) return false;
    }
    // A guide belonging to a view inside the container has to wait; whatever lies outside the
    // container counts as placed.
    if (coords && coords->isDescendant(space)) return false;
    return true;
}

// What is known about one axis. Any two of the four parts fix the others: min 10 and size 40 give
// max 50 and mid 30, while mid 30 and max 50 give min 2 * 30 - 50 = 10.
struct AxisState {
    std::optional<double> part[4];

    std::optional<double> derived(Part p) const {
        const auto& mn = part[0];
        const auto& mx = part[1];
        const auto& md = part[2];
        const auto& sz = part[3];
        if (part[static_cast<int>(p)]) return part[static_cast<int>(p)];
        switch (p) {
            case Part::min:
                if (mx && sz) return *mx - *sz;
                if (md && sz) return *md - *sz / 2;
                if (mx && md) return 2 * *md - *mx;
                break;
            case Part::max:
                if (mn && sz) return *mn + *sz;
                if (md && sz) return *md + *sz / 2;
                if (mn && md) return 2 * *md - *mn;
                break;
            case Part::mid:
                if (mn && sz) return *mn + *sz / 2;
                if (mx && sz) return *mx - *sz / 2;
                if (mn && mx) return (*mn + *mx) / 2;
                break;
            case Part::size:
                if (mn && mx) return *mx - *mn;
                if (mn && md) return 2 * (*md - *mn);
                if (mx && md) return 2 * (*mx - *md);
                break;
        }
        // Fewer than two parts are known, and the requested one is not among them.
        return std::nullopt;
    }
};

/// Whether `guide` of `owner` is constrained to something inside one of the owner's subviews.
bool reachesDeeper(const LayoutGuide& guide, View& owner) {
    auto deeper = [&](LayoutItem* other) {
        if (!other) return false;
        // A direct child has the owner itself as its coordinate view and so does not count as
        // deeper; a grandchild, or a guide owned by a child, does.
        View* coords = other->layoutCoordinateView();
        return coords && coords != &owner && coords->isDescendant(owner);
    };
    for (const auto& c : guide.constraints())
        if (deeper(c->secondItem())) return true;
    for (const auto& c : guide.referencingConstraints())
        if (deeper(c->firstItem())) return true;
    return false;
}

/// A guide placed from views deeper inside its owner is solved from its own side, after them (solveDeepGuides).
bool solvedAfterItsOwnersSubtree(LayoutItem& item) {
    auto* guide = dynamic_cast<LayoutGuide*>(&item);
    if (!guide || guide->kind() != LayoutGuide::Kind::custom) return false;
    View* owner = guide->layoutCoordinateView();
    return owner && reachesDeeper(*guide, *owner);
}

/// A required equality seen from the item being solved: its `attribute` equals `value`.
struct Equation {
    AttributeInfo target;
    // The margin offset is already taken off, so this refers to the plain edge, centre or size.
    double value;
    Constraint* constraint;
};

/// Solves one item; false when it depends on a sibling not solved yet (unless `force`).
bool solveItem(LayoutItem& item, View& space, bool force) {
    // Equations are gathered first, then reduced to one state per axis, and the frame is written
    // only at the end. Sizes left open come from the intrinsic size or the current frame, and open
    // positions from the current frame.
    std::vector<Equation> equations;
    std::vector<Constraint*> selfEquations;
    std::vector<std::shared_ptr<Constraint>> sizeBounds;
    const Rect current = item.layoutFrame();
    auto* itemView = dynamic_cast<View*>(&item);
    for (const auto& c : item.constraints()) {
        // Only required equalities place the item. Required inequalities are kept to limit an
        // intrinsic size, and optional constraints take no part in solving.
        if (!c->isRequired() || c->relation() != LayoutRelation::equal) {
            if (c->isRequired()) sizeBounds.push_back(c);
            continue;
        }
        const auto target = info(c->firstAttribute());
        if (!target) continue;
        double value = c->constant();
        if (LayoutItem* other = c->secondItem()) {
            if (other == &item) {
                // Against the item's own other attribute (an aspect ratio): solved once that attribute is known.
                selfEquations.push_back(c.get());
                continue;
            } else {
                // A constraint against something inside this item is solved from the inner item's side.
                if (itemView && other->layoutCoordinateView() && other->layoutCoordinateView()->isDescendant(*itemView))
                    continue;
                // Leaves before anything has been written or reported, so the caller can simply
                // try the item again in a later round.
                if (!force && !resolved(other, space)) return false;
                // For example, half of a width of 200 plus 8 gives 200 * 0.5 + 8 = 108.
                value = valueOf(*other, c->secondAttribute(), space) * c->multiplier() + c->constant();
            }
        }
        // Turns a margin target into the plain edge: a leading margin wanted at 20 with a left
        // margin of 8 puts min at 12.
        equations.push_back({*target, value - marginOffset(*target, item.layoutItemMargins()), c.get()});
    }
    // Constraints that name this item second can place it too, when read backwards.
    for (const auto& c : item.referencingConstraints()) {
        LayoutItem* first = c->firstItem();
        if (!first || first == &item || !c->isRequired() || c->relation() != LayoutRelation::equal) continue;
        // With a factor of 0 the first item does not depend on this one, and the inversion below
        // would divide by zero.
        if (c->multiplier() == 0) continue;
        // Such a guide follows this item and must not drive it from its old frame.
        if (solvedAfterItsOwnersSubtree(*first)) continue;
        const auto target = info(c->secondAttribute());
        if (!target) continue;
        // Only a first item that is already placed drives this one (the container, an ancestor, a solved
        // sibling); otherwise the constraint is solved from the first item's side.
        if (!resolved(first, space)) continue;
        // Inverts first = second * multiplier + constant: 108 with constant 8 and multiplier 0.5
        // gives (108 - 8) / 0.5 = 200.
        const double value = (valueOf(*first, c->firstAttribute(), space) - c->constant()) / c->multiplier();
        equations.push_back({*target, value - marginOffset(*target, item.layoutItemMargins()), c.get()});
    }

    AxisState axes[2];
    // The item's own constraints come before those referring to it, and the earlier one wins.
    for (const auto& e : equations) {
        AxisState& s = axes[static_cast<int>(e.target.axis)];
        // Looks at derived values as well as stored ones. After leading 10 and width 40, a
        // trailing of 50 is accepted as redundant, while 60 is a conflict and the frame still ends
        // at 50.
        if (auto existing = s.derived(e.target.part)) {
            if (std::abs(*existing - e.value) > kTolerance) {
                // Recorded even while diagnostics are quiet; solveChildren discards the entries of
                // its trial round.
                conflicting.push_back(e.constraint);
                diagnose("Conflicting constraint ignored: " + e.constraint->describe() + " (an earlier one wins)");
            }
            continue;
        }
        s.part[static_cast<int>(e.target.part)] = e.value;
    }

    const Size intrinsic = item.layoutIntrinsicSize();
    Rect frame = current;
    // The x axis goes first so that a height defined by the item's own width can read the finished
    // width.
    for (Axis axis : {Axis::x, Axis::y}) {
        AxisState& s = axes[static_cast<int>(axis)];
        // A height of 0.5 times the item's own width becomes an ordinary y value here: width 100
        // gives 50. It still yields to a value that is already known.
        for (Constraint* c : selfEquations) {
            const auto target = info(c->firstAttribute());
            const auto source = info(c->secondAttribute());
            if (!target || target->axis != axis) continue;
            std::optional<double> part;
            if (source && source->axis != axis && axis == Axis::y) {
                part = partOf(frame, Axis::x, source->part);  // the x axis is final by now
            } else if (source) {
                // For a width taken from the item's own height, y is not final yet, so its
                // equations are consulted first and the current frame serves as the fallback.
                part = axes[static_cast<int>(source->axis)].derived(source->part);
                if (!part) part = partOf(current, source->axis, source->part);
            }
            if (!part) continue;
            const double value =
                *part * c->multiplier() + c->constant() - marginOffset(*target, item.layoutItemMargins());
            if (auto existing = s.derived(target->part)) {
                if (std::abs(*existing - value) > kTolerance) {
                    conflicting.push_back(c);
                    diagnose("Conflicting constraint ignored: " + c->describe() + " (an earlier one wins)");
                }
                continue;
            }
            s.part[static_cast<int>(target->part)] = value;
        }
        std::optional<double> size = s.derived(Part::size);
        // No constraint fixes the size, so the intrinsic one is used, and a negative intrinsic
        // value leaves the current size in place.
        if (!size) {
            const double natural = axis == Axis::x ? intrinsic.width : intrinsic.height;
            if (natural >= 0) {
                double v = natural;
                // The intrinsic size gives way to a required bound: a constant, or the size of something already
                // placed (a view no wider than its container while the container is still zero wide).
                for (const auto& b : sizeBounds) {
                    auto bi = info(b->firstAttribute());
                    if (!bi || bi->axis != axis || bi->part != Part::size) continue;
                    double bound = b->constant();
                    if (LayoutItem* other = b->secondItem()) {
                        const View* inner = other->layoutCoordinateView();
                        // A bound that depends on the item itself, on its contents or on something
                        // not yet placed is left out, since its value could still change.
                        if (other == &item || (itemView && inner && inner->isDescendant(*itemView)) ||
                            !resolved(other, space))
                            continue;
                        bound = valueOf(*other, b->secondAttribute(), space) * b->multiplier() + b->constant();
                    }
                    // Bounds apply one after the other: a natural width of 120 with an upper bound
                    // of 100 becomes 100. If bounds contradict each other, the last one applied
                    // decides.
                    if (b->relation() == LayoutRelation::greaterThanOrEqual) v = std::max(v, bound);
                    if (b->relation() == LayoutRelation::lessThanOrEqual) v = std::min(v, bound);
                }
                size = v;
            } else {
                size = axis == Axis::x ? current.width() : current.height();
            }
            // Stored before the position is derived, so that one edge or the centre is enough:
            // trailing 300 with size 100 gives a min of 200.
            s.part[3] = size;
        }
        double lo;
        if (auto mn = s.derived(Part::min))
            lo = *mn;
        else
            lo = axis == Axis::x ? current.minX() : current.minY();
        if (axis == Axis::x)
            frame = {{lo, frame.origin.y}, {*size, frame.size.height}};
        else
            frame = {{frame.origin.x, lo}, {frame.size.width, *size}};
    }
    // The frame has to be in place before the stamp, because a stamped item is one whose frame
    // siblings may read.
    item.setLayoutFrameFromSolver(frame);
    item.solvedPass = currentPass;
    return true;
}

}  // namespace

bool constraintHolds(const Constraint& c, View& space) {
    LayoutItem* first = c.firstItem();
    if (!first) return true;
    const double lhs = valueOf(*first, c.firstAttribute(), space);
    double rhs = c.constant();
    if (LayoutItem* other = c.secondItem())
        rhs = valueOf(*other, c.secondAttribute(), space) * c.multiplier() + c.constant();
    switch (c.relation()) {
        case LayoutRelation::equal:
            return std::abs(lhs - rhs) <= 0.5;
        case LayoutRelation::greaterThanOrEqual:
            return lhs >= rhs - 0.5;
        case LayoutRelation::lessThanOrEqual:
            return lhs <= rhs + 0.5;
    }
    return true;
}

namespace {

void rememberDeepGuide(LayoutGuide& guide) {
    // Guides are held weakly and compared by object, so one seen in many passes is listed once and
    // not kept alive.
    auto object = guide.layoutObject();
    for (const auto& known : deepGuides)
        if (known.lock() == object) return;
    deepGuides.push_back(object);
}

/// Solves the deep guides whose owner is `top` or inside it, now that their subtrees have their frames.
void solveDeepGuides(View& top) {
    std::erase_if(deepGuides, [](const auto& weak) { return weak.expired(); });
    // Walks a copy, so that additions to the list while a guide is being solved cannot invalidate
    // the loop.
    const auto guides = deepGuides;
    for (const auto& weak : guides) {
        auto guide = std::dynamic_pointer_cast<LayoutGuide>(weak.lock());
        auto owner = guide ? guide->owningView() : nullptr;
        // Guides outside this subtree stay listed for a pass that covers them.
        if (!owner || (owner.get() != &top && !owner->isDescendant(top))) continue;
        ++currentPass;
        // Forced, because there is no later round in which to retry; frames not marked as placed
        // are read as they stand.
        solveItem(*guide, *owner, true);
        for (const auto& c : guide->constraints())
            if (c->isRequired()) toCheck.push_back(c);
    }
}

void solveChildren(View& view) {
    // A new number makes every earlier stamp stale, so siblings have to be placed again before
    // others rely on them.
    ++currentPass;
    std::vector<LayoutItem*> pending;
    for (const auto& guide : view.layoutGuides()) {
        // Without constraints of its own a guide keeps its frame and can be used by siblings at
        // once.
        if (guide->constraints().empty()) {
            guide->solvedPass = currentPass;
        } else if (reachesDeeper(*guide, view)) {
            rememberDeepGuide(*guide);
            // Stamped although its final frame comes later, so that siblings do not wait for it;
            // until then they read its previous frame.
            guide->solvedPass = currentPass;
        } else {
            pending.push_back(guide.get());
        }
    }
    for (const auto& child : view.subviews()) {
        if (child->hasConstraints())
            pending.push_back(child.get());
        else
            child->solvedPass = currentPass;
    }
    if (pending.empty()) return;
    std::vector<LayoutItem*> solvedItems;
    // Repeats over the items still waiting. If B depends on A and the list is [B, A], the first
    // round places A and the second places B. A round that places nothing ends in the forced
    // branch, so the loop terminates.
    while (!pending.empty()) {
        std::vector<LayoutItem*> waiting;
        for (LayoutItem* item : pending) {
            if (solveItem(*item, view, false))
                solvedItems.push_back(item);
            else
                waiting.push_back(item);
        }
        if (waiting.size() == pending.size()) {
            // A cycle among siblings (an icon centred on a label that starts after the icon): a first round from
            // the current frames settles each item's own axis, a second round then reads its siblings' new frames.
            const std::size_t reported = conflicting.size();
            quietDiagnostics = true;
            for (LayoutItem* item : waiting) solveItem(*item, view, true);
            quietDiagnostics = false;
            // Conflicts found from stale frames are dropped; left in, they would hide a genuine
            // failure from the final check.
            conflicting.resize(reported);
            for (LayoutItem* item : waiting) {
                solveItem(*item, view, true);
                solvedItems.push_back(item);
            }
            break;
        }
        pending = std::move(waiting);
    }
    // Only constraints that have the item first are collected. Required inequalities are included,
    // so they are verified even where solving ignored them.
    for (LayoutItem* item : solvedItems)
        for (const auto& c : item->constraints())
            if (c->isRequired()) toCheck.push_back(c);
}

void checkAfterPass(View& top) {
    // Both lists are emptied before any checking, so the next pass starts clean.
    auto list = std::move(toCheck);
    toCheck.clear();
    auto reported = std::move(conflicting);
    conflicting.clear();
    std::vector<const Constraint*> seen;
    for (const auto& c : list) {
        // An item solved more than once in a pass has its constraints collected again, but each is
        // checked once.
        if (std::find(seen.begin(), seen.end(), c.get()) != seen.end()) continue;
        seen.push_back(c.get());
        if (std::find(reported.begin(), reported.end(), c.get()) != reported.end()) continue;
        // A constraint switched off during the pass is no longer judged.
        if (c->isActive() && !constraintHolds(*c, top)) diagnose("Unsatisfied constraint: " + c->describe());
    }
}

}  // namespace

void layoutView(View& view) {
    // Layout callbacks may remove the view and release its last owner, so it is held until the
    // end.
    auto keep = view.shared_from_this();
    ++passDepth;
    view.updateConstraintsIfNeeded();
    if (view.needsLayout_) {
        // Cleared before the callbacks, so that a new request for layout made inside them is kept
        // and not wiped out.
        view.needsLayout_ = false;
        auto controller = view.owningViewController();
        if (controller) controller->viewWillLayoutSubviews();
        // Children have their solved frames before layoutSubviews runs, which can then read or
        // override them.
        solveChildren(view);
        view.layoutSubviews();
        if (controller) controller->viewDidLayoutSubviews();
    }
    // Cleared before the children are visited, so marks set during their layout survive.
    view.descendantNeedsLayout_ = false;
    // A copy, because a child's layout may change the subview list; the superview test then skips
    // children that have moved away.
    const auto children = view.subviews();
    for (const auto& child : children)
        if (child->superviewRaw() == &view && (child->needsLayout() || child->descendantNeedsLayout_))
            layoutView(*child);
    // Only the outermost call finishes the pass. Deep guides come first because the check reads
    // their final frames.
    if (--passDepth == 0) {
        solveDeepGuides(view);
        checkAfterPass(view);
    }
}

}  // namespace ui
