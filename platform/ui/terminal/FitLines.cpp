#include "ui/terminal/FitLines.h"

#include <algorithm>
#include <optional>

namespace ui {

std::string indented(const DescribedLine& line) {
    return std::string(static_cast<std::size_t>(std::max(0, line.depth)) * 2, ' ') + line.text;
}

namespace {

std::string countLine(std::size_t count, HiddenWhere where) {
    return countWords(static_cast<int>(count), where);
}

/// The lines the focused line is nested in, top first: each nearest line above it at a lesser depth, and the
/// `@Controller` line just before one of them (or before the focused line) at the same depth.
std::vector<std::size_t> headingsOf(const std::vector<DescribedLine>& lines, std::size_t focused) {
    std::vector<std::size_t> headings;
    int depth = lines[focused].depth;
    auto controllerBefore = [&](std::size_t at) {
        if (at > 0 && lines[at - 1].kind == LineKind::controller && lines[at - 1].depth == lines[at].depth)
            headings.push_back(at - 1);
    };
    controllerBefore(focused);
    for (std::size_t i = focused; i-- > 0;) {
        if (lines[i].depth >= depth) continue;
        depth = lines[i].depth;
        headings.push_back(i);
        controllerBefore(i);
    }
    std::reverse(headings.begin(), headings.end());
    headings.erase(std::unique(headings.begin(), headings.end()), headings.end());
    return headings;
}

/// The number of items a count line stands for; none for another line.
std::optional<std::size_t> countOf(const DescribedLine& line) {
    if (line.kind != LineKind::count) return std::nullopt;
    return static_cast<std::size_t>(std::max(0, line.hidden));
}

/// A line with deeper lines under it, all one level deeper with none of their own: a rail's heading and its cards.
struct List {
    std::size_t heading;
    std::size_t first;  // its first line under it
    std::size_t end;
};

std::vector<List> listsOf(const std::vector<DescribedLine>& lines) {
    std::vector<List> lists;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        std::size_t end = i + 1;
        bool flat = true;
        while (end < lines.size() && lines[end].depth > lines[i].depth) {
            flat = flat && lines[end].depth == lines[i].depth + 1;
            ++end;
        }
        // (A focused row with its rows under it is one thing read whole: a row of cards and its focused card's
        // reading.)
        if (!flat || end - i < 3 || (lines[i].focused && lines[i + 1].focused)) continue;
        lists.push_back({i, i + 1, end});
        i = end - 1;
    }
    return lists;
}

/// `lines` with each list shortened to `shown` of its lines (the list holding `focused` to `shownFocused`, around
/// it), the lines left out counted on one line in their place ("… 9 more below"); `focused` follows its line.
std::vector<DescribedLine> shortenLists(const std::vector<DescribedLine>& lines, const std::vector<List>& lists,
                                        std::size_t shown, std::size_t shownFocused, std::size_t& focused) {
    std::vector<DescribedLine> out;
    out.reserve(lines.size());
    std::size_t newFocused = focused;
    auto counted = [&](std::size_t from, std::size_t to, int depth, HiddenWhere where) {
        // A single line left out stays: its count would take its place.
        if (to - from == 1) {
            out.push_back(lines[from]);
            return;
        }
        std::size_t count = 0;
        for (std::size_t i = from; i < to; ++i) count += countOf(lines[i]).value_or(1);
        out.push_back(DescribedLine::countOf(depth, static_cast<int>(count), where));
    };
    std::size_t next = 0;
    for (const List& list : lists) {
        for (; next < list.first; ++next) {
            if (next == focused) newFocused = out.size();
            out.push_back(lines[next]);
        }
        const std::size_t size = list.end - list.first;
        const bool holdsFocus = focused >= list.first && focused < list.end;
        const std::size_t keep = std::min(size, std::max<std::size_t>(1, holdsFocus ? shownFocused : shown));
        std::size_t from = list.first;
        if (holdsFocus) {
            const std::size_t before = (keep - 1) / 2;
            from = std::min(focused > list.first + before ? focused - before : list.first, list.end - keep);
        }
        const int depth = lines[list.heading].depth + 1;
        // A row the arrows walk left and right (a rail, whose own count says "to the right") counts in its words.
        const bool across =
            std::any_of(lines.begin() + static_cast<std::ptrdiff_t>(list.first),
                        lines.begin() + static_cast<std::ptrdiff_t>(list.end), [](const DescribedLine& line) {
                            return line.kind == LineKind::count &&
                                   (line.where == HiddenWhere::left || line.where == HiddenWhere::right);
                        });
        if (from > list.first) counted(list.first, from, depth, across ? HiddenWhere::left : HiddenWhere::above);
        for (std::size_t i = from; i < from + keep; ++i) {
            if (i == focused) newFocused = out.size();
            out.push_back(lines[i]);
        }
        if (from + keep < list.end)
            counted(from + keep, list.end, depth, across ? HiddenWhere::right : HiddenWhere::below);
        next = list.end;
    }
    for (; next < lines.size(); ++next) {
        if (next == focused) newFocused = out.size();
        out.push_back(lines[next]);
    }
    focused = newFocused;
    return out;
}

/// The line kept in view: the focused one; with nothing focused, the one in the largest type (a code to type, a
/// headline), the first of them.
std::optional<std::size_t> lineKeptInView(const std::vector<DescribedLine>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].focused) return i;
    std::optional<std::size_t> kept;
    double largest = 0;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].textSize > largest) {
            largest = lines[i].textSize;
            kept = i;
        }
    return kept;
}

