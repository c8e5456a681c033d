#pragma once
// The focus engine of one window.
//
// Focusable: the view can become focused, is visible up the chain (`View::isShown`), interaction-enabled
// up the chain, in the window and inside the front-most presented controller. Resolution goes depth-first through
// preferred environments until a focusable view (enabled focus guides through their own preferences).
//
// An update from A to B: (1) every environment on both chains is asked `shouldUpdateFocus`, any false refuses;
// (2) focus moves (control states follow), then `didUpdateFocus` goes to every environment on both chains once:
// the old chain from the leaf up to the common ancestor, the new chain likewise, then the common ancestors inside
// out; (3) only then the coordinated animations run in the order added (recorded, 0.3 s), their completions in the
// next turn. Focus-driven scrolling runs between (2) and (3): every scroll view around the newly focused view
// scrolls by the smallest change that shows it whole (its delegate may replace the target).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/graphics/Geometry.h"
#include "ui/toolkit/FocusEnvironment.h"

namespace ui {

class View;
class Window;
class FocusGuide;

class FocusSystem {
public:
    explicit FocusSystem(Window& window) : window_(window) {}

    std::shared_ptr<View> focusedView() const { return focused_.lock(); }
    const View* focusedRaw() const { return focused_.expired() ? nullptr : focusedRaw_; }

    /// A full update to `next` (asking every environment unless `forced`); true when focus is on `next` after it.
    bool updateFocus(const std::shared_ptr<View>& next, FocusHeading heading = FocusHeading::none, bool forced = false);
    /// A directional move from the focused view; true when focus moved. A view around it that keeps the focus
    /// inside (`View::keepsFocusInside`: an open menu) bounds the move: past its last entry, nothing moves.
    bool moveFocus(FocusHeading heading);

    /// Whether `view` can take focus now.
    bool isFocusable(const View& view) const;
    /// The first focusable view through `environment`'s preferences (itself first when it is a focusable view).
    std::shared_ptr<View> resolve(FocusEnvironment& environment) const;

    /// `setNeedsFocusUpdate` of an environment: handled at the end of the turn.
    void requestUpdate(FocusEnvironment& environment);
    /// After a root change, presentation, dismissal, push, pop or tab switch: focus goes to the front-most
    /// controller's preferred focus at the end of the turn.
    void setNeedsReset() {
        resetPending_ = true;
        restore_ = nullptr;
    }
    /// After a dismissal or pop that uncovers a controller restoring its focus: at the end of the turn (after the
    /// layout pass) focus goes back to the view `restore` answers when it can still take focus, else to the
    /// front-most controller's preferred focus.
    void setNeedsReset(std::function<std::shared_ptr<View>()> restore) {
        resetPending_ = true;
        restore_ = std::move(restore);
    }
    /// Something changed that may make the focused view unfocusable (hidden, disabled...).
    void setNeedsValidation() { validatePending_ = true; }
    /// A subtree left the window.
    void viewLeft(const View& subtreeRoot);
    /// Runs the pending update now (end of turn, `updateFocusIfNeeded`).
    void runPending();
    bool hasPending() const { return resetPending_ || validatePending_ || !requests_.empty(); }

    /// The environments of a view's chain, from the view up to the window (each controller after its root view).
    static std::vector<std::shared_ptr<FocusEnvironment>> chain(const std::shared_ptr<View>& view);

    /// How a candidate frame ranks for a directional move from `from` (window coordinates): those overlapping the
    /// focused frame on the other axis first, then the smallest gap along the heading, then the smallest centre
    /// distance across it. Absent when the candidate does not lie entirely beyond the edge in the heading.
    struct Score {
        bool overlaps = false;
        double gap = 0;
        double across = 0;
        bool operator<(const Score& other) const;
    };
    static std::optional<Score> score(Rect from, Rect candidate, FocusHeading heading);
    /// The best focusable view (or enabled focus guide's resolution) in `scope`'s subtree for a move from `from`
    /// (window coordinates), ties in tree order, after the redirects of the views around it that `previous` is not
    /// inside; null when there is none.
    std::shared_ptr<View> bestCandidate(View& scope, Rect from, FocusHeading heading,
                                        const std::shared_ptr<View>& previous) const;

    /// Focus-driven scrolling: every scroll view around `focused` scrolls to show it whole.
    static void scrollToShow(View& focused);

    /// Updates refused so far (by which environment's type), for tests.
    int refusedCount() const { return refused_; }

private:
    struct Candidate {
        Rect frame;
        std::shared_ptr<View> view;
        std::shared_ptr<FocusGuide> guide;
        std::size_t order;
    };
    View* focusScope() const;
    void collectCandidates(View& view, Point origin, std::vector<Candidate>& out, bool hiddenScope) const;
    std::shared_ptr<View> resetTarget() const;

    Window& window_;
    std::weak_ptr<View> focused_;
    const View* focusedRaw_ = nullptr;
    bool resetPending_ = false;
    std::function<std::shared_ptr<View>()> restore_;
    bool validatePending_ = false;
    // The focused view left the window since the last pass (it may be back: a cell a reload reused).
    bool focusedLeft_ = false;
    bool updating_ = false;
    int refused_ = 0;
    std::vector<std::weak_ptr<FocusEnvironment>> requests_;
};

}  // namespace ui
