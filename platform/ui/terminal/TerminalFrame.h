#pragma once
// The terminal's drawing of the screen: the viewer's lines of the window (`describeForViewer`) fitted to the
// terminal's rows and columns, for the interactive terminal host. Scripts and tests read `describe`, which this
// leaves alone.
//
// A draw shows the front-most controller (the last one presented over everything else, or the window's root) in
// the viewer's words, without the `@Controller` lines. When that is longer than the rows, it shows a window of
// lines that keeps the focused line in view (with nothing focused, the line in the largest type), preceded by the
// headings of its parents (the lines it is nested in: a rail's heading, a page's title), with "… N more above" and
// "… N more below" counting the lines left out (FitLines.h). Lines wider than the terminal are cut with a "…", except
// the ones that wrap (an alert's message), and a row of cards stays one line (ViewerRows.h, CardRow.h). The status
// lines close the frame at the bottom; `?` lays the key map over it.
#include <string>
#include <vector>

// (What draws beside the frame, the host's status and the picture's, cuts its rows to the columns as the frame does.)
#include "ui/terminal/ColumnText.h"
#include "ui/terminal/ViewerLines.h"

namespace ui {

struct TerminalSize {
    int rows = 24;
    int columns = 80;
    friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

/// The front-most controller's lines: from the last `@Controller` line at the window's top level to the end (a
/// keyboard that is up included), one level less deep; the lines under the window when no controller is shown. The
/// viewer's lines end with the front-most screen's (`firstScreenLeft(window, ScreenCover::none)`,
/// ui/toolkit/ShownViews.h).
std::vector<DescribedLine> frontMostLines(const std::vector<DescribedLine>& lines);

/// The key map `?` shows.
const std::vector<std::string>& terminalKeyMap();

/// One whole frame: exactly `size.rows` rows (blank ones included), none wider than `size.columns`: the fitted
/// front-most lines (as `viewerRows` gives them), then the status lines at the bottom; with `keyMap`, the key
/// map in a box over it.
std::vector<std::string> terminalFrame(const std::vector<DescribedLine>& lines, TerminalSize size,
                                       const std::vector<std::string>& status, bool keyMap);

/// The escape sequences that draw `rows` from the top-left corner over what was there (each row cleared first),
/// the last `statusRows` in reverse video, as one synchronized update; the cursor stays on the last row.
std::string renderFrame(const std::vector<std::string>& rows, int statusRows);

}  // namespace ui
