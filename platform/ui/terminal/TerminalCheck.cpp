#include "ui/terminal/TerminalCheck.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "ui/terminal/CardRow.h"
#include "ui/terminal/TerminalMarks.h"
#include "ui/terminal/ViewerRows.h"
#include "ui/terminal/ViewerWords.h"

namespace ui {

namespace {

/// `text` without its spaces: a reading wrapped over rows (broken at spaces, or inside a long word) still matches.
std::string withoutSpaces(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != ' ') out += c;
    return out;
}

std::string trimmed(const std::string& row) {
    const auto from = row.find_first_not_of(' ');
    return from == std::string::npos ? std::string() : row.substr(from);
}

/// A row of cards' pieces between " | " as a viewer reads them: its cards, and the counts at its ends ("‹ 2 more",
/// "6 more ›") as that many cards.
std::size_t cardsReadOn(std::string_view row) {
    std::size_t total = 0;
    std::size_t from = 0;
    while (true) {
        const std::size_t at = row.find(marks::kCards, from);
        const std::string_view piece =
            row.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from);
        total += moreAtAnEnd(piece).value_or(1);
        if (at == std::string_view::npos) return total;
        from = at + marks::kCards.size();
    }
}

/// The focused item's whole reading: a focused card's, a focused control's title in its brackets, a focused text's
/// words; none when nothing is focused or it has no words. `shortened`: a card's without its show's name, which the
/// card before it in the row names (a series' episodes).
std::optional<std::string> focusedReading(const std::vector<DescribedLine>& front, std::string& shortened) {
    for (const auto& line : front) {
        if (!line.focused) continue;
        switch (line.kind) {
            case LineKind::cards:
            case LineKind::controls:
                for (std::size_t i = 0; i < line.parts.size(); ++i) {
                    const LinePart& part = line.parts[i];
                    if (!part.focused) continue;
                    if (line.kind == LineKind::controls) return controlWords(part.text);
                    if (const std::string_view after = afterItsShow(line.parts, i); after.size() < part.text.size())
                        shortened = after;
                    return part.text;
                }
                return std::nullopt;
            case LineKind::text: {
                std::string words;
                for (const auto& part : line.parts) words += part.text;
                if (words.empty()) words = withoutFocusMark(line.text);
                if (words == marks::kNoWords) return std::nullopt;
                return words;
            }
            default:
                return std::nullopt;
        }
    }
    return std::nullopt;
}

/// What the check reads of one frame: the lines of the front-most screen, the frame's rows above its status lines,
/// and where (" at 80×24") for its messages.
struct Frame {
    std::vector<DescribedLine> front;
    std::vector<std::string> content;
    TerminalSize size;
    std::string at;
};

/// The focused item reads whole (a card's own " | " drawn as " ¦ ").
void checkFocusedReadsWhole(const Frame& frame, std::vector<TerminalFinding>& findings) {
    std::string shortened;
    const auto reading = focusedReading(frame.front, shortened);
    if (!reading) return;
    std::string screen;
    for (const auto& row : frame.content) screen += withoutSpaces(row);
    const auto drawn = [](const std::string& words) { return withoutSpaces(barsInCard(words)); };
    const bool fits =
        reading->size() < frame.content.size() * static_cast<std::size_t>(std::max(1, frame.size.columns)) / 2;
    const bool shown = screen.find(drawn(*reading)) != std::string::npos ||
                       (!shortened.empty() && screen.find(drawn(shortened)) != std::string::npos);
    if (fits && !shown)
        findings.push_back({"the focused item does not read whole" + frame.at + ": \"" + *reading + "\""});
}

