/*
 * Turns described lines and rows into plain text and back, so that tests can write expected
 * drawings as literals. textOf and linesOf share the indent of two spaces a level; linesOf tells
 * controllers, counts and other lines apart by how their text begins.
 */
#pragma once
// Test helpers for the terminal's drawing: lines and rows as text.
#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "ui/terminal/ViewerLines.h"

namespace ui::terminal_test {

inline std::string textOf(const std::vector<DescribedLine>& lines) {
    std::string out;
    for (const auto& l : lines) out += std::string(static_cast<std::size_t>(l.depth) * 2, ' ') + l.text + "\n";
    return out;
}

inline std::string textOf(const std::vector<std::string>& rows) {
    std::string out;
    for (const auto& r : rows) out += r + "\n";
    return out;
}

inline std::size_t columnsOf(const std::string& s) {
    return static_cast<std::size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

/// Lines written as `describe` prints them: two spaces a level, "* " on the focused one.
inline std::vector<DescribedLine> linesOf(std::string_view text) {
    std::vector<DescribedLine> lines;
    std::istringstream in{std::string(text)};
    std::string raw;
    while (std::getline(in, raw)) {
        // Each line needs something besides spaces: without it the position is npos and substr
        // throws.
        const auto spaces = raw.find_first_not_of(' ');
        const std::string rest = raw.substr(spaces);
        const int depth = static_cast<int>(spaces / 2);
        int hidden = 0;
        char where[16] = {};
        if (rest.rfind('@', 0) == 0) {
            lines.push_back(DescribedLine::controllerLine(depth, rest.substr(1)));
        } else if (std::sscanf(rest.c_str(), "\u2026 %d more %15s", &hidden, where) >= 1) {
            const std::string w = where;
            lines.push_back(DescribedLine::countOf(depth, hidden,
                                                   w == "above"   ? HiddenWhere::above
                                                   : w == "below" ? HiddenWhere::below
                                                                  : HiddenWhere::unknown));
        } else {
            // The "* " stays in the text as well as setting the focus.
            lines.push_back({depth, rest, rest.rfind("* ", 0) == 0});
        }
    }
    return lines;
}

}  // namespace ui::terminal_test
