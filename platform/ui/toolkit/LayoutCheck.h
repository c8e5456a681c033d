#pragma once
// The layout check of the test seams: what a window's layout gets visibly wrong, which the text of `describe`
// does not show. For the visible views of a window (not hidden, not transparent, with their subtrees) it lists:
//
//   - every required constraint that does not hold once laid out: one the solver rejected as conflicting, or an
//     inequality it could not meet (a constraint of a view or of one of its layout guides);
//   - every label or text view with text that is laid out with no width or no height (the text cannot show);
//   - every label whose text, laid out in its bounds as the platform draws it (its lines, those its height holds,
//     the line-break mode and alignment of its paragraph style over the label's own), is cut where the view was
//     sized to fit it: it wraps or is truncated though its width holds its widest line but for less than a point
//     (a label sized to its own text; no design cuts a text by a fraction of a point), or it wraps to more lines
//     than its height holds (the lines beyond are dropped). A label that shrinks its text, and a text view (which
//     scrolls), are left alone; a label that scrolls its text while focused is checked as it is drawn unfocused;
//   - every label drawn narrower than its text, as the label itself measures it (`Label::textSize`): one line that
//     neither truncates nor wraps in a frame narrower than the text, or a label that shrinks its text below its
//     minimum scale to fit;
//   - every label whose text is cut without an ellipsis (lines dropped, or a line wider than the label, under a
//     line-break mode that draws none): a viewer cannot tell that the text goes on;
//   - every label that breaks a line inside a word that would fit on a line of its own: in the label's width, or in
//     the room its container gives it from the label's left edge (a label the layout left narrower than a word);
//   - every label whose drawn lines cross those of a label drawn before it (text over text), unless it lies on a
//     backdrop of its own that hides the other (an opaque background or a blur of an ancestor the other is not
//     inside: a screen presented over another, a platter, one of the platform's panels, ShownViews.h);
//   - every image view whose image is drawn distorted: stretched to fill bounds of another aspect (more than 5 %
//     off its own) where the content mode fills them; a fill or gradient a pixel or two thin, stretched along that
//     thin direction, is drawn as made;
//   - every view that lies wholly outside its window (`describe` leaves those out). A view inside a scroll view
//     counts as outside only when it lies outside what scrolling can bring into sight. A view parked outside on
//     purpose says so with `setIntentionallyOffScreen(view, true)` (OffScreen.h), which covers what it holds;
//   - every view with content of its own (a text, an image) whose shown part crosses an edge of the window: the
//     part a scroll view or a clipping view above it lets show (what is scrolled out of sight is not shown), the
//     outermost such view of a subtree;
//   - the focused view, when it is not wholly on screen: inside the window and inside what the scroll views
//     above it show.
//
// The app's scripts and journeys run it at each `describe`, `expect` and `expect-not` (ScriptRunner), the crawl at
// each step, the UI test harness at each `describe`: a finding fails them, naming the view by its path in the window.
#include <string>
#include <vector>

namespace ui {

class View;
class Window;

struct LayoutFinding {
    enum class Kind {
        rejectedConstraint,
        emptyText,
        textCut,
        textSqueezed,
        textDropped,
        wordBroken,
        textOverText,
        distortedImage,
        offScreen,
        partlyOffScreen,
        focusOffScreen
    };
    Kind kind;
    /// The view's path from the window: "Window/@HomeViewController:View/CollectionView/Cell[0,2]/Label#title".
    std::string path;
    /// One line: what is wrong, the numbers, the path.
    std::string message;
};

/// The findings of `window` as it is laid out now (pending layout is not run), in tree order, text over text last.
std::vector<LayoutFinding> layoutFindings(const Window& window);

/// The findings as text, one a line.
std::string formatLayoutFindings(const std::vector<LayoutFinding>& findings);

/// The path of `view` in its window, as findings name it.
std::string layoutPath(const View& view);

}  // namespace ui
