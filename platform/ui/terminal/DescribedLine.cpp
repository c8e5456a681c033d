/*
 * Makes lines from counts, type names and row parts, composing the words here and keeping a row's
 * or count's numbers and parts beside them, so that a reader need not parse the text.
 */
#include "ui/terminal/DescribedLine.h"

namespace ui {

DescribedLine DescribedLine::countOf(int depth, int hidden, HiddenWhere where) {
    DescribedLine line(depth, countWords(hidden, where));
    line.kind = LineKind::count;
    line.hidden = hidden;
    line.where = where;
    return line;
}

DescribedLine DescribedLine::controllerLine(int depth, std::string typeName) {
    DescribedLine line(depth, controllerWords(typeName));
    line.kind = LineKind::controller;
    return line;
}

DescribedLine DescribedLine::row(int depth, LineKind kind, std::vector<LinePart> parts, int hiddenBefore,
                                 int hiddenAfter) {
    DescribedLine line(depth, {});
    line.kind = kind;
    const bool cards = kind == LineKind::cards;
    if (hiddenBefore > 0) line.text = countWords(hiddenBefore, HiddenWhere::left);
    for (const LinePart& part : parts) {
        // A count on the left has already made the text non-empty, so even the first part then
        // gets a separator.
        if (!line.text.empty()) line.text += cards ? marks::kCards : " ";
        const std::string words = cards ? part.text : controlWords(part.text, part.marks);
        line.text += part.focused ? focusedInRow(words) : words;
        // One focused part makes the whole row focused.
        line.focused = line.focused || part.focused;
    }
    if (hiddenAfter > 0) line.text += std::string(marks::kCards) + countWords(hiddenAfter, HiddenWhere::right);
    // Moved only now, because the loop above still reads the parts.
    line.parts = std::move(parts);
    line.hiddenBefore = hiddenBefore;
    line.hiddenAfter = hiddenAfter;
    line.wraps = true;
    return line;
}

}  // namespace ui
