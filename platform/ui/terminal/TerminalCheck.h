#pragma once
// The terminal check: what a viewer would find wrong in the terminal's frame of a screen (TerminalFrame.h), as the
// layout check (ui/toolkit/LayoutCheck.h) finds what is wrong in its picture. The crawl runs it at every step, at
// 80×24 and 120×40.
//
// It finds: the focused item's whole reading missing from the frame (a card cut like its neighbours); a blank row
// while the frame counts something hidden ("… 2 more below" over empty rows); lines left out with nothing counting
// them (a hero scrolled away with nothing saying it is above); a form said only to a listener on the screen ("g for
// general"); headings of one level at different indents; a row of cards that does not read as its cards (a title
// holding " | " read as two cards).
#include <string>
#include <vector>

#include "ui/terminal/TerminalFrame.h"

namespace ui {

struct TerminalFinding {
    /// The fault and what it concerns, in a line.
    std::string message;
    /// Rows blank while the screen counts items it has made no cells for (every line the drawing was given is on the
    /// screen): the screen's to mend by making them ahead, not the drawing's.
    bool screen = false;
};

/// What the check finds in `frame` (the rows `terminalFrame` drew for `lines` at `size`, the last `statusRows` of
/// them the status lines).
std::vector<TerminalFinding> terminalFindings(const std::vector<DescribedLine>& lines, TerminalSize size,
                                              const std::vector<std::string>& frame, int statusRows);

/// The frame of `lines` at `size` (with a status line) checked.
std::vector<TerminalFinding> terminalFindings(const std::vector<DescribedLine>& lines, TerminalSize size);

}  // namespace ui