/// A window of `lines` that keeps `focused` in view under its headings, the lines left out counted.
std::vector<std::string> windowAround(const std::vector<DescribedLine>& lines, std::size_t budget,
                                      std::optional<std::size_t> kept) {
    std::vector<std::string> out;
    const std::size_t total = lines.size();
    if (total <= budget) {
        for (const auto& line : lines) out.push_back(indented(line));
        return out;
    }
    const std::size_t focused = kept.value_or(0);
    // The focused line's rows (a text wrapped, a card read whole under its row) stay in view together.
    std::size_t focusEnd = focused + 1;
    while (kept && focusEnd < total && lines[focusEnd].focused && focusEnd - focused < budget) ++focusEnd;
    const std::vector<std::size_t> headings = kept ? headingsOf(lines, focused) : std::vector<std::size_t>{};
    // What the lines from `from` to `to` stand for: a count line its count.
    auto weight = [&](std::size_t from, std::size_t to) {
        std::size_t sum = 0;
        for (std::size_t i = from; i < to; ++i) sum += countOf(lines[i]).value_or(1);
        return sum;
    };

    // The widest window that fits with the headings above it and the two counts: the focused line a third of the
    // way down it, so that more of what follows shows.
    for (std::size_t width = budget; width >= 1; --width) {
        const std::size_t wanted = focused > (width - 1) / 3 ? focused - (width - 1) / 3 : 0;
        std::size_t first = std::min(wanted, total - width);
        if (first + width < focusEnd) first = std::min(focused, focusEnd - width);
        // A count line at the window's top edge joins the count there (the window moving down a line for it), unless
        // the window's last row would then be left blank (at the end of the lines).
        while (first > 0 && first < focused && countOf(lines[first]) && first + width < total) ++first;
        std::size_t end = std::min(total, first + width);
        while (end < total && end > focusEnd && countOf(lines[end - 1])) --end;
        // A heading goes with its lines: one whose lines the window leaves out is left out and counted with them
        // (no heading over nothing at the bottom, however many rows that frees).
        const std::size_t full = end;
        while (end < total && end > focusEnd && lines[end].depth > lines[end - 1].depth) --end;
        std::vector<std::size_t> shownHeadings;
        std::size_t above = 0;
        const auto startAt = [&](std::size_t from) {
            first = from;
            shownHeadings.clear();
            for (std::size_t h : headings)
                if (h < first) shownHeadings.push_back(h);
            above = first - shownHeadings.size();
        };
        startAt(first);
        const auto neededFor = [&](std::size_t to) {
            return shownHeadings.size() + (above > 0) + (to - first) + (to < total);
        };
        // The rows a heading left go to the lines above the window, as many as they hold (a count line with the
        // line above it, else it would join the count above).
        while (end < full && first > 0 && neededFor(end) < budget) {
            const std::size_t from = first;
            startAt(from > 1 && countOf(lines[from - 1]) ? from - 2 : from - 1);
            if (neededFor(end) > budget) {
                startAt(from);
                break;
            }
        }
        const std::size_t below = total - end;
        std::size_t needed = neededFor(end);
        if (needed > budget) {
            if (width > 1) continue;
            // Too deep for the rows even with the focused line alone: keep the innermost headings.
            while (!shownHeadings.empty() && needed > budget) {
                shownHeadings.erase(shownHeadings.begin());
                if (above++ == 0) continue;  // the count line replaces the first heading dropped
                --needed;
            }
            if (needed > budget) return {indented(lines[focused])};
        }
        for (std::size_t h : shownHeadings) out.push_back(indented(lines[h]));
        if (above > 0) {
            std::size_t count = weight(0, first);
            for (std::size_t h : shownHeadings) count -= countOf(lines[h]).value_or(1);
            out.push_back(countLine(count, HiddenWhere::above));
        }
        for (std::size_t i = first; i < end; ++i) out.push_back(indented(lines[i]));
        if (below > 0) {
            // Rows nothing above could take stay blank over the count, which stays at the bottom edge.
            if (end < full)
                for (; needed < budget; ++needed) out.emplace_back();
            out.push_back(countLine(weight(end, total), HiddenWhere::below));
        }
        return out;
    }
    return out;
}

}  // namespace