/// What is hidden is counted, and while something is, no row is blank.
void checkHiddenIsCounted(const Frame& frame, std::vector<TerminalFinding>& findings) {
    const std::vector<DescribedLine> rows = viewerRows(frame.front, frame.size.columns);
    // (A text's own empty line, between its paragraphs, is no row left blank.)
    std::size_t all = 0;
    std::size_t given = 0;  // the rows the drawing was given
    for (const auto& row : rows)
        if (row.kind == LineKind::count || !trimmed(row.text).empty()) {
            all += row.kind == LineKind::count ? static_cast<std::size_t>(row.hidden) : 1;
            ++given;
        }
    std::size_t drawnRows = 0;
    std::size_t shownOrCounted = 0;
    std::optional<std::string> countRow;
    std::size_t blank = 0;  // the rows left blank at the bottom
    for (const auto& row : frame.content) {
        if (trimmed(row).empty()) {
            ++blank;
            continue;
        }
        blank = 0;
        ++drawnRows;
        if (auto counted = countedOn(row)) {
            shownOrCounted += counted->count;
            // (What a row of cards or a carousel holds past its ends is not what blank rows could show.)
            const bool across = counted->where == HiddenWhere::left || counted->where == HiddenWhere::right;
            if (!countRow && !across) countRow = trimmed(row);
        } else {
            ++shownOrCounted;
        }
    }
    if (countRow && blank > 0) {
        // Every line the drawing was given is on the screen: what is counted hidden has no cells to draw yet.
        const bool screen = drawnRows == given;
        findings.push_back({std::to_string(blank) + " row(s) blank" + frame.at + " while \"" + *countRow +
                                "\" is counted hidden" + (screen ? " (items with no cells made)" : ""),
                            screen});
    }
    if (shownOrCounted < all)
        findings.push_back({std::to_string(all - shownOrCounted) + " line(s) hidden" + frame.at +
                            " with nothing counting them (" + std::to_string(all) + " lines, " +
                            std::to_string(shownOrCounted) + " shown or counted)"});
}

/// Nothing said only to a listener shows.
void checkNothingSaidOnlyToListeners(const Frame& frame, std::vector<TerminalFinding>& findings) {
    for (const auto& line : frame.front)
        if (line.spoken && !line.focused && saidOnlyToListeners(line.text))
            for (const auto& row : frame.content)
                if (trimmed(row) == line.text) {
                    findings.push_back(
                        {"a form said only to a listener is on the screen" + frame.at + ": \"" + line.text + "\""});
                    break;
                }
}

/// Headings of one level stand at one indent.
void checkHeadingIndents(const Frame& frame, std::vector<TerminalFinding>& findings) {
    std::map<int, std::set<std::size_t>> indents;
    std::map<int, std::string> examples;
    for (const auto& line : frame.front) {
        if (line.kind != LineKind::heading) continue;
        for (const auto& row : frame.content)
            if (!trimmed(row).empty() && trimmed(row) == line.text) {
                indents[line.level].insert(row.size() - trimmed(row).size());
                examples[line.level] += (examples[line.level].empty() ? "\"" : ", \"") + line.text + "\"";
            }
    }
    for (const auto& [level, at] : indents)
        if (at.size() > 1)
            findings.push_back({"headings of one level at " + std::to_string(at.size()) + " indents" + frame.at + ": " +
                                examples[level]});
}

/// Each row of cards reads as its cards.
void checkCardRows(const Frame& frame, std::vector<TerminalFinding>& findings) {
    for (const auto& line : frame.front) {
        if (line.kind != LineKind::cards || (line.parts.size() < 2 && line.hiddenBefore + line.hiddenAfter == 0))
            continue;
        const std::size_t cards = line.parts.size() + static_cast<std::size_t>(line.hiddenBefore + line.hiddenAfter);
        const auto drawn = viewerRows({line}, frame.size.columns);
        if (drawn.empty()) continue;
        const std::size_t read = cardsReadOn(drawn.front().text);
        if (read != cards)
            findings.push_back({"a row of " + std::to_string(cards) + " cards reads as " + std::to_string(read) +
                                frame.at + ": " + drawn.front().text});
    }
}

}  // namespace

std::vector<TerminalFinding> terminalFindings(const std::vector<DescribedLine>& lines, TerminalSize size,
                                              const std::vector<std::string>& frame, int statusRows) {
    const std::size_t contentRows =
        frame.size() - std::min(frame.size(), static_cast<std::size_t>(std::max(0, statusRows)));
    const Frame read{frontMostLines(lines),
                     {frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(contentRows)},
                     size,
                     " at " + std::to_string(size.columns) + "\u00d7" + std::to_string(size.rows)};
    std::vector<TerminalFinding> findings;
    checkFocusedReadsWhole(read, findings);
    checkHiddenIsCounted(read, findings);
    checkNothingSaidOnlyToListeners(read, findings);
    checkHeadingIndents(read, findings);
    checkCardRows(read, findings);
    return findings;
}

std::vector<TerminalFinding> terminalFindings(const std::vector<DescribedLine>& lines, TerminalSize size) {
    const std::vector<std::string> status = {"status"};
    return terminalFindings(lines, size, terminalFrame(lines, size, status, false), 1);
}

}  // namespace ui
