#pragma once
// What the walk of the shown views (ViewerWalk.h) makes of the window before it is flattened into lines
// (FlatLines.h).
#include <string>
#include <utility>
#include <vector>

#include "ui/graphics/Geometry.h"
#include "ui/terminal/TerminalMarks.h"

namespace ui::viewer_lines {

/// One thing on the screen before it becomes lines: what it is decides how it reads and whether it stays.
struct Node {
    /// `count`: how many items of a collection are not shown ("… 12 more below"): read as a text, never a heading.
    enum class Kind { structure, controller, text, control, card, count };
    explicit Node(Kind kind = Kind::structure, std::string text = {}) : kind(kind), text(std::move(text)) {}

    Kind kind = Kind::structure;
    std::string text;
    /// A card's phrases (its title, subtitle, badges); a control's title; a text's own lines when it has line breaks.
    std::vector<std::string> phrases;
    /// A count: how many, and where.
    int hidden = 0;
    HiddenWhere where = HiddenWhere::unknown;
    bool focused = false;
    bool wraps = false;
    /// A control that may share a line with its sibling controls (not an alert's buttons).
    bool joins = false;
    /// Its text is its spoken label, or it has none: it gives way to the texts inside it (what the screen shows).
    bool givesWayToWords = false;
    /// Its line's words are its spoken label, not words the screen shows (its line's `spoken`).
    bool spoken = false;
    /// An image read by its spoken label (a logo, an avatar).
    bool picture = false;
    /// A control with no title or spoken label of its own.
    bool untitled = false;
    /// A collection's cell (holding more than a card): one item among its siblings.
    bool cell = false;
    /// Part of a tab bar, beside its tab's page.
    bool besidePage = false;
    /// What follows a control's title: " (selected)", " (disabled)".
    std::string marks;
    double textSize = 0;
    std::string status;
    /// Where it is in the window (a control's, for the rows).
    Rect frame;
    std::vector<Node> children;
};

}  // namespace ui::viewer_lines
