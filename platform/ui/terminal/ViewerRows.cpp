#include "ui/terminal/ViewerRows.h"

#include <algorithm>
#include <string>

#include "foundation/Text.h"
#include "ui/terminal/CardRow.h"
#include "ui/terminal/ColumnText.h"

namespace ui {

using foundation::text::codePointCount;

namespace {

/// A control as drawn: its title in brackets and its marks, the focus mark before the focused one.
std::string drawnControl(const LinePart& part, bool inRow) {
    const std::string words = controlWords(part.text, part.marks);
    if (!part.focused) return words;
    return inRow ? focusedInRow(words) : focusedWords(words);
}

/// A row of controls broken between its parts into rows of at most `columns` characters (a part too long for a row
/// is wrapped on its own), with the index of the row that holds the focused one.
std::vector<std::string> controlRows(const DescribedLine& line, int columns, std::size_t& focusedRow) {
    const auto width = static_cast<std::size_t>(std::max(1, columns));
    std::vector<std::string> rows;
    std::string row;
    focusedRow = 0;
    bool focusInRow = false;
    for (const LinePart& part : line.parts) {
        const std::string words = drawnControl(part, true);
        const std::string joined = row.empty() ? words : row + " " + words;
        if (codePointCount(joined) <= width) {
            row = joined;
        } else {
            if (!row.empty()) rows.push_back(std::move(row));
            row.clear();
            if (codePointCount(words) <= width) {
                row = words;
            } else {
                auto wrapped = wrapToColumns(words, columns);
                row = std::move(wrapped.back());
                wrapped.pop_back();
                for (auto& r : wrapped) rows.push_back(std::move(r));
            }
        }
        if (part.focused && !focusInRow) {
            focusedRow = rows.size();
            focusInRow = true;
        }
    }
    if (!row.empty() || rows.empty()) rows.push_back(std::move(row));
    return rows;
}

}  // namespace

std::vector<DescribedLine> viewerRows(const std::vector<DescribedLine>& lines, int columns) {
    std::vector<DescribedLine> rows;
    rows.reserve(lines.size());
    // The shallowest line starts at the left edge.
    int shallowest = -1;
    for (const auto& line : lines)
        if (line.kind != LineKind::controller && (shallowest < 0 || line.depth < shallowest)) shallowest = line.depth;
    const auto add = [&rows](const DescribedLine& line, std::string text, bool focused, int depth) {
        DescribedLine row = line;
        row.text = std::move(text);
        row.wraps = false;
        row.focused = focused;
        row.depth = depth;
        row.parts.clear();
        rows.push_back(std::move(row));
    };
    for (const auto& line : lines) {
        if (line.kind == LineKind::controller) continue;
        const int depth = line.depth - std::max(0, shallowest);
        const int width = columns - 2 * std::max(0, depth);
        switch (line.kind) {
            case LineKind::count:
                add(line, countWords(line.hidden, line.where), false, depth);
                continue;
            case LineKind::controls:
                if (line.parts.size() > 1) {
                    std::size_t focusedRow = 0;
                    const auto parts = controlRows(line, width, focusedRow);
                    for (std::size_t i = 0; i < parts.size(); ++i)
                        add(line, parts[i], line.focused && i == focusedRow, depth);
                    continue;
                }
                if (!line.parts.empty()) {
                    add(line, drawnControl(line.parts.front(), false), line.focused, depth);
                    continue;
                }
                break;
            case LineKind::cards:
                if (line.parts.size() > 1 || line.hiddenBefore > 0 || line.hiddenAfter > 0) {
                    std::string whole;
                    add(line, cardRow(line, width, whole), line.focused, depth);
                    // The focused card read whole under its row (one level in), kept in view with it.
                    if (!whole.empty())
                        for (auto& part : wrapToColumns(whole, width - 2)) add(line, std::move(part), true, depth + 1);
                    continue;
                }
                if (!line.parts.empty()) {
                    // A card alone: read whole when focused, else cut at the width.
                    const std::string words =
                        line.focused ? focusedWords(line.parts.front().text) : line.parts.front().text;
                    if (!line.focused) {
                        add(line, words, false, depth);
                    } else {
                        for (auto& part : wrapToColumns(words, width)) add(line, std::move(part), true, depth);
                    }
                    continue;
                }
                break;
            case LineKind::text:
                if (!line.wraps) break;
                {
                    // Its own lines (a caption's speakers) each start a row; the focus mark before the first.
                    std::string words;
                    for (const auto& part : line.parts) words += (words.empty() ? "" : "\n") + part.text;
                    if (line.parts.empty()) {
                        words = line.text;
                    } else if (line.focused) {
                        words = focusedWords(words);
                    }
                    // Every row of a focused text is kept in view, so that it reads whole.
                    for (auto& part : wrapToColumns(words, width)) add(line, std::move(part), line.focused, depth);
                }
                continue;
            default:
                break;
        }
        std::string text = line.text;
        for (char& c : text)
            if (static_cast<unsigned char>(c) < 0x20) c = ' ';  // one row of the terminal, whatever the text holds
        add(line, std::move(text), line.focused, depth);
    }
    return rows;
}

}  // namespace ui
