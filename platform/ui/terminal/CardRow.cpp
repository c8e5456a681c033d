#include "ui/terminal/CardRow.h"

namespace ui {

std::string_view afterItsShow(const std::vector<LinePart>& cards, std::size_t index) {
    if (index >= cards.size()) return {};
    const LinePart& card = cards[index];
    const std::string_view text = card.text;
    if (index == 0 || card.lead.empty() || card.lead != cards[index - 1].lead) return text;
    if (!text.starts_with(card.lead) || !text.substr(card.lead.size()).starts_with(marks::kPhrases)) return text;
    return text.substr(card.lead.size() + marks::kPhrases.size());
}

}  // namespace ui
