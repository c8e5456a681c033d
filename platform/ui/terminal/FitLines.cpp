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

/// What the lines from `from` to `to` stand for: a count line its count.
std::size_t weightOf(const std::vector<DescribedLine>& lines, std::size_t from, std::size_t to) {
    std::size_t sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += countOf(lines[i]).value_or(1);
    return sum;
}

/// What a window is fitted around: the lines, the rows, and the line kept in view with its headings.
struct WindowFit {
    const std::vector<DescribedLine>& lines;
    std::size_t budget;
    bool kept;                          // whether a line is kept in view (else the window is placed from the top)
    std::size_t focused;                // the line kept in view (0 with none)
    std::size_t focusEnd;               // the end of its rows, which stay in view together
    std::vector<std::size_t> headings;  // the lines it is nested in, top first

    std::size_t total() const { return lines.size(); }
};

/// A window of the lines: those from `first` to `end`, under the kept line's headings above `first`, the other lines
/// above `first` counted on a row of their own ("… N more above"), those from `end` on another ("… N more below").
struct LineWindow {
    std::size_t first = 0;
    std::size_t end = 0;
    std::vector<std::size_t> headings;
    std::size_t above = 0;  // the lines above `first` not shown as headings
};

/// The kept line's rows: it and the focused lines just after it (a text wrapped, a card read whole under its row),
/// no more than the rows hold.
std::size_t focusRowsEnd(const std::vector<DescribedLine>& lines, std::size_t budget, std::optional<std::size_t> kept) {
    const std::size_t focused = kept.value_or(0);
    std::size_t end = focused + 1;
    while (kept && end < lines.size() && lines[end].focused && end - focused < budget) ++end;
    return end;
}

/// The window of the lines from `first` to `end`, with the kept line's headings above `first` shown over it.
LineWindow windowOf(const WindowFit& fit, std::size_t first, std::size_t end) {
    LineWindow window{first, end, {}, 0};
    for (std::size_t h : fit.headings)
        if (h < first) window.headings.push_back(h);
    window.above = first - window.headings.size();
    return window;
}

/// The rows `window` takes: its headings, the count above, its lines and the count below.
std::size_t rowsOf(const WindowFit& fit, const LineWindow& window) {
    return window.headings.size() + (window.above > 0) + (window.end - window.first) + (window.end < fit.total());
}

/// Where a window of `width` lines starts: the kept line a third of the way down it, so that more of what follows
/// shows, and all its rows in it; a count line at the top edge joins the count there (the window moving down a line
/// for it), unless the window's last row would then be left blank (at the end of the lines).
std::size_t firstLineFor(const WindowFit& fit, std::size_t width) {
    const std::size_t total = fit.total();
    const std::size_t wanted = fit.focused > (width - 1) / 3 ? fit.focused - (width - 1) / 3 : 0;
    std::size_t first = std::min(wanted, total - width);
    if (first + width < fit.focusEnd) first = std::min(fit.focused, fit.focusEnd - width);
    while (first > 0 && first < fit.focused && countOf(fit.lines[first]) && first + width < total) ++first;
    return first;
}

/// Where a window from `first` ends with at most `width` lines: not on a count line, which joins the count below.
std::size_t lastLineFor(const WindowFit& fit, std::size_t first, std::size_t width) {
    std::size_t end = std::min(fit.total(), first + width);
    while (end < fit.total() && end > fit.focusEnd && countOf(fit.lines[end - 1])) --end;
    return end;
}

/// `end` moved up past the headings whose lines the window leaves out, each heading level's (a section's heading
/// over its rail's): they are counted with their lines below (no heading over nothing at the bottom).
std::size_t endWithoutHeadingsOverNothing(const WindowFit& fit, std::size_t end) {
    while (end < fit.total() && end > fit.focusEnd && fit.lines[end].depth > fit.lines[end - 1].depth) --end;
    return end;
}

/// The rows the headings left at the bottom go to the lines above the window, as many as they hold (a count line
/// with the line above it, else it would join the count above): the window's top moves up while they fit.
void giveLeftRowsToTheLinesAbove(const WindowFit& fit, LineWindow& window, std::size_t full) {
    while (window.end < full && window.first > 0 && rowsOf(fit, window) < fit.budget) {
        const std::size_t from = window.first;
        const std::size_t up = from > 1 && countOf(fit.lines[from - 1]) ? from - 2 : from - 1;
        const LineWindow taller = windowOf(fit, up, window.end);
        if (rowsOf(fit, taller) > fit.budget) break;
        window = taller;
    }
}

