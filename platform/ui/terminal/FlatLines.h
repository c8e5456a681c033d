#pragma once
// The flattening of the walk's nodes (ViewerWalk.h) into the viewer's lines: each container's heading over what it
// holds, and sibling controls or a row's cards joined on one line.
#include <span>
#include <string>
#include <vector>

#include "ui/graphics/Geometry.h"
#include "ui/terminal/DescribedLine.h"
#include "ui/terminal/ViewerNode.h"

namespace ui::viewer_lines {

/// A line with what it came from, while the tree is flattened.
struct Flat {
    DescribedLine line;
    Node::Kind kind = Node::Kind::text;
    std::vector<std::string> phrases;
    std::string marks;
    bool joins = false;
    /// An alert's title or message: never a heading.
    bool alertText = false;
    /// From a collection's cell: it heads nothing outside it (a rail's heading whose cards are scrolled away).
    bool inCell = false;
    /// A heading already (of what follows it in the container it came from): the containers around that one leave
    /// it as it is.
    bool heads = false;
    /// A text that holds other views (read after it at its level): it heads nothing.
    bool holds = false;
    Rect frame;
};

/// The lines of `nodes`, at `depth` and deeper, after those in `out`: the first text of a container that holds
/// controls or cards heads them. `pending`: a status whose view left no line (a video surface without focus), for the
/// next line.
void flatten(std::span<const Node> nodes, int depth, std::vector<Flat>& out, std::string& pending);

/// Sibling controls side by side (a tab bar, a page's buttons) share one line: "[Home] *[Search] [Settings]"; so
/// do the cards of a row, a grid's or a rail's: "Harbour Lights | *North Wind | Tiny Engineers", a rail's with the
/// counts of its cards past either end ("… 2 more to the left | A | *B | … 6 more to the right"). A row of controls
/// wraps between its parts; the drawing keeps a row of cards on one line.
std::vector<DescribedLine> joinRows(std::vector<Flat>& flat);

}  // namespace ui::viewer_lines