std::vector<std::string> fitLines(const std::vector<DescribedLine>& lines, int rows) {
    std::vector<std::string> out;
    if (rows <= 0) return out;
    const auto budget = static_cast<std::size_t>(rows);
    if (lines.size() <= budget) {
        for (const auto& line : lines) out.push_back(indented(line));
        return out;
    }
    const std::optional<std::size_t> kept = lineKeptInView(lines);
    // Lists (a rail's cards) are shortened before anything is left out of view: first the ones without the kept
    // line, a line at a time down to one each, then the one with it, around it; so that as many of them as the rows
    // hold show with their headings.
    const std::vector<List> lists = listsOf(lines);
    std::size_t longest = 0;
    std::size_t focusedLength = 0;
    for (const List& list : lists) {
        const std::size_t size = list.end - list.first;
        if (kept && *kept >= list.first && *kept < list.end) {
            focusedLength = size;
        } else {
            longest = std::max(longest, size);
        }
    }
    auto shortened = [&](std::size_t shown, std::size_t shownFocused, std::optional<std::size_t>& focused) {
        std::size_t at = kept.value_or(lines.size());
        auto result = shortenLists(lines, lists, shown, shownFocused, at);
        focused = kept ? std::optional(at) : std::nullopt;
        return result;
    };
    std::optional<std::size_t> focused;
    std::vector<DescribedLine> fitted = lines;
    for (std::size_t shown = longest; !lists.empty() && shown-- > 1;) {
        fitted = shortened(shown, focusedLength, focused);
        if (fitted.size() <= budget) return windowAround(fitted, budget, focused);
    }
    // The focused line keeps a neighbour on either side: past that, the window leaves out whole lines.
    constexpr std::size_t kFocusedListShown = 3;
    for (std::size_t shownFocused = focusedLength; !lists.empty() && shownFocused-- > kFocusedListShown;) {
        fitted = shortened(1, shownFocused, focused);
        if (fitted.size() <= budget) return windowAround(fitted, budget, focused);
    }
    if (lists.empty()) focused = kept;
    return windowAround(fitted, budget, focused);
}

}  // namespace ui
