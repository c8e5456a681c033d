#pragma once
// One line of the window as a viewer reads it (ViewerLines.h makes them): its kind and parts, from which the
// terminal's drawing lays it out, and its words, which scripts and tests read.
#include <string>
#include <utility>
#include <vector>

#include "ui/terminal/TerminalMarks.h"

namespace ui {

/// What a described line is: the drawing lays it out by this, never by its words.
enum class LineKind {
    text,        // words (a label, a focused view's state); `parts` hold its own lines when it has line breaks
    heading,     // a text that heads what follows it (`level`: 0 for the outermost heading over it)
    cards,       // a row of cards the arrows walk (`parts`: each card; `hiddenBefore`/`hiddenAfter`: past its ends)
    controls,    // a row of sibling controls (`parts`: each control's title and marks)
    count,       // how many items are not shown (`hidden`, `where`)
    controller,  // a controller's line for the host (`text` is "@Type"), never drawn
};

/// One card of a row, or one control of a row of controls, or one of a text's own lines.
struct LinePart {
    /// A card's whole reading (its phrases joined by " · "); a control's title; a line of a text.
    std::string text;
    /// A card's first phrase when it has more (its show's name, which the next card of the show may leave out).
    std::string lead;
    /// What follows a control's title: " (selected)", " (disabled)".
    std::string marks;
    bool focused = false;
    friend bool operator==(const LinePart&, const LinePart&) = default;
};

/// One line of the screen as a viewer reads it (the terminal's drawing): its depth, its kind and parts, and its words.
struct DescribedLine {
    DescribedLine() = default;
    DescribedLine(int depth, std::string text, bool focused = false)
        : depth(depth), text(std::move(text)), focused(focused) {}

    int depth = 0;
    /// The line in words, as scripts and tests read it: "* " before a focused text, a row of cards as
    /// "A | *B | … 6 more to the right", a row of controls as "[Home] *[Search]". The drawing reads the parts instead.
    std::string text;
    /// The focused view's line (or the row holding it).
    bool focused = false;
    LineKind kind = LineKind::text;
    /// A heading's level: 0 for one no other heading is over, one more for each heading over it.
    int level = 0;
    std::vector<LinePart> parts;
    /// A row of cards: the cards past its left and right ends.
    int hiddenBefore = 0;
    int hiddenAfter = 0;
    /// A count line: how many items it stands for, and where they are.
    int hidden = 0;
    HiddenWhere where = HiddenWhere::unknown;
    /// Its words are what is spoken for it (a picture's label), not words on the screen.
    bool spoken = false;
    /// The size of its text's type in points (0 when unknown): with nothing focused, the drawing keeps the largest
    /// in view (a code to type, a headline).
    double textSize = 0;
    /// Drawn over as many rows as it needs, broken at spaces (an alert's message), instead of cut at the width.
    bool wraps = false;
    /// What the terminal's status line says while this line's screen is in front (a player's state).
    std::string status;
    /// Read from the bar a container controller shows beside its tab's page (the tab bar), not from the page.
    bool besidePage = false;

    /// A count line of `hidden` items.
    static DescribedLine countOf(int depth, int hidden, HiddenWhere where);
    /// A controller's line ("@Type").
    static DescribedLine controllerLine(int depth, std::string typeName);
    /// A row of cards or controls (`kind`) of `parts`, its words made from them.
    static DescribedLine row(int depth, LineKind kind, std::vector<LinePart> parts, int hiddenBefore = 0,
                             int hiddenAfter = 0);

    friend bool operator==(const DescribedLine&, const DescribedLine&) = default;
};

}  // namespace ui
