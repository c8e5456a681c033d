#pragma once
// Test helpers for the terminal's drawing: lines and rows as text.
#include <algorithm>
#include <string>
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

}  // namespace ui::terminal_test
