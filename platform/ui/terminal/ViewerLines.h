#pragma once
// The window as a viewer reads it: the lines the terminal host draws (TerminalFrame.h) and the crawl reads.
#include <string>
#include <utility>
#include <vector>

namespace ui {

class Window;

/// What a described line is: the drawing lays it out by this, never by its words.
enum class LineKind {
    text,        // words (a label, a focused view's state); `parts` hold its own lines when it has line breaks
    heading,     // a text that heads what follows it (`level`: 0 for the outermost heading over it)
    cards,       // a row of cards the arrows walk (`parts`: each card; `hiddenBefore`/`hiddenAfter`: past its ends)
    controls,    // a row of sibling controls (`parts`: each control's title and marks)
    count,       // how many items are not shown (`hidden`, `where`)
    controller,  // a controller's line for the host (`text` is "@Type"), never drawn
};

/// Where the items a count line counts are.
enum class HiddenWhere { unknown, above, below, left, right };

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

/// A count line's words: "… 12 more below", "… 3 more" when where they are is unknown.
std::string countWords(int hidden, HiddenWhere where);

/// Whether a phrase spoken for a view is said only to a listener: a note in lower case ("g for general", "duration
/// 3 minutes") or a sentence (a description).
bool saidOnlyToListeners(const std::string& phrase);

/// The window as a viewer reads it, for the terminal's drawing (scripts and tests read `describe`): words, not
/// types. A label or text is its text; a control its title in brackets (`[Play]`), a row of sibling controls one
/// line (`[Home] *[Search]`); a cell with nothing focusable inside it (a card) one line of its texts joined by
/// " · " (its title and subtitle); views with nothing to read (empty labels, images, containers) are left
/// out, their contents moving up, unless they carry a spoken label (then it is their text, when nothing inside them
/// shows words; a picture's gives way to the text that follows it, its caption); the first text of a
/// container that holds controls or cards heads them (a rail's heading, a page's title). An alert is its title,
/// its message (wrapped) and a line for each button; the keyboard that is up its title (the field's placeholder),
/// the header its screen gives it, and `Keyboard: <text>_`. A collection view's prepared cells (just past the
/// screen, hidden until they come into view) are read with what its scroll view holds above and below the window.
/// Controllers stay as `@Type` lines for the host (the drawing leaves them out), and the window as the first line,
/// "Window".
std::vector<DescribedLine> describeForViewer(const Window& window);

}  // namespace ui
