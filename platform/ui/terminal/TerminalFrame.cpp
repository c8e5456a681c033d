#include "ui/terminal/TerminalFrame.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace ui {

namespace {

bool isControllerLine(const DescribedLine& line) {
    return !line.text.empty() && line.text.front() == '@';
}

/// The number of characters (UTF-8 sequences) of `text`.
std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

/// The byte length of the first `characters` characters of `text`.
std::size_t prefixBytes(std::string_view text, std::size_t characters) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (seen == characters) return i;
        ++seen;
    }
    return text.size();
}

std::string indented(const DescribedLine& line) {
    return std::string(static_cast<std::size_t>(std::max(0, line.depth)) * 2, ' ') + line.text;
}

std::string countLine(std::size_t count, const char* where) {
    return "\u2026 " + std::to_string(count) + " more " + where;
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

void foldPlainContainers(std::vector<DescribedLine>& lines) {
    std::size_t i = 0;
    while (i < lines.size()) {
        const DescribedLine& line = lines[i];
        const bool plain = line.text == "View" && !line.focused;
        if (!plain || i + 1 >= lines.size() || lines[i + 1].depth <= line.depth) {
            ++i;
            continue;
        }
        const int depth = line.depth;
        // A controller's root view: its children hang under the controller's line, one level deeper than it.
        const bool rootOfController = i > 0 && isControllerLine(lines[i - 1]) && lines[i - 1].depth == depth;
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
        if (!rootOfController)
            for (std::size_t j = i; j < lines.size() && lines[j].depth > depth; ++j) --lines[j].depth;
        // The same index again: a plain container's first child may be one as well.
    }
}

namespace {

/// The number a count line ("… 12 more below") stands for; none for another line.
std::optional<std::size_t> countOf(const DescribedLine& line) {
    static constexpr std::string_view ellipsis = "\u2026 ";
    if (line.focused || line.text.rfind(ellipsis, 0) != 0) return std::nullopt;
    std::size_t at = ellipsis.size();
    std::size_t count = 0;
    bool digits = false;
    for (; at < line.text.size() && std::isdigit(static_cast<unsigned char>(line.text[at])) != 0; ++at) {
        count = count * 10 + static_cast<std::size_t>(line.text[at] - '0');
        digits = true;
    }
    if (!digits || line.text.compare(at, 5, " more") != 0) return std::nullopt;
    return count;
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
        if (!flat || end - i < 3) continue;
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
    auto counted = [&](std::size_t from, std::size_t to, int depth, const char* where) {
        // A single line left out stays: its count would take its place.
        if (to - from == 1) {
            out.push_back(lines[from]);
            return;
        }
        std::size_t count = 0;
        for (std::size_t i = from; i < to; ++i) count += countOf(lines[i]).value_or(1);
        out.push_back({depth, countLine(count, where)});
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
        const bool across = std::any_of(
            lines.begin() + static_cast<std::ptrdiff_t>(list.first),
            lines.begin() + static_cast<std::ptrdiff_t>(list.end), [](const auto& line) {
                return countOf(line) && (line.text.ends_with(" to the right") || line.text.ends_with(" to the left"));
            });
        if (from > list.first) counted(list.first, from, depth, across ? "to the left" : "above");
        for (std::size_t i = from; i < from + keep; ++i) {
            if (i == focused) newFocused = out.size();
            out.push_back(lines[i]);
        }
        if (from + keep < list.end) counted(from + keep, list.end, depth, across ? "to the right" : "below");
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
        std::size_t end = first + width;
        // A count line at an edge of the window joins the count there.
        while (first > 0 && first < focused && countOf(lines[first])) ++first;
        while (end < total && end > focused + 1 && countOf(lines[end - 1])) --end;
        // A heading whose lines the window leaves out goes with them (no heading over nothing at the bottom).
        while (end < total && end > focused + 1 && lines[end].depth > lines[end - 1].depth) --end;
        std::vector<std::size_t> shownHeadings;
        for (std::size_t h : headings)
            if (h < first) shownHeadings.push_back(h);
        std::size_t above = first - shownHeadings.size();
        const std::size_t below = total - end;
        std::size_t needed = shownHeadings.size() + (above > 0) + (end - first) + (below > 0);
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
            out.push_back(countLine(count, "above"));
        }
        for (std::size_t i = first; i < end; ++i) out.push_back(indented(lines[i]));
        if (below > 0) out.push_back(countLine(weight(end, total), "below"));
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
            const std::size_t count = characterCount(word);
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
            const std::size_t bytes = prefixBytes(word, width);
            rows.emplace_back(word.substr(0, bytes));
            word.remove_prefix(bytes);
        }
    }
    if (rowCount > 0 || rows.empty()) rows.push_back(std::move(row));
    return rows;
}

