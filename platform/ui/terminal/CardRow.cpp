/*
 * Draws a row of cards as one line of text, choosing which cards show and how many characters each
 * gets. Every card is kept in two readings, one with its show's name and one that leaves the name
 * to a card of the same show before it. A window of cards around the focused one is tried with
 * that card whole, then, if that fails, with it shortened like the rest. The columns left by
 * separators and end counts are shared among the cards shown.
 */
#include "ui/terminal/CardRow.h"

#include <algorithm>

#include "foundation/Text.h"
#include "ui/terminal/ColumnText.h"

namespace ui {

using foundation::text::codePointCount;

// The result is a view into the card's own text, so `cards` must outlive it; an index past the end
// gives an empty view.
std::string_view afterItsShow(const std::vector<LinePart>& cards, std::size_t index) {
    if (index >= cards.size()) return {};
    const LinePart& card = cards[index];
    const std::string_view text = card.text;
    if (index == 0 || card.lead.empty() || card.lead != cards[index - 1].lead) return text;
    // The separator must follow the name, since "Harbour Lightship" also starts with "Harbour
    // Lights".
    if (!text.starts_with(card.lead) || !text.substr(card.lead.size()).starts_with(marks::kPhrases)) return text;
    return text.substr(card.lead.size() + marks::kPhrases.size());
}

std::string cardRow(const DescribedLine& line, int columns, std::string& whole) {
    static const std::string separator(marks::kCards);
    std::vector<std::string> cards;
    std::vector<std::string> named;
    // One past the last part stands for no focus, which the `focus < n` tests below rely on.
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
            // Starts one card before the focus, or earlier when the window would run past the end:
            // of 4 cards with focus 2, showing 3 starts at 1. Showing 1 also gives 1, which misses
            // the focus, so the next line moves it to 2.
            first = focus < n ? std::min(focus > 0 ? focus - 1 : 0, n - shown) : 0;
            if (focus < n && first + shown <= focus) first = focus + 1 - shown;
            std::size_t needed = (shown - 1) * separator.size();
            for (std::size_t i = first; i < first + shown; ++i) {
                // The first card is measured with its show's name because it is drawn with it.
                const std::size_t length = codePointCount(i == first ? named[i] : cards[i]);
                needed += focusWhole && i == focus ? length : std::min(length, focusWhole ? kNeighbour : kReadableCard);
            }
            if (left + first > 0) needed += codePointCount(moreBefore(left + first)) + separator.size();
            if (right + (n - first - shown) > 0)
                needed += codePointCount(moreAfter(right + n - first - shown)) + separator.size();
            if (needed <= width) return true;
            // Leaves `shown` at 1, so a row too narrow for any card still draws one, cut.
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
    // The sizes are unsigned, so a width too small for the subtraction falls back to one column a
    // card.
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
    // Shortest first, so that what a short card leaves over passes to the longer ones: 43 columns
    // for lengths 11, 30 and 41 give 11, 16 and 16.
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
    // Filled only when the focused card was cut, without the focus mark.
    if (focus < n && focus >= first && focus < first + shown &&
        codePointCount(parts[focus - first]) > room[focus - first]) {
        // The focused card's whole reading, its show's name included.
        whole = named[focus].substr(marks::kFocusedInRow.size());
    }
    return row + after;
}

}  // namespace ui
