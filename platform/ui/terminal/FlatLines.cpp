#include "ui/terminal/FlatLines.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "ui/terminal/TerminalMarks.h"

namespace ui::viewer_lines {

namespace {

/// Whether `flat` holds a control or a card.
bool holdsActions(const std::vector<Flat>& flat, std::size_t from) {
    for (std::size_t i = from; i < flat.size(); ++i)
        if (flat[i].kind == Node::Kind::control || flat[i].kind == Node::Kind::card || flat[i].line.focused)
            return true;
    return false;
}

/// Whether `text` reads as a heading (a few words, not a sentence): "Categories", not a notice over a grid.
bool readsAsHeading(const std::string& text) {
    constexpr int kLongestHeading = 8;  // words
    return !text.empty() && text.back() != '.' && std::count(text.begin(), text.end(), ' ') < kLongestHeading;
}

/// Whether `next` may follow `previous` on its line: controls, or a grid's cards, side by side at one depth.
bool sameRow(const Flat& previous, const Flat& next) {
    if (!previous.joins || !next.joins || previous.kind != next.kind || previous.line.depth != next.line.depth)
        return false;
    const double top = std::max(previous.frame.minY(), next.frame.minY());
    const double bottom = std::min(previous.frame.maxY(), next.frame.maxY());
    return bottom > top && next.frame.minX() >= previous.frame.minX();
}

/// Whether `line` counts a rail's cards past one of its ends (`end`), beside its cards' line.
bool countsAcross(const DescribedLine& line, HiddenWhere end, int depth) {
    return line.kind == LineKind::count && line.depth == depth && line.where == end;
}

}  // namespace

void flatten(std::span<const Node> nodes, int depth, std::vector<Flat>& out, std::string& pending) {
    for (const Node& node : nodes) {
        if (node.kind == Node::Kind::structure && !node.focused) {
            if (pending.empty()) pending = node.status;
            std::vector<Flat> inner;
            flatten(node.children, depth, inner, pending);
            // A container's first text heads what follows it when that holds controls or cards; a later text
            // right over cards (a section's heading) heads those at the same indent.
            const auto mayHead = [&](std::size_t i) {
                return inner[i].kind == Node::Kind::text && inner[i].line.depth == depth && !inner[i].line.focused &&
                       !inner[i].alertText && !inner[i].inCell && !inner[i].heads && !inner[i].holds &&
                       i + 1 < inner.size() && inner[i + 1].line.depth == depth;
            };
            const auto headsSection = [&](std::size_t i) {
                return mayHead(i) && inner[i + 1].kind == Node::Kind::card && readsAsHeading(inner[i].line.text);
            };
            // What lies before the first heading (a section whose heading is scrolled away) heads nothing; but where
            // sections follow, the count of what is above stands in its heading's place, the section's cards under it
            // as the others' are under theirs.
            bool headed = false;
            if (inner.size() > 2 && inner[0].kind == Node::Kind::count && inner[0].line.where == HiddenWhere::above &&
                inner[0].line.depth == depth && inner[1].kind == Node::Kind::card) {
                for (std::size_t i = 1; i + 1 < inner.size() && !headed; ++i) headed = headsSection(i);
            }
            for (std::size_t i = headed ? 1 : 0; i < inner.size(); ++i) {
                // (A text of lines of its own, a caption's speakers, or a sentence heads nothing.)
                if (mayHead(i) && (i == 0 ? holdsActions(inner, 1) && inner[i].line.parts.empty() &&
                                                readsAsHeading(inner[i].line.text)
                                          : headsSection(i))) {
                    inner[i].line.wraps = false;  // a heading is one line, kept above what it heads
                    inner[i].line.kind = LineKind::heading;
                    inner[i].line.parts.clear();
                    inner[i].heads = true;
                    headed = true;
                } else if (headed) {
                    ++inner[i].line.depth;
                }
            }
            if (node.cell)
                for (Flat& line : inner) line.inCell = true;
            out.insert(out.end(), std::make_move_iterator(inner.begin()), std::make_move_iterator(inner.end()));
            continue;
        }
        Flat flat;
        flat.kind = node.kind;
        flat.joins = node.joins && node.children.empty();
        flat.frame = node.frame;
        flat.line.depth = depth;
        flat.line.text = node.focused && node.kind != Node::Kind::controller ? focusedWords(node.text) : node.text;
        flat.line.focused = node.focused;
        flat.phrases = node.phrases;
        flat.marks = node.marks;
        flat.holds = node.kind == Node::Kind::text && !node.children.empty();
        switch (node.kind) {
            case Node::Kind::controller:
                flat.line = DescribedLine::controllerLine(depth, node.text);
                break;
            case Node::Kind::count:
                flat.line = DescribedLine::countOf(depth, node.hidden, node.where);
                break;
            case Node::Kind::control:
                flat.line.kind = LineKind::controls;
                flat.line.parts = {LinePart{
                    node.phrases.empty() ? std::string(" ") : node.phrases.front(), {}, node.marks, node.focused}};
                break;
            case Node::Kind::card:
                flat.line.kind = LineKind::cards;
                flat.line.parts = {LinePart{
                    node.text, node.phrases.size() > 1 ? node.phrases.front() : std::string(), {}, node.focused}};
                break;
            default:
                flat.line.kind = LineKind::text;
                flat.line.spoken = node.spoken;
                for (const auto& phrase : node.phrases) flat.line.parts.push_back(LinePart{phrase, {}, {}, false});
                break;
        }
        flat.line.textSize = node.textSize;
        // A text is read in full: it wraps (a heading is cut above, an alert's texts always wrap).
        flat.alertText = node.wraps;
        flat.line.wraps = node.wraps || (node.kind == Node::Kind::text && node.children.empty());
        flat.line.status = node.status;
        flat.line.besidePage = node.besidePage;
        if (flat.line.status.empty()) flat.line.status = std::exchange(pending, {});
        out.push_back(std::move(flat));
        // A view that shows words of its own and holds others (a transport bar's time over its title and menus): its
        // words, then what it holds, each at its own level, not hung under its words.
        flatten(node.children, node.kind == Node::Kind::text ? depth : depth + 1, out, pending);
    }
}

std::vector<DescribedLine> joinRows(std::vector<Flat>& flat) {
    std::vector<DescribedLine> lines;
    lines.reserve(flat.size());
    for (std::size_t i = 0; i < flat.size(); ++i) {
        const bool cards = flat[i].kind == Node::Kind::card && flat[i].joins;
        const int depth = flat[i].line.depth;
        // (The lines before are in `lines` by now.)
        const bool before = cards && i > 0 && countsAcross(lines.back(), HiddenWhere::left, depth);
        std::size_t j = i + 1;
        while (j < flat.size() && sameRow(flat[j - 1], flat[j])) ++j;
        const bool after = cards && j < flat.size() && countsAcross(flat[j].line, HiddenWhere::right, depth);
        if (j == i + 1 && !before && !after) {
            lines.push_back(std::move(flat[i].line));
            continue;
        }
        int hiddenBefore = 0;
        if (before) {
            hiddenBefore = lines.back().hidden;  // the count before the row's first card joins its line
            lines.pop_back();
        }
        std::vector<LinePart> parts;
        bool besidePage = false;
        std::string status;
        for (std::size_t k = i; k < j; ++k) {
            const DescribedLine& part = flat[k].line;
            parts.insert(parts.end(), part.parts.begin(), part.parts.end());
            besidePage = besidePage || part.besidePage;
            if (status.empty()) status = part.status;
        }
        const int hiddenAfter = after ? flat[j++].line.hidden : 0;
        DescribedLine row = DescribedLine::row(depth, cards ? LineKind::cards : LineKind::controls, std::move(parts),
                                               hiddenBefore, hiddenAfter);
        row.besidePage = besidePage;
        row.status = std::move(status);
        lines.push_back(std::move(row));
        i = j - 1;
    }
    return lines;
}

}  // namespace ui::viewer_lines