namespace {

/// A row of controls (`[A] *[B]`) broken between its parts into rows of at most `columns` characters (a part too long
/// for a row is wrapped on its own); none for another line.
std::optional<std::vector<std::string>> partRows(const std::string& text, int columns) {
    std::vector<std::string> parts;
    std::string separator;
    if (text.rfind('[', 0) == 0 || text.rfind("*[", 0) == 0) {
        separator = " ";
        std::size_t from = 0;
        for (std::size_t at = text.find("] ", 0); at != std::string::npos; at = text.find("] ", at + 1)) {
            if (text.compare(at + 2, 1, "[") != 0 && text.compare(at + 2, 2, "*[") != 0) continue;
            parts.push_back(text.substr(from, at + 1 - from));
            from = at + 2;
        }
        parts.push_back(text.substr(from));
    }
    if (parts.size() < 2) return std::nullopt;
    const auto width = static_cast<std::size_t>(std::max(1, columns));
    std::vector<std::string> rows;
    std::string row;
    for (const auto& part : parts) {
        const std::string joined = row.empty() ? part : row + separator + part;
        if (characterCount(joined) <= width) {
            row = joined;
            continue;
        }
        if (!row.empty()) rows.push_back(std::move(row));
        row.clear();
        if (characterCount(part) <= width) {
            row = part;
            continue;
        }
        auto wrapped = wrapToColumns(part, columns);
        row = std::move(wrapped.back());
        wrapped.pop_back();
        for (auto& r : wrapped) rows.push_back(std::move(r));
    }
    if (!row.empty()) rows.push_back(std::move(row));
    return rows;
}

/// The number of cards a row's end counts ("… 6 more to the right" said at that end); none for a card.
std::optional<std::size_t> rowEndCount(const std::string& part, std::string_view end) {
    if (!part.ends_with(end)) return std::nullopt;
    return countOf(DescribedLine(0, part.substr(0, part.size() - end.size())));
}

/// A row of cards (`A | *B | C`, a rail's with the counts of its cards past either end) on one line of `columns`
/// characters, as the arrows walk it: as many cards as fit at `kReadableCard` characters each (fewer for shorter
/// ones) around the focused card (else from the first), the rest counted at the ends ("‹ 2 more" before the first
/// card shown, "6 more ›" after the last); each card shortened as little as the others allow (the short ones whole,
/// the longer ones sharing what is left). A row that shows its last card ends with it. None for another line.
std::optional<std::string> cardRow(const std::string& text, int columns) {
    static const std::string separator = " | ";
    if (text.rfind('[', 0) == 0 || text.rfind("*[", 0) == 0 || text.find(separator) == std::string::npos)
        return std::nullopt;
    std::vector<std::string> cards;
    std::size_t from = 0;
    for (std::size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, from)) {
        cards.push_back(text.substr(from, at - from));
        from = at + separator.size();
    }
    cards.push_back(text.substr(from));
    std::size_t left = 0;
    std::size_t right = 0;
    if (auto count = rowEndCount(cards.front(), " to the left"); count && cards.size() > 1) {
        left = *count;
        cards.erase(cards.begin());
    }
    if (auto count = rowEndCount(cards.back(), " to the right"); count && cards.size() > 1) {
        right = *count;
        cards.pop_back();
    }
    const std::size_t n = cards.size();
    const std::vector<std::string> named = cards;
    static const std::string dot = " \u00b7 ";
    const auto nameOf = [](const std::string& card) {
        const std::size_t from = card.rfind('*', 0) == 0 ? 1 : 0;
        const std::size_t end = card.find(dot);
        return end == std::string::npos ? std::string() : card.substr(from, end - from);
    };
    for (std::size_t i = 1; i < n; ++i)
        if (const std::string name = nameOf(named[i]); !name.empty() && name == nameOf(named[i - 1]))
            cards[i].erase(cards[i].rfind('*', 0) == 0 ? 1 : 0, name.size() + dot.size());
    std::size_t focus = n;
    for (std::size_t i = 0; i < n; ++i)
        if (cards[i].rfind('*', 0) == 0) focus = i;
    const std::size_t width = static_cast<std::size_t>(std::max(1, columns));
    constexpr std::size_t kReadableCard = 20;
    const auto leftMark = [](std::size_t count) { return "\u2039 " + std::to_string(count) + " more"; };
    const auto rightMark = [](std::size_t count) { return std::to_string(count) + " more \u203a"; };
    // The widest window of cards that fits readable, with the focused card and the one before it when it can.
    std::size_t first = 0;
    std::size_t shown = n;
    for (; shown > 0; --shown) {
        first = focus < n ? std::min(focus > 0 ? focus - 1 : 0, n - shown) : 0;
        if (focus < n && first + shown <= focus) first = focus + 1 - shown;
        std::size_t needed = (shown - 1) * separator.size();
        for (std::size_t i = first; i < first + shown; ++i) needed += std::min(characterCount(cards[i]), kReadableCard);
        if (left + first > 0) needed += characterCount(leftMark(left + first)) + separator.size();
        if (right + (n - first - shown) > 0)
            needed += characterCount(rightMark(right + n - first - shown)) + separator.size();
        if (needed <= width || shown == 1) break;
    }
    std::vector<std::string> parts(cards.begin() + static_cast<std::ptrdiff_t>(first),
                                   cards.begin() + static_cast<std::ptrdiff_t>(first + shown));
    // A card shown after one of the same show (a series' episodes) leaves the show's name to that one, so that what
    // tells them apart shows.
    if (first > 0) parts.front() = named[first];
    std::string before = left + first > 0 ? leftMark(left + first) + separator : std::string();
    std::string after = right + (n - first - shown) > 0 ? separator + rightMark(right + n - first - shown) : "";
    const std::size_t marks = characterCount(before) + characterCount(after);
    const std::size_t separators = (shown - 1) * separator.size();
    std::size_t budget = width > separators + marks + shown ? width - separators - marks : shown;
    // Water-filling: the cards shorter than an even share keep their length, the rest share what is left.
    std::vector<std::size_t> order(shown);
    for (std::size_t i = 0; i < shown; ++i) order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return characterCount(parts[a]) < characterCount(parts[b]); });
    std::vector<std::size_t> room(shown, 0);
    for (std::size_t k = 0; k < shown; ++k) {
        const std::size_t i = order[k];
        const std::size_t share = std::max<std::size_t>(1, budget / (shown - k));
        room[i] = std::min(characterCount(parts[i]), share);
        budget -= std::min(budget, room[i]);
    }
    std::string row = std::move(before);
    for (std::size_t i = 0; i < shown; ++i) {
        if (i > 0) row += separator;
        row += cutToColumns(parts[i], static_cast<int>(room[i]));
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
    for (const auto& original : lines) {
        if (isControllerLine(original)) continue;
        DescribedLine line = original;
        line.depth -= std::max(0, shallowest);
        if (!line.wraps) {
            for (char& c : line.text)
                if (static_cast<unsigned char>(c) < 0x20) c = ' ';  // one row of the terminal, whatever the text holds
            rows.push_back(std::move(line));
            continue;
        }
        const int width = columns - 2 * std::max(0, line.depth);
        if (auto row = cardRow(line.text, width)) {
            line.text = std::move(*row);
            line.wraps = false;
            rows.push_back(std::move(line));
            continue;
        }
        std::vector<std::string> parts = partRows(line.text, width).value_or(std::vector<std::string>{});
        if (parts.empty()) parts = wrapToColumns(line.text, width);
        // The row that holds the focus mark keeps the focus (the first for a text).
        std::size_t focusedPart = 0;
        for (std::size_t i = 0; i < parts.size(); ++i)
            if (parts[i].rfind('*', 0) == 0 || parts[i].find(" *") != std::string::npos) {
                focusedPart = i;
                break;
            }
        for (std::size_t i = 0; i < parts.size(); ++i) {
            DescribedLine row = line;
            row.text = std::move(parts[i]);
            row.wraps = false;
            row.focused = line.focused && i == focusedPart;
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

std::string cutToColumns(std::string_view text, int columns) {
    if (columns <= 0) return {};
    const auto limit = static_cast<std::size_t>(columns);
    if (characterCount(text) <= limit) return std::string(text);
    if (limit == 1) return "\u2026";
    return std::string(text.substr(0, prefixBytes(text, limit - 1))) + "\u2026";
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
    foldPlainContainers(front);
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
        for (const auto& k : keys) inner = std::max(inner, characterCount(k));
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
            box.push_back("  \u2502 " + cut + std::string(inner - characterCount(cut), ' ') + " \u2502");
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
