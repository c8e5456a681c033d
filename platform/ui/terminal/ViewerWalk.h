#pragma once
// The walk of the shown views: what a viewer reads of the window, as a tree of nodes (ViewerNode.h) for the
// flattening into lines (FlatLines.h).
#include <optional>
#include <string>
#include <vector>

#include "ui/graphics/Geometry.h"
#include "ui/terminal/ViewerNode.h"

namespace ui {

class AlertController;
class CollectionView;
class View;
class Window;

namespace viewer_lines {

/// What of a view's subtree is left out for lying off the window.
enum class Clip {
    none,    // nothing (inside a cell on the screen: it reads whole)
    sides,   // what lies beside the window (inside a scroll view: what lies above or below is reached by scrolling)
    window,  // what lies off the window
};

/// Walks the shown views of a window into nodes: each view by what it is (a text, a control, a card, a collection
/// with what it holds past the screen counted), left out with all it holds unless it is shown (or a cell made ahead
/// of its display), lies on the window and says something.
class Walker {
public:
    /// `editing`: the field the keyboard that is up edits (drawn with the keyboard, not where it sits).
    Walker(const Window& window, const View* focused, const View* editing)
        : window_(window), focused_(focused), editing_(editing) {}

    /// `origin`: the window position of `view`'s superview's coordinate space.
    void walk(const View& view, Point origin, bool root, Clip clip, std::vector<Node>& into) const;

private:
    static bool isTabBar(const View& view);
    static void markBesidePage(Node& node);
    void walkView(const View& view, Point origin, bool root, Clip clip, std::vector<Node>& into) const;
    /// A picture read by its spoken label gives way to the text that follows it (its caption): an avatar over its
    /// profile's name reads as the name, instead of the avatar's name heading it.
    static void leaveWordsToCaptions(std::vector<Node>& nodes);
    /// Whether `r` lies off the window: beside it or (`Clip::window`) above or below it too.
    bool outside(const Rect& r, Clip clip) const;
    /// Whether a cell holds something focusable other than itself (a rail of cards, even one whose cards are not
    /// made yet, a page's buttons).
    static bool holdsFocusables(const View& view, Point inner);
    /// Counts a collection's items that have no cell on the screen (scrolled past, or not reached yet): a line
    /// before its cells and one after them, in the words of the way it scrolls.
    static void countUnshown(const CollectionView& view, const std::vector<IndexPath>& preparedRead, Node& node);
    /// Whether `frame` covers the window (a player in front, not a preview playing in a corner of a page).
    bool coversWindow(const Rect& frame) const;
    /// `frame`: where `view` is in the window.
    Node nodeFor(const View& view, const Rect& frame) const;
    Node alertNode(const AlertController& alert, const View& view, Point inner) const;
    /// The texts of `nodes` (and of the containers among them) joined left to right, when they are texts alone and
    /// lie on one row. Texts side by side in one view read as one phrase, unless `apart` (the parts of a row laid out
    /// side by side); texts in views of their own (tags in a row, one with an icon the terminal cannot show) are set
    /// apart by " · ".
    static std::optional<std::string> textsOnOneRow(const std::vector<Node>& nodes, bool apart = false);
    /// Whether `view` lays its parts out side by side (a horizontal stack).
    static bool laysOutARow(const View& view);
    static bool showsWords(const std::vector<Node>& nodes);

    const Window& window_;
    const View* focused_;
    const View* editing_;
};

}  // namespace viewer_lines
}  // namespace ui