/// The rows the headings left that nothing above could take: the window moves down instead, as little as lets it
/// end on a heading's lines (or at the end of the lines) with every row used, its top lines counted above, the kept
/// line and its rows staying in view under its headings. Unchanged when no such window is.
void moveDownForTheLeftRows(const WindowFit& fit, LineWindow& window, std::size_t full) {
    if (window.end >= full || rowsOf(fit, window) >= fit.budget) return;
    const std::size_t lastFirst = fit.kept ? fit.focused : fit.total() - 1;
    for (std::size_t first = window.first + 1; first <= lastFirst; ++first) {
        if (countOf(fit.lines[first])) continue;  // it would join the count above
        LineWindow lower = windowOf(fit, first, first);
        const std::size_t taken = rowsOf(fit, lower);  // its headings, the count above and the count below
        if (taken >= fit.budget) return;
        lower.end = first + fit.budget - taken;
        if (lower.end >= fit.total()) {
            // At the end of the lines, with no count below: it fills the rows, or no window lower does.
            lower.end = fit.total();
            if (rowsOf(fit, lower) == fit.budget) window = lower;
            return;
        }
        if (lower.end < fit.focusEnd) continue;
        // It ends neither on a count line nor on a heading over lines it leaves out.
        if (endWithoutHeadingsOverNothing(fit, lastLineFor(fit, first, lower.end - first)) == lower.end) {
            window = lower;
            return;
        }
    }
}

/// With rows too few even for the kept line alone under its headings: the innermost headings stay, as many as fit.
/// False when not even the kept line does with none.
bool keepInnermostHeadings(const WindowFit& fit, LineWindow& window) {
    std::size_t needed = rowsOf(fit, window);
    while (!window.headings.empty() && needed > fit.budget) {
        window.headings.erase(window.headings.begin());
        if (window.above++ == 0) continue;  // the count line replaces the first heading dropped
        --needed;
    }
    return needed <= fit.budget;
}

/// The rows a fitted window draws: its headings, the count above, its lines, and the count below at the bottom edge
/// (rows nothing could take, over it, staying blank).
std::vector<std::string> rowsDrawn(const WindowFit& fit, const LineWindow& window, std::size_t full) {
    std::vector<std::string> out;
    for (std::size_t h : window.headings) out.push_back(indented(fit.lines[h]));
    if (window.above > 0) {
        std::size_t count = weightOf(fit.lines, 0, window.first);
        for (std::size_t h : window.headings) count -= countOf(fit.lines[h]).value_or(1);
        out.push_back(countLine(count, HiddenWhere::above));
    }
    for (std::size_t i = window.first; i < window.end; ++i) out.push_back(indented(fit.lines[i]));
    if (window.end < fit.total()) {
        if (window.end < full)
            for (std::size_t needed = rowsOf(fit, window); needed < fit.budget; ++needed) out.emplace_back();
        out.push_back(countLine(weightOf(fit.lines, window.end, fit.total()), HiddenWhere::below));
    }
    return out;
}

/// A window of `lines` that keeps `kept` in view under its headings, the lines left out counted: the widest that
/// fits with its headings and counts.
std::vector<std::string> windowAround(const std::vector<DescribedLine>& lines, std::size_t budget,
                                      std::optional<std::size_t> kept) {
    if (lines.size() <= budget) {
        std::vector<std::string> out;
        for (const auto& line : lines) out.push_back(indented(line));
        return out;
    }
    const std::size_t focused = kept.value_or(0);
    const WindowFit fit{lines,
                        budget,
                        kept.has_value(),
                        focused,
                        focusRowsEnd(lines, budget, kept),
                        kept ? headingsOf(lines, focused) : std::vector<std::size_t>{}};
    for (std::size_t width = budget; width >= 1; --width) {
        const std::size_t first = firstLineFor(fit, width);
        const std::size_t full = lastLineFor(fit, first, width);
        LineWindow window = windowOf(fit, first, endWithoutHeadingsOverNothing(fit, full));
        giveLeftRowsToTheLinesAbove(fit, window, full);
        moveDownForTheLeftRows(fit, window, full);
        if (rowsOf(fit, window) > budget) {
            if (width > 1) continue;
            if (!keepInnermostHeadings(fit, window)) return {indented(lines[focused])};
        }
        return rowsDrawn(fit, window, full);
    }
    return {};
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
    std::optional<std::size_t> focused = kept;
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
    return windowAround(fitted, budget, focused);
}

}  // namespace ui
