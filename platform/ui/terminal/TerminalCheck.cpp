#include "ui/terminal/TerminalCheck.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <set>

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

/// The number a row of the screen counts as hidden, as a viewer reads it ("… 12 more below"); none for another row.
std::optional<std::size_t> countedOn(const std::string& row) {
    static constexpr std::string_view mark = "\u2026 ";
    const std::string text = trimmed(row);
    if (text.rfind(mark, 0) != 0) return std::nullopt;
    std::size_t at = mark.size();
    std::size_t count = 0;
    const std::size_t digits = at;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) != 0; ++at)
        count = count * 10 + static_cast<std::size_t>(text[at] - '0');
    if (at == digits || text.compare(at, 5, " more") != 0) return std::nullopt;
    return count;
}

/// A row of cards' pieces between " | " as a viewer reads them: its cards, and the counts at its ends ("‹ 2 more",
/// "6 more ›") as that many cards.
std::size_t cardsReadOn(const std::string& row) {
    std::size_t total = 0;
    std::size_t from = 0;
    while (true) {
        const std::size_t at = row.find(" | ", from);
        const std::string piece = row.substr(from, at == std::string::npos ? std::string::npos : at - from);
        std::size_t count = 0;
        int used = 0;
        if (std::sscanf(piece.c_str(), "\u2039 %zu more%n", &count, &used) == 1 &&
            static_cast<std::size_t>(used) == piece.size()) {
            total += count;
        } else if (std::sscanf(piece.c_str(), "%zu more \u203a%n", &count, &used) == 1 &&
                   static_cast<std::size_t>(used) == piece.size()) {
            total += count;
        } else {
            ++total;
        }
        if (at == std::string::npos) return total;
        from = at + 3;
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
                    if (line.kind == LineKind::controls) return "[" + part.text + "]";
                    if (i > 0 && !part.lead.empty() && part.lead == line.parts[i - 1].lead)
                        shortened = part.text.substr(std::min(part.text.size(), part.lead.size() + 4));  // " · "
                    return part.text;
                }
                return std::nullopt;
            case LineKind::text: {
                std::string words;
                for (const auto& part : line.parts) words += part.text;
                if (words.empty()) words = line.text.rfind("* ", 0) == 0 ? line.text.substr(2) : line.text;
                if (words == "\u2026") return std::nullopt;  // a focused view with no words
                return words;
            }
            default:
                return std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace

std::vector<TerminalFinding> terminalFindings(const std::vector<DescribedLine>& lines, TerminalSize size,
                                              const std::vector<std::string>& frame, int statusRows) {
    std::vector<TerminalFinding> findings;
    const std::string at = " at " + std::to_string(size.columns) + "\u00d7" + std::to_string(size.rows);
    const std::vector<DescribedLine> front = frontMostLines(lines);
    const std::size_t contentRows =
        frame.size() - std::min(frame.size(), static_cast<std::size_t>(std::max(0, statusRows)));
    const std::vector<std::string> content(frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(contentRows));

    // The focused item reads whole.
    std::string screen;
    for (const auto& row : content) screen += withoutSpaces(row);
    std::string shortened;
    if (auto reading = focusedReading(front, shortened)) {
        // (A card's own " | " draws as " ¦ ", so as not to read as two cards.)
        const auto drawn = [](std::string words) {
            for (auto bar = words.find(" | "); bar != std::string::npos; bar = words.find(" | ", bar + 1))
                words.replace(bar, 3, " \u00a6 ");
            return withoutSpaces(words);
        };
        const bool fits = reading->size() < contentRows * static_cast<std::size_t>(std::max(1, size.columns)) / 2;
        const bool shown = screen.find(drawn(*reading)) != std::string::npos ||
                           (!shortened.empty() && screen.find(drawn(shortened)) != std::string::npos);
        if (fits && !shown)
            findings.push_back({"the focused item does not read whole" + at + ": \"" + *reading + "\""});
    }

    // What is hidden is counted, and while something is, no row is blank.
    const std::vector<DescribedLine> rows = viewerRows(front, size.columns);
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
    for (const auto& row : content) {
        if (trimmed(row).empty()) {
            ++blank;
            continue;
        }
        blank = 0;
        ++drawnRows;
        if (auto count = countedOn(row)) {
            shownOrCounted += *count;
            // (What a row of cards or a carousel holds past its ends is not what blank rows could show.)
            const bool across = row.ends_with(" to the left") || row.ends_with(" to the right");
            if (!countRow && !across) countRow = trimmed(row);
        } else {
            ++shownOrCounted;
        }
    }
    if (countRow && blank > 0) {
        // Every line the drawing was given is on the screen: what is counted hidden has no cells to draw yet.
        const bool screen = drawnRows == given;
        findings.push_back({std::to_string(blank) + " row(s) blank" + at + " while \"" + *countRow +
                                "\" is counted hidden" + (screen ? " (items with no cells made)" : ""),
                            screen});
    }
    if (shownOrCounted < all)
        findings.push_back({std::to_string(all - shownOrCounted) + " line(s) hidden" + at +
                            " with nothing counting them (" + std::to_string(all) + " lines, " +
                            std::to_string(shownOrCounted) + " shown or counted)"});

    // Nothing said only to a listener shows.
    for (const auto& line : front)
        if (line.spoken && !line.focused && saidOnlyToListeners(line.text))
            for (const auto& row : content)
                if (trimmed(row) == line.text) {
                    findings.push_back(
                        {"a form said only to a listener is on the screen" + at + ": \"" + line.text + "\""});
                    break;
                }

    // Headings of one level stand at one indent.
    std::map<int, std::set<std::size_t>> indents;
    std::map<int, std::string> examples;
    for (const auto& line : front) {
        if (line.kind != LineKind::heading) continue;
        for (const auto& row : content)
            if (!trimmed(row).empty() && trimmed(row) == line.text) {
                indents[line.level].insert(row.size() - trimmed(row).size());
                examples[line.level] += (examples[line.level].empty() ? "\"" : ", \"") + line.text + "\"";
            }
    }
    for (const auto& [level, at_] : indents)
        if (at_.size() > 1)
            findings.push_back(
                {"headings of one level at " + std::to_string(at_.size()) + " indents" + at + ": " + examples[level]});

    // Each row of cards reads as its cards.
    for (const auto& line : front) {
        if (line.kind != LineKind::cards || (line.parts.size() < 2 && line.hiddenBefore + line.hiddenAfter == 0))
            continue;
        const std::size_t cards = line.parts.size() + static_cast<std::size_t>(line.hiddenBefore + line.hiddenAfter);
        const auto drawn = viewerRows({line}, size.columns);
        if (drawn.empty()) continue;
        const std::size_t read = cardsReadOn(drawn.front().text);
        if (read != cards)
            findings.push_back({"a row of " + std::to_string(cards) + " cards reads as " + std::to_string(read) + at +
                                ": " + drawn.front().text});
    }
    return findings;
}

std::vector<TerminalFinding> terminalFindings(const std::vector<DescribedLine>& lines, TerminalSize size) {
    const std::vector<std::string> status = {"status"};
    return terminalFindings(lines, size, terminalFrame(lines, size, status, false), 1);
}

}  // namespace ui
