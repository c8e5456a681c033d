/*
 * Decides which view of a window has focus and moves it. Requests, validation and resets only set
 * flags or queue entries; runPending turns them into a target through resolve, while moveFocus
 * finds one by asking the surrounding views and then ranking frames with bestCandidate. Both end
 * in updateFocus, the one place that asks the environments, switches the focused view, notifies,
 * scrolls and runs the animations. The updating_ flag keeps a second update from starting while
 * environments are being asked or told. The focused view is held weakly, so it can disappear
 * between passes.
 */
#include "ui/toolkit/FocusEngine.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_set>
#include <utility>

#include "dispatch/Queue.h"
#include "ui/toolkit/Animation.h"
#include "ui/toolkit/CollectionView.h"
#include "ui/toolkit/Constraint.h"
#include "ui/toolkit/ScrollView.h"
#include "ui/toolkit/ViewController.h"
#include "ui/toolkit/Window.h"

namespace ui {

// An environment that is in no window has no focus system to ask, so its request is dropped rather
// than kept for later.
void FocusEnvironment::setNeedsFocusUpdate() {
    if (auto w = focusWindow()) w->focusSystem().requestUpdate(*this);
}

void FocusEnvironment::updateFocusIfNeeded() {
    if (auto w = focusWindow()) w->focusSystem().runPending();
}

namespace {
// Slack for rounding in the edge tests of score: a frame starting at 99.9999999999 still counts as
// right of one ending at 100.
constexpr double kEpsilon = 1e-9;
// Bounds the recursion of resolveIn. Preferences may form a loop, such as A preferring B and B
// preferring A, and the self check there catches only an environment naming itself.
constexpr int kMaxResolveDepth = 64;

bool visibleAndInteractive(const View& v) {
    return v.isShown() && v.isUserInteractionEnabled();
}

/// A collection view a directional move has already asked, and its element (cell or supplementary view) that holds
/// the focused view: the collection view answered for its elements by their layout frames.
struct SettledCollection {
    const View* collection;
    const View* holdingElement;
};
/// Set while the window-wide search of one move runs (main thread only).
const std::vector<SettledCollection>* gSettledCollections = nullptr;

/// Installs the settled collection views for the window's search of one move.
class SettledScope {
public:
    // Keeps the address, not a copy, so the vector must outlive the scope. The destructor resets
    // to null rather than to an earlier value, so scopes must not be nested.
    explicit SettledScope(const std::vector<SettledCollection>& settled) { gSettledCollections = &settled; }
    ~SettledScope() { gSettledCollections = nullptr; }
    SettledScope(const SettledScope&) = delete;
    SettledScope& operator=(const SettledScope&) = delete;
};

/// Whether `view` lies in an element of a settled collection view other than the one holding focus: the window's
/// search leaves it to the collection view, which found nothing there (a card of another rail, say).
bool settledElsewhere(const View& view) {
    if (!gSettledCollections) return false;
    for (const auto& settled : *gSettledCollections) {
        // The collection view itself and the subtree of the element holding focus stay open to the
        // search; only the other content of the collection view is ruled out.
        if (&view != settled.collection && view.isDescendant(*settled.collection) &&
            !view.isDescendant(*settled.holdingElement))
            return true;
    }
    return false;
}
}  // namespace

View* FocusSystem::focusScope() const {
    auto front = window_.frontMostViewController();
    if (front) {
        // Asking viewIfLoaded keeps a focus query from loading a view. If the front controller's
        // view is missing or in another window, the whole window is the scope.
        View* view = front->viewIfLoaded();
        if (view && view->windowRaw() == &window_) return view;
    }
    return &window_;
}

bool FocusSystem::isFocusable(const View& view) const {
    if (view.windowRaw() != &window_ || !view.canBecomeFocused()) return false;
    const View* scope = focusScope();
    bool inScope = false;
    // The walk goes on past the scope up to the top, because a hidden or disabled ancestor above
    // the scope also rules the view out.
    for (const View* v = &view; v; v = v->superviewRaw()) {
        if (!visibleAndInteractive(*v)) return false;
        if (v == scope) inScope = true;
    }
    return inScope;
}

namespace {
// Depth-first search for a focusable view: the environment itself, then its preferences in order,
// then its own content. `from` is the environment that handed over the search, and it is what
// stops a controller and its root view from passing it back and forth.
std::shared_ptr<View> resolveIn(const FocusSystem& system, FocusEnvironment& environment, const FocusEnvironment* from,
                                int depth) {
    if (depth > kMaxResolveDepth) return nullptr;
    if (auto* guide = dynamic_cast<FocusGuide*>(&environment)) {
        if (!guide->isEnabled()) return nullptr;
    } else if (auto* view = dynamic_cast<View*>(&environment)) {
        if (!view->isShown() || !view->isUserInteractionEnabled()) return nullptr;
        auto controller = view->owningViewController();
        // A controller's root view lets the controller decide first. When the controller then
        // names that view, `from` is the controller, so the view answers for itself this time.
        if (controller && controller.get() != from) return resolveIn(system, *controller, view, depth + 1);
        if (system.isFocusable(*view)) return std::static_pointer_cast<View>(view->shared_from_this());
    }
    const auto preferences = environment.preferredFocusEnvironments();
    for (const auto& preferred : preferences) {
        if (!preferred || preferred.get() == &environment) continue;
        if (auto found = resolveIn(system, *preferred, &environment, depth + 1)) return found;
    }
    // Preferences that lead nowhere fall back to the environment's own content, as the defaults would.
    auto tried = [&](const FocusEnvironment* e) {
        // Content already searched as a preference is not searched a second time.
        for (const auto& p : preferences)
            if (p.get() == e) return true;
        return false;
    };
    if (auto* controller = dynamic_cast<ViewController*>(&environment)) {
        View* view = controller->viewIfLoaded();
        if (view && !tried(view)) return resolveIn(system, *view, controller, depth + 1);
    } else if (auto* view = dynamic_cast<View*>(&environment)) {
        // Children are tried in subview order, and the first one that leads to a focusable view
        // wins.
        for (const auto& child : view->subviews())
            if (!tried(child.get()))
                if (auto found = resolveIn(system, *child, view, depth + 1)) return found;
    }
    return nullptr;
}
}  // namespace

std::shared_ptr<View> FocusSystem::resolve(FocusEnvironment& environment) const {
    return resolveIn(*this, environment, nullptr, 0);
}

// Leaf first, in shared ownership. A null view gives an empty chain, which lets updateFocus treat
// gaining or losing focus like any other change.
std::vector<std::shared_ptr<FocusEnvironment>> FocusSystem::chain(const std::shared_ptr<View>& view) {
    std::vector<std::shared_ptr<FocusEnvironment>> out;
    for (View* v = view.get(); v; v = v->superviewRaw()) {
        out.push_back(std::static_pointer_cast<View>(v->shared_from_this()));
        if (auto controller = v->owningViewController()) out.push_back(controller);
    }
    return out;
}

bool FocusSystem::updateFocus(const std::shared_ptr<View>& next, FocusHeading heading, bool forced) {
    detail::requireMainThread("ui::FocusSystem::updateFocus");
    // A callback that asks for another update while this one is under way gets false, and the
    // running update goes on unchanged.
    if (updating_) return false;
    auto previous = focusedView();
    if (next == previous) return true;
    if (next && next->windowRaw() != &window_) return false;
    // A forced update skips this check and the asking below, but the window check above still
    // holds.
    if (next && !forced && !isFocusable(*next)) return false;

    const FocusUpdateContext context{previous, next, heading};
    // Both chains are taken before any callback runs. They own their environments, so a callback
    // that removes a view cannot free one that is still to be told.
    const auto oldChain = chain(previous);
    const auto newChain = chain(next);
    updating_ = true;
    if (!forced) {
        // Ancestors common to both chains are asked once. The first refusal ends the update before
        // any focus state has changed.
        std::unordered_set<const FocusEnvironment*> asked;
        for (const auto* list : {&oldChain, &newChain})
            for (const auto& env : *list)
                if (asked.insert(env.get()).second && !env->shouldUpdateFocus(context)) {
                    ++refused_;
                    updating_ = false;
                    return false;
                }
    }

    focused_ = next;
    // The raw pointer must change together with the weak one, which guards it: focusedRaw() hands
    // it out only while the view is alive.
    focusedRaw_ = next.get();
    if (previous) previous->focusStateChanged(false);
    if (next) next->focusStateChanged(true);

    // The two sets split the chains for the notification order. Going from a, row1, list, window
    // to b, row2, list, window tells a, row1, b, row2, list, window.
    std::unordered_set<const FocusEnvironment*> inNew;
    for (const auto& env : newChain) inNew.insert(env.get());
    std::unordered_set<const FocusEnvironment*> inOld;
    for (const auto& env : oldChain) inOld.insert(env.get());
    FocusAnimationCoordinator coordinator;
    for (const auto& env : oldChain)
        if (!inNew.count(env.get())) env->didUpdateFocus(context, coordinator);
    for (const auto& env : newChain)
        if (!inOld.count(env.get())) env->didUpdateFocus(context, coordinator);
    for (const auto& env : oldChain)
        if (inNew.count(env.get())) env->didUpdateFocus(context, coordinator);
    // Cleared before scrolling and animations, so an update they ask for is not turned away as
    // nested.
    updating_ = false;
    if (next) scrollToShow(*next);

    for (auto& entry : coordinator.entries()) {
        const char* kind = entry.kind == FocusAnimationCoordinator::Kind::focusing     ? "focusing"
                           : entry.kind == FocusAnimationCoordinator::Kind::unfocusing ? "unfocusing"
                                                                                       : "focus";
        detail::runCoordinatedFocusAnimation(kind, entry.animations);
        if (entry.completion) dispatch::Queue::main().async(std::move(entry.completion));
    }
    return true;
}

void FocusSystem::scrollToShow(View& focused) {
    // Innermost first: each scroll view shows the focused view whole, as far as its range allows.
    for (View* v = focused.superviewRaw(); v; v = v->superviewRaw())
        if (auto* scroll = dynamic_cast<ScrollView*>(v))
            scroll->scrollToShowFocused(focused.convert(focused.bounds(), scroll));
}

// Lists focusable views and usable guides with window frames, in tree order. It also descends into
// views that can be focused themselves. Whether a view is really focusable is left to
// bestCandidate, which needs that answer for few of them.
void FocusSystem::collectCandidates(View& view, Point origin, std::vector<Candidate>& out, bool) const {
    // `origin`: where `view`'s superview's coordinate space starts, in window coordinates.
    if (!visibleAndInteractive(view)) return;
    const Rect f = view.frame();
    const Rect frame{{f.origin.x + origin.x, f.origin.y + origin.y}, f.size};
    if (view.canBecomeFocused())
        out.push_back({frame, std::static_pointer_cast<View>(view.shared_from_this()), nullptr, out.size()});
    // Subtracting the bounds origin accounts for scrolling: a view at window y 100 scrolled by 40
    // gives 60, so a child at y 50 lies at 110.
    const Point inner{frame.origin.x - view.bounds().origin.x, frame.origin.y - view.bounds().origin.y};
    for (const auto& guide : view.layoutGuides()) {
        auto focusGuide = std::dynamic_pointer_cast<FocusGuide>(guide);
        // A guide without preferences could not resolve to a view, so leaving it out loses
        // nothing.
        if (!focusGuide || !focusGuide->isEnabled() || focusGuide->preferredFocusEnvironments().empty()) continue;
        const Rect g = focusGuide->layoutFrame();
        out.push_back({{{g.origin.x + inner.x, g.origin.y + inner.y}, g.size}, nullptr, focusGuide, out.size()});
    }
    for (const auto& child : view.subviews()) collectCandidates(*child, inner, out, false);
}

// Moving right from x 0 to 100, y 0 to 50, a frame at x 120, y 40 to 90 has gap 20, overlaps, and
// lies |65 - 25| = 40 across.
std::optional<FocusSystem::Score> FocusSystem::score(Rect from, Rect r, FocusHeading heading) {
    Score out{};
    bool beyond = false;
    switch (heading) {
        case FocusHeading::right:
            beyond = r.minX() >= from.maxX() - kEpsilon;
            out.gap = r.minX() - from.maxX();
            break;
        case FocusHeading::left:
            beyond = r.maxX() <= from.minX() + kEpsilon;
            out.gap = from.minX() - r.maxX();
            break;
        case FocusHeading::down:
            beyond = r.minY() >= from.maxY() - kEpsilon;
            out.gap = r.minY() - from.maxY();
            break;
        case FocusHeading::up:
            beyond = r.maxY() <= from.minY() + kEpsilon;
            out.gap = from.minY() - r.maxY();
            break;
        default:
            // Headings without a direction give no score, so a search with one of them finds
            // nothing.
            return std::nullopt;
    }
    if (!beyond) return std::nullopt;
    if (heading == FocusHeading::left || heading == FocusHeading::right) {
        // The comparisons are strict: frames that merely share an edge do not overlap.
        out.overlaps = r.minY() < from.maxY() && from.minY() < r.maxY();
        out.across = std::abs(r.midY() - from.midY());
    } else {
        out.overlaps = r.minX() < from.maxX() && from.minX() < r.maxX();
        out.across = std::abs(r.midX() - from.midX());
    }
    return out;
}

bool FocusSystem::Score::operator<(const Score& o) const {
    // Overlap outranks distance: an overlapping frame 500 away beats one 10 away that does not
    // overlap.
    if (overlaps != o.overlaps) return overlaps;
    if (gap != o.gap) return gap < o.gap;
    return across < o.across;
}

std::shared_ptr<View> FocusSystem::bestCandidate(View& scope, Rect from, FocusHeading heading,
                                                 const std::shared_ptr<View>& previous) const {
    std::vector<Candidate> all;
    Point origin{};
    // Frames are relative to the superview, so the walk starts from its origin in the window. A
    // scope without a superview starts at zero.
    if (View* sv = scope.superviewRaw()) origin = sv->convert(Point{0, 0}, nullptr);
    collectCandidates(scope, origin, all, false);

    struct Scored {
        Score score;
        std::size_t order;
        const Candidate* candidate;
    };
    std::vector<Scored> scored;
    // The scored entries point into `all`, which must not grow or move from here on.
    for (const auto& c : all) {
        if (c.view && c.view == previous) continue;
        if (auto s = score(from, c.frame, heading)) scored.push_back({*s, c.order, &c});
    }
    std::sort(scored.begin(), scored.end(), [](const Scored& a, const Scored& b) {
        if (a.score < b.score) return true;
        if (b.score < a.score) return false;
        // std::sort does not keep equal elements in order, so the tree order is compared
        // explicitly.
        return a.order < b.order;
    });
    for (const auto& s : scored) {
        std::shared_ptr<View> target = s.candidate->view;
        const auto owner = s.candidate->guide ? s.candidate->guide->owningView() : nullptr;
        // A guide has no view of its own, so the view owning it decides whether it lies in settled
        // content.
        if (const View* at = target ? target.get() : owner.get(); at && settledElsewhere(*at)) continue;
        if (target && !isFocusable(*target)) continue;  // checked in ranked order: most candidates never are
        if (s.candidate->guide) target = resolve(*s.candidate->guide);
        if (!target || target == previous) continue;
        bool refused = false;
        // Asks the views that focus would newly enter, from the target up to the first ancestor
        // that also holds the previous view. One refusal drops this candidate, and the next in
        // rank is tried.
        for (View* v = target.get(); v && !refused; v = v->superviewRaw()) {
            if (previous && previous->isDescendant(*v)) break;
            refused = !v->acceptsFocusArriving(heading);
        }
        if (refused) continue;
        for (View* v = target.get(); v; v = v->superviewRaw()) {
            if (previous && previous->isDescendant(*v)) break;  // the move stays inside this ancestor
            // The innermost redirect wins and outer ones are not asked. Its answer is not checked
            // here; updateFocus does that before moving focus.
            if (auto redirected = v->redirectFocus(target, previous.get())) {
                target = redirected;
                break;
            }
        }
        // A redirect back to the previous view ends the search with no move, rather than falling
        // to the next candidate.
        if (target == previous) return nullptr;
        return target;
    }
    return nullptr;
}

bool FocusSystem::moveFocus(FocusHeading heading) {
    detail::requireMainThread("ui::FocusSystem::moveFocus");
    // Pending changes are settled first, so that the move starts from a focused view that is up to
    // date.
    runPending();
    auto previous = focusedView();
    if (!previous) {
        // With nothing focused there is no frame to move from, so the press brings focus to the
        // default target.
        auto target = resetTarget();
        return target && updateFocus(target, heading);
    }
    // Collection views around the focused view answer first, each among all its elements by layout frame. One that
    // finds nothing has settled the move for its other elements: the window's search that follows looks only in
    // the element holding focus and outside (Right at the end of a rail does not jump to a card of another rail).
    // A view around it that keeps the focus inside (an open menu) bounds the move: nothing outside it answers or is
    // found.
    std::vector<SettledCollection> settled;
    View* holder = nullptr;
    // `child` trails `v` by one level, so at a collection view it is the direct subview that holds
    // the focused view.
    const View* child = previous.get();
    for (View* v = previous->superviewRaw(); v && !holder; child = v, v = v->superviewRaw()) {
        // The first answer is final: if updateFocus refuses it, no other view is tried.
        if (auto inside = v->nextFocusedViewInside(heading, *previous)) return updateFocus(inside, heading);
        if (dynamic_cast<const CollectionView*>(v)) settled.push_back({v, child});
        if (v->keepsFocusInside()) holder = v;
    }
    std::shared_ptr<View> target;
    {
        const SettledScope scope(settled);
        target = bestCandidate(holder ? *holder : *focusScope(), previous->frameInWindow(), heading, previous);
    }
    return target && updateFocus(target, heading);
}

void FocusSystem::requestUpdate(FocusEnvironment& environment) {
    // The request list holds weak references, so asking for focus does not keep an environment
    // alive; runPending skips those that are gone.
    requests_.push_back(environment.focusEnvironment());
    window_.markLayoutPending();
}

void FocusSystem::viewLeft(const View& subtreeRoot) {
    if (const View* focused = focusedRaw()) {
        // The window test also catches a focused view that is already detached. Only flags are set
        // here; runPending picks the new target.
        if (focused->isDescendant(subtreeRoot) || focused->windowRaw() != &window_) {
            resetPending_ = true;
            focusedLeft_ = true;
        }
    }
}

std::shared_ptr<View> FocusSystem::resetTarget() const {
    if (auto front = window_.frontMostViewController()) return resolve(*front);
    return resolve(window_);
}

// A validation turns into a reset when the focused view is no longer usable, and a reset makes the
// queued requests pointless. Requests count only when no reset is due.
void FocusSystem::runPending() {
    if (updating_) return;
    auto focused = focusedView();
    const bool focusedUsable = focused && isFocusable(*focused);
    if (validatePending_ && !focusedUsable) resetPending_ = true;
    validatePending_ = false;
    if (resetPending_) {
        // Cleared before any outside code runs, so a reset asked for during this pass stays
        // pending for the next one.
        resetPending_ = false;
        requests_.clear();
        // Taken out before the call, so a restore function serves one reset only.
        const auto restoring = std::exchange(restore_, nullptr);
        auto restore = restoring ? restoring() : nullptr;
        auto target = restore && isFocusable(*restore) ? restore : resetTarget();
        if (target && target == focused && std::exchange(focusedLeft_, false)) {
            // The focused view left the window and is back, showing something else (a cell a reload reused): it
            // takes focus afresh, as a new view would, and is scrolled into view.
            focused_.reset();
            focusedRaw_ = nullptr;
            // Told by hand, because updateFocus now sees no previous view. Had the old one stayed,
            // it would return early on finding next equal to it.
            focused->focusStateChanged(false);
            updateFocus(target, FocusHeading::none, true);
        } else if (target != focused) {
            // When the old view is unusable the update is forced, so no environment can hold focus
            // there. A null target then clears the focus.
            updateFocus(target, FocusHeading::none, !focusedUsable);
        }
        focusedLeft_ = false;
        return;
    }
    // Taken out first, so requests made by callbacks during the loop wait for the next pass.
    auto requests = std::move(requests_);
    requests_.clear();
    for (const auto& weak : requests) {
        auto env = weak.lock();
        if (!env) continue;
        // Read again for each request, since an earlier one may have moved focus.
        focused = focusedView();
        bool contains = !focused;
        if (focused)
            for (const auto& e : chain(focused))
                if (e.get() == env.get()) contains = true;
        // An environment may steer focus only if the focused view is inside it or nothing is
        // focused.
        if (!contains) continue;
        auto target = resolve(*env);
        // Not forced, so it can be refused. Without a target, focus stays where it is.
        if (target && target != focused) updateFocus(target);
    }
}

}  // namespace ui
