// describeForViewer: the window as a viewer reads it. The walk of the shown views (ViewerWalk.h) makes a tree of what
// it shows, with each card's reading (CardReading.h); the flattening (FlatLines.h) makes it lines.
#include "ui/terminal/ViewerLines.h"

#include <algorithm>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "ui/terminal/FlatLines.h"
#include "ui/terminal/ViewerWalk.h"
#include "ui/terminal/ViewerWords.h"
#include "ui/toolkit/FocusEngine.h"
#include "ui/toolkit/Keyboard.h"
#include "ui/toolkit/ShownViews.h"
#include "ui/toolkit/TextField.h"
#include "ui/toolkit/Window.h"

namespace ui {

std::vector<DescribedLine> describeForViewer(const Window& window) {
    using viewer_lines::Node;
    const View* focused = const_cast<Window&>(window).focusSystem().focusedRaw();
    Keyboard& keyboard = Keyboard::shared();
    const std::shared_ptr<TextField> field = keyboard.isVisible() ? keyboard.field() : nullptr;
    const viewer_lines::Walker walker(window, focused, field.get());
    std::vector<Node> nodes;
    // A viewer reads the front-most screen, whatever it leaves drawn under it: the focus is in it. The screens under it
    // are walked too, before it, so that their controllers' lines name every screen shown; the drawing reads from the
    // last screen's line (frontMostLines).
    const auto& screens = window.subviews();
    const std::size_t frontMost = firstScreenLeft(window, ScreenCover::none);
    for (std::size_t i = 0; i < screens.size() && i <= frontMost; ++i)
        walker.walk(*screens[i], {0, 0}, false, viewer_lines::Clip::window, nodes);

    if (keyboard.isVisible()) {
        // Its title (the field's placeholder), the header its screen gives it, then what is typed; focused with the
        // field.
        Node board{Node::Kind::structure};
        std::string title;
        if (field && field->placeholder()) title = viewer_lines::oneLine(*field->placeholder());
        if (auto header = keyboard.inputAccessoryView()) {
            std::vector<Node> parts;
            walker.walk(*header, {0, 0}, true, viewer_lines::Clip::none, parts);
            for (auto& part : parts) board.children.push_back(std::move(part));
        }
        std::vector<viewer_lines::Flat> headerLines;
        std::string none;
        viewer_lines::flatten(board.children, 0, headerLines, none);
        const bool titled = std::any_of(headerLines.begin(), headerLines.end(),
                                        [&](const viewer_lines::Flat& l) { return l.line.text == title; });
        if (!title.empty() && !titled) board.children.insert(board.children.begin(), Node(Node::Kind::text, title));
        Node typed(Node::Kind::text, "Keyboard: " + viewer_lines::oneLine(keyboard.text()) + "_");
        typed.focused = field && focused && (focused == field.get() || focused->isDescendant(*field));
        board.children.push_back(std::move(typed));
        // The keyboard lies over the top of the front-most screen: it reads first there, what shows below it after.
        auto front = std::find_if(nodes.rbegin(), nodes.rend(),
                                  [](const Node& node) { return node.kind == Node::Kind::controller; });
        nodes.insert(front == nodes.rend() ? nodes.begin() : front.base(), std::move(board));
    }

    std::vector<viewer_lines::Flat> flat;
    viewer_lines::Flat windowLine;
    windowLine.line = DescribedLine(0, "Window", focused == &window);
    windowLine.kind = Node::Kind::structure;
    flat.push_back(std::move(windowLine));
    // The screens at the window's top level: each one's `@Controller` line at depth 1 and what it shows under it (as
    // `describe` nests a root view's contents), so that the host finds the front-most one.
    for (const auto& node : nodes) {
        if (node.kind == Node::Kind::controller) {
            viewer_lines::Flat line;
            line.line = DescribedLine::controllerLine(1, node.text);
            line.kind = node.kind;
            flat.push_back(std::move(line));
        } else {
            std::string pending;
            viewer_lines::flatten({&node, 1}, 2, flat, pending);
            if (!pending.empty() && flat.back().line.status.empty()) flat.back().line.status = pending;
        }
    }
    std::vector<DescribedLine> lines = viewer_lines::joinRows(flat);
    // Each heading's level: how many headings it stands under (those above it at a lesser depth, on its screen).
    std::vector<int> over;  // the depths of the headings over the current line
    for (DescribedLine& line : lines) {
        if (line.kind == LineKind::controller) over.clear();
        while (!over.empty() && over.back() >= line.depth) over.pop_back();
        if (line.kind != LineKind::heading) continue;
        line.level = static_cast<int>(over.size());
        over.push_back(line.depth);
    }
    return lines;
}

}  // namespace ui
