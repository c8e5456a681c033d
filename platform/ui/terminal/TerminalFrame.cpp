#include "ui/terminal/TerminalFrame.h"

#include <algorithm>

#include "foundation/Text.h"
#include "ui/terminal/FitLines.h"
#include "ui/terminal/ViewerRows.h"

namespace ui {

using foundation::text::codePointCount;

std::vector<DescribedLine> frontMostLines(const std::vector<DescribedLine>& lines) {
    std::size_t from = 0;
    while (from < lines.size() && lines[from].depth < 1) ++from;  // the window's own line
    for (std::size_t i = lines.size(); i-- > from;) {
        if (lines[i].depth == 1 && lines[i].kind == LineKind::controller) {
            from = i;
            break;
        }
    }
    std::vector<DescribedLine> front;
    front.reserve(lines.size() - from);
    for (std::size_t i = from; i < lines.size(); ++i) {
        if (lines[i].depth < 1) continue;
        front.push_back(lines[i]);
        front.back().depth -= 1;
    }
    return front;
}

const std::vector<std::string>& terminalKeyMap() {
    static const std::vector<std::string> keys = {
        "Keys",
        "",
        "  Arrows           the remote's arrows",
        "  Enter            select",
        "  Backspace, Esc   menu (back)",
        "  Space            play/pause",
        "  p                the picture of the screen, or its text again",
        "  s                save the screen's picture (<data dir>/screens/NNNN.png)",
        "  q, Ctrl-C        quit",
        "  ?                this key map (any key closes it)",
        "",
        "While the on-screen keyboard is up with focus on its field, printable",
        "keys type into it:",
        "Enter is its return key, Backspace deletes, Esc ends editing.",
    };
    return keys;
}

std::vector<std::string> terminalFrame(const std::vector<DescribedLine>& lines, TerminalSize size,
                                       const std::vector<std::string>& status, bool keyMap) {
    const int rows = std::max(0, size.rows);
    // The status lines go first when the terminal is too small for them and a line of the screen.
    const int statusRows = std::min(static_cast<int>(status.size()), std::max(0, rows - 1));
    const int contentRows = rows - statusRows;

    std::vector<DescribedLine> front = frontMostLines(lines);
    std::vector<std::string> frame;
    // With the focus in the tab bar beside the page, the page shows from its top (as the TV shows it then: no line of
    // it kept in view, not even one in the largest type, so that it moves down only where a row would be left blank)
    // and the bar after it; a bar that would take more than half the rows is read with the page as one.
    const bool focusBesidePage =
        std::any_of(front.begin(), front.end(), [](const auto& line) { return line.focused && line.besidePage; });
    std::vector<DescribedLine> page;
    std::vector<DescribedLine> bar;
    for (const auto& line : front) {
        if (focusBesidePage && line.besidePage) {
            bar.push_back(line);
        } else {
            page.push_back(line);
            if (focusBesidePage) page.back().textSize = 0;
        }
    }
    const std::vector<DescribedLine> barRows = viewerRows(bar, size.columns);
    if (!barRows.empty() && barRows.size() * 2 <= static_cast<std::size_t>(contentRows)) {
        frame = fitLines(viewerRows(page, size.columns), contentRows - static_cast<int>(barRows.size()));
        for (const auto& row : barRows) frame.push_back(indented(row));
    } else {
        frame = fitLines(viewerRows(front, size.columns), contentRows);
    }
    frame.resize(static_cast<std::size_t>(contentRows));
    for (int i = 0; i < statusRows; ++i)
        frame.push_back(status[status.size() - static_cast<std::size_t>(statusRows) + static_cast<std::size_t>(i)]);

    if (keyMap) {
        // A box over the screen from its second row, as wide as the longest line allows.
        const auto& keys = terminalKeyMap();
        std::size_t inner = 0;
        for (const auto& k : keys) inner = std::max(inner, codePointCount(k));
        inner = std::min(inner, static_cast<std::size_t>(std::max(0, size.columns - 6)));
        auto bar = [&](const char* left, const char* right) {
            std::string s = "  ";
            s += left;
            for (std::size_t i = 0; i < inner + 2; ++i) s += "\u2500";
            return s + right;
        };
        std::vector<std::string> box;
        box.push_back(bar("\u250c", "\u2510"));
        for (const auto& k : keys) {
            const std::string cut = cutToColumns(k, static_cast<int>(inner));
            box.push_back("  \u2502 " + cut + std::string(inner - codePointCount(cut), ' ') + " \u2502");
        }
        box.push_back(bar("\u2514", "\u2518"));
        for (std::size_t i = 0; i < box.size() && 1 + i < static_cast<std::size_t>(contentRows); ++i)
            frame[1 + i] = box[i];
    }
    for (auto& row : frame) row = cutToColumns(row, size.columns);
    return frame;
}

std::string renderFrame(const std::vector<std::string>& rows, int statusRows) {
    std::string out = "\x1b[?2026h\x1b[H";
    const std::size_t statusFrom =
        rows.size() - std::min(rows.size(), static_cast<std::size_t>(std::max(0, statusRows)));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        out += "\x1b[K";
        if (i >= statusFrom) out += "\x1b[7m";
        out += rows[i];
        if (i >= statusFrom) out += "\x1b[0m";
        if (i + 1 < rows.size()) out += "\r\n";
    }
    out += "\x1b[?2026l";
    return out;
}

}  // namespace ui
