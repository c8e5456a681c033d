#include "ui/terminal/TerminalFrame.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "foundation/Text.h"
#include "ui/terminal/CardRow.h"

namespace ui {

namespace {

bool isControllerLine(const DescribedLine& line) {
    return line.kind == LineKind::controller;
}

// A character takes a column: the number of characters (code points) of a text, and the bytes of its first ones.
using foundation::text::codePointCount;
using foundation::text::codePointPrefixBytes;

std::string indented(const DescribedLine& line) {
    return std::string(static_cast<std::size_t>(std::max(0, line.depth)) * 2, ' ') + line.text;
}

std::string countLine(std::size_t count, HiddenWhere where) {
    return countWords(static_cast<int>(count), where);
}

/// The lines the focused line is nested in, top first: each nearest line above it at a lesser depth, and the
/// `@Controller` line just before one of them (or before the focused line) at the same depth.
std::vector<std::size_t> headingsOf(const std::vector<DescribedLine>& lines, std::size_t focused) {
    std::vector<std::size_t> headings;
    int depth = lines[focused].depth;
    auto controllerBefore = [&](std::size_t at) {
        if (at > 0 && isControllerLine(lines[at - 1]) && lines[at - 1].depth == lines[at].depth)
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

}  // namespace

std::vector<DescribedLine> frontMostLines(const std::vector<DescribedLine>& lines) {
    std::size_t from = 0;
    while (from < lines.size() && lines[from].depth < 1) ++from;  // the window's own line
    for (std::size_t i = lines.size(); i-- > from;) {
        if (lines[i].depth == 1 && isControllerLine(lines[i])) {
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

namespace {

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

std::vector<std::string> wrapToColumns(std::string_view text, int columns) {
    // Each line break starts a row; each paragraph is wrapped on its own.
    if (const auto brk = text.find('\n'); brk != std::string_view::npos) {
        std::vector<std::string> rows = wrapToColumns(text.substr(0, brk), columns);
        for (auto& row : wrapToColumns(text.substr(brk + 1), columns)) rows.push_back(std::move(row));
        return rows;
    }
    std::vector<std::string> rows;
    const auto width = static_cast<std::size_t>(std::max(1, columns));
    std::string row;
    std::size_t rowCount = 0;
    std::size_t at = 0;
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (at < text.size()) {
        while (at < text.size() && space(text[at])) ++at;
        if (at >= text.size()) break;
        std::size_t end = at;
        while (end < text.size() && !space(text[end])) ++end;
        std::string_view word = text.substr(at, end - at);
        at = end;
        // A word longer than a row is broken where the row ends.
        while (true) {
            const std::size_t count = codePointCount(word);
            const std::size_t room = rowCount == 0 ? width : (rowCount + 1 < width ? width - rowCount - 1 : 0);
            if (count <= room) {
                if (rowCount > 0) {
                    row += ' ';
                    ++rowCount;
                }
                row += word;
                rowCount += count;
                break;
            }
            if (rowCount > 0) {
                rows.push_back(std::move(row));
                row.clear();
                rowCount = 0;
                continue;
            }
            const std::size_t bytes = codePointPrefixBytes(word, width);
            rows.emplace_back(word.substr(0, bytes));
            word.remove_prefix(bytes);
        }
    }
    if (rowCount > 0 || rows.empty()) rows.push_back(std::move(row));
    return rows;
}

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

/// A row of cards on one line of `columns` characters, as the arrows walk it: as many cards as fit around the focused
/// card (else from the first), the rest counted at the ends ("‹ 2 more" before the first card shown, "6 more ›" after
/// the last); the focused card whole with its neighbours at `kReadableCard` characters or fewer, else all of them at
/// that, each shortened as little as the others allow (the short ones whole, the longer ones sharing what is left).
/// A row that shows its last card ends with it. When the focused card could not be whole on the row, its whole
/// reading is `whole` (else that is empty).
std::string cardRow(const DescribedLine& line, int columns, std::string& whole) {
    static const std::string separator(marks::kCards);
    std::vector<std::string> cards;
    std::vector<std::string> named;
    std::size_t focus = line.parts.size();
    for (std::size_t i = 0; i < line.parts.size(); ++i) {
        const LinePart& part = line.parts[i];
        named.push_back(barsInCard(part.text));
        std::string card = barsInCard(afterItsShow(line.parts, i));
        if (part.focused) {
            focus = i;
            named.back() = focusedInRow(named.back());
            card = focusedInRow(card);
        }
        cards.push_back(std::move(card));
    }
    const std::size_t left = static_cast<std::size_t>(std::max(0, line.hiddenBefore));
    const std::size_t right = static_cast<std::size_t>(std::max(0, line.hiddenAfter));
    const std::size_t n = cards.size();
    const std::size_t width = static_cast<std::size_t>(std::max(1, columns));
    constexpr std::size_t kReadableCard = 20;
    constexpr std::size_t kNeighbour = 12;
    std::vector<std::string> parts;
    std::size_t first = 0;
    std::size_t shown = n;
    // The widest window of cards that fits, with the focused card and the one before it when it can; `focusWhole`:
    // the focused card at its whole length.
    const auto fit = [&](bool focusWhole) {
        for (shown = n; shown > 0; --shown) {
            first = focus < n ? std::min(focus > 0 ? focus - 1 : 0, n - shown) : 0;
            if (focus < n && first + shown <= focus) first = focus + 1 - shown;
            std::size_t needed = (shown - 1) * separator.size();
            for (std::size_t i = first; i < first + shown; ++i) {
                const std::size_t length = codePointCount(i == first ? named[i] : cards[i]);
                needed += focusWhole && i == focus ? length : std::min(length, focusWhole ? kNeighbour : kReadableCard);
            }
            if (left + first > 0) needed += codePointCount(moreBefore(left + first)) + separator.size();
            if (right + (n - first - shown) > 0)
                needed += codePointCount(moreAfter(right + n - first - shown)) + separator.size();
            if (needed <= width) return true;
            if (shown == 1) return false;
        }
        return false;
    };
    const bool focusWhole = focus < n && fit(true);
    if (!focusWhole) fit(false);
    shown = std::max<std::size_t>(shown, std::min<std::size_t>(n, 1));
    parts.assign(cards.begin() + static_cast<std::ptrdiff_t>(first),
                 cards.begin() + static_cast<std::ptrdiff_t>(first + shown));
    if (first > 0 && !parts.empty()) parts.front() = named[first];  // the first shown names its show
    std::string before = left + first > 0 ? moreBefore(left + first) + separator : std::string();
    std::string after = right + (n - first - shown) > 0 ? separator + moreAfter(right + n - first - shown) : "";
    const std::size_t marks = codePointCount(before) + codePointCount(after);
    const std::size_t separators = shown > 0 ? (shown - 1) * separator.size() : 0;
    std::size_t budget = width > separators + marks + shown ? width - separators - marks : shown;
    // Water-filling: the cards shorter than an even share keep their length, the rest share what is left.
    std::vector<std::size_t> room(shown, 0);
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < shown; ++i) {
        if (focusWhole && first + i == focus) {
            room[i] = codePointCount(parts[i]);
            budget -= std::min(budget, room[i]);
        } else {
            order.push_back(i);
        }
    }
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return codePointCount(parts[a]) < codePointCount(parts[b]); });
    for (std::size_t k = 0; k < order.size(); ++k) {
        const std::size_t i = order[k];
        const std::size_t share = std::max<std::size_t>(1, budget / (order.size() - k));
        room[i] = std::min(codePointCount(parts[i]), share);
        budget -= std::min(budget, room[i]);
    }
    std::string row = std::move(before);
    for (std::size_t i = 0; i < shown; ++i) {
        if (i > 0) row += separator;
        row += cutToColumns(parts[i], static_cast<int>(room[i]));
    }
    whole.clear();
    if (focus < n && focus >= first && focus < first + shown &&
        codePointCount(parts[focus - first]) > room[focus - first]) {
        // The focused card's whole reading, its show's name included.
        whole = named[focus].substr(marks::kFocusedInRow.size());
    }
    return row + after;
}

}  // namespace

std::vector<DescribedLine> viewerRows(const std::vector<DescribedLine>& lines, int columns) {
    std::vector<DescribedLine> rows;
    rows.reserve(lines.size());
    // The shallowest line starts at the left edge.
    int shallowest = -1;
    for (const auto& line : lines)
        if (!isControllerLine(line) && (shallowest < 0 || line.depth < shallowest)) shallowest = line.depth;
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
        if (isControllerLine(line)) continue;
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

std::string cutToColumns(std::string_view text, int columns) {
    if (columns <= 0) return {};
    const auto limit = static_cast<std::size_t>(columns);
    if (codePointCount(text) <= limit) return std::string(text);
    if (limit == 1) return std::string(marks::kCut);
    std::string_view kept = text.substr(0, codePointPrefixBytes(text, limit - 1));
    // No space or lone separator before the mark: "Harbour Lights…", not "Harbour Lights ·…".
    constexpr std::string_view dot = marks::kPhraseDot;
    while (kept.size() > dot.size() && (kept.ends_with(' ') || kept.ends_with(dot)))
        kept.remove_suffix(kept.ends_with(' ') ? 1 : dot.size());
    return std::string(kept) + std::string(marks::kCut);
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
    // With the focus in the tab bar beside the page, the page shows from its top (as the TV shows it then) and the bar
    // after it; a bar that would take more than half the rows is read with the page as one.
    const bool focusBesidePage =
        std::any_of(front.begin(), front.end(), [](const auto& line) { return line.focused && line.besidePage; });
    std::vector<DescribedLine> page;
    std::vector<DescribedLine> bar;
    for (const auto& line : front) (focusBesidePage && line.besidePage ? bar : page).push_back(line);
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
