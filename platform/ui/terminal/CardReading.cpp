#include "ui/terminal/CardReading.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "ui/terminal/ViewerWords.h"
#include "ui/toolkit/Describe.h"
#include "ui/toolkit/ImageView.h"
#include "ui/toolkit/ShownViews.h"
#include "ui/toolkit/View.h"

namespace ui::viewer_lines {

namespace {

/// The spoken label of the first accessibility element inside `view`.
std::optional<std::string> elementLabel(const View& view) {
    for (const auto& child : view.subviews()) {
        if (!child->isShown()) continue;
        if (child->isAccessibilityElement()) {
            auto label = child->accessibilityLabel();
            if (label && !oneLine(*label).empty()) return label;
            continue;
        }
        if (auto label = elementLabel(*child)) return label;
    }
    return std::nullopt;
}

/// Whether `spoken` says `words` as whole words ("27 min" is not said by "27 minutes").
bool saysWords(const std::string& spoken, const std::string& words) {
    const auto isWordChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    for (auto at = spoken.find(words); at != std::string::npos; at = spoken.find(words, at + 1)) {
        const std::size_t after = at + words.size();
        if ((at == 0 || !isWordChar(spoken[at - 1])) && (after >= spoken.size() || !isWordChar(spoken[after])))
            return true;
    }
    return false;
}

/// The phrases of a spoken label (between ". " or ","), trimmed of spaces and full stops, empty ones left out.
std::vector<std::string> phrasesOf(const std::string& spoken) {
    std::vector<std::string> phrases;
    for (std::size_t at = 0; at < spoken.size();) {
        const std::size_t end = std::min(spoken.find(',', at), spoken.find(". ", at));
        std::string phrase = spoken.substr(at, end == std::string::npos ? std::string::npos : end - at);
        while (!phrase.empty() && (phrase.back() == ' ' || phrase.back() == '.')) phrase.pop_back();
        while (!phrase.empty() && (phrase.front() == ' ' || phrase.front() == '.')) phrase.erase(0, 1);
        if (!phrase.empty()) phrases.push_back(std::move(phrase));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return phrases;
}

bool isCount(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(),
                                        [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

/// What a card speaks for itself: its own spoken label, else its first part's that speaks as one.
std::string cardSpoken(const View& card) {
    std::optional<std::string> label = card.accessibilityLabel();
    if (!label || oneLine(*label).empty()) label = elementLabel(card);
    return label ? oneLine(*label) : std::string();
}

/// Whether a shown text lies over the card's picture: its middle inside the picture, or it is part of the picture
/// (a badge in its overlay, sticking out past its edge) or of the picture's own container (the area of a
/// playlist's thumbnails with its duration), when the card's other texts lie outside that container.
bool liesOverPicture(const Shown& shown, const Picture& picture, const std::vector<Shown>& where, const View& card) {
    if (!picture.view) return false;
    const Rect& f = shown.frame;
    if (picture.frame.contains(Point{f.minX() + f.width() / 2, f.minY() + f.height() / 2})) return true;
    if (!shown.view) return false;
    if (shown.view->isDescendant(*picture.view)) return true;
    const View* area = picture.view->superviewRaw();
    if (!area || area == &card || !area->isDescendant(card) || !shown.view->isDescendant(*area)) return false;
    return std::any_of(where.begin(), where.end(),
                       [area](const Shown& other) { return other.view && !other.view->isDescendant(*area); });
}

/// Whether `phrase` reads as a name that follows a card's spoken title (an episode's name after its show's):
/// words that start with a capital and are not a sentence.
bool readsAsName(const std::string& phrase) {
    constexpr int kLongestName = 8;  // words
    if (phrase.empty() || std::isupper(static_cast<unsigned char>(phrase.front())) == 0) return false;
    return std::count(phrase.begin(), phrase.end(), ' ') < kLongestName;
}

}  // namespace

void collectTexts(const View& view, Point inner, std::vector<std::string>& texts, bool spoken,
                  std::vector<Shown>* where) {
    for (const auto& child : view.subviews()) {
        if (child->isDescribeInternal() || !child->isShown()) continue;
        const Rect frame = windowFrame(*child, inner);
        DescribeInfo info;
        child->describeContent(info);
        std::string text = info.text ? oneLine(*info.text) : std::string();
        bool speaksForParts = false;
        if (text.empty() && spoken)
            if (auto label = child->accessibilityLabel()) {
                text = spokenAsShown(*label, true);
                speaksForParts = !text.empty();
            }
        if (!text.empty() && std::find(texts.begin(), texts.end(), text) == texts.end()) {
            texts.push_back(std::move(text));
            if (where) where->push_back({frame, child.get()});
        }
        if (speaksForParts) continue;
        collectTexts(*child, innerOrigin(*child, frame), texts, spoken, where);
    }
}

Picture largestPicture(const View& view, Point inner) {
    Picture largest;
    const auto area = [](const Rect& r) { return r.width() * r.height(); };
    forEachShownSubview(view, inner, [&](const View& child, const Rect& frame, Point childInner) {
        if (dynamic_cast<const ImageView*>(&child) && area(frame) > area(largest.frame)) largest = {frame, &child};
        const Picture deeper = largestPicture(child, childInner);
        if (area(deeper.frame) > area(largest.frame)) largest = deeper;
    });
    return largest;
}

std::vector<std::string> cardReading(const View& card, std::vector<std::string> texts, const std::vector<Shown>& where,
                                     const Picture& picture) {
    const std::string spoken = cardSpoken(card);
    const std::vector<std::string> phrases = phrasesOf(spoken);
    std::vector<std::string> titles;
    std::vector<std::string> badges;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        std::string text = texts[i];
        const bool overPicture = liesOverPicture(where[i], picture, where, card);
        if (isCount(text)) {
            // Said by the card, or by what holds the count in the card (a badge that speaks "8 episodes").
            std::vector<std::string> saying = phrases;
            for (const View* v = where[i].view; v && v != &card; v = v->superviewRaw())
                if (auto label = v->accessibilityLabel())
                    for (auto& phrase : phrasesOf(oneLine(*label))) saying.push_back(std::move(phrase));
            for (const auto& phrase : saying)
                if (phrase.rfind(text + " ", 0) == 0 && phrase.size() > text.size() + 1 &&
                    std::isalpha(static_cast<unsigned char>(phrase[text.size() + 1])) != 0) {
                    text = phrase.substr(0, phrase.find(' ', text.size() + 1));
                    break;
                }
        }
        (overPicture || isCount(texts[i]) ? badges : titles).push_back(std::move(text));
    }
    if (titles.empty()) {
        const auto said = [&texts](const std::string& phrase) {
            return std::any_of(texts.begin(), texts.end(), [&](const std::string& text) {
                return saysWords(phrase, text) || saysWords(text, phrase);
            });
        };
        const auto shown = [&texts](const std::string& phrase) {
            return std::find(texts.begin(), texts.end(), phrase) != texts.end();
        };
        std::optional<std::size_t> title;
        bool shownTitle = false;
        for (std::size_t i = 0; i < phrases.size(); ++i) {
            const std::string& phrase = phrases[i];
            if (said(phrase)) {
                if (title && shown(phrase)) {
                    title = i;  // a shown text is the title after all
                    shownTitle = true;
                    break;
                }
                continue;
            }
            // Not a number, nor a word that names what follows it ("duration. 95 minutes").
            if (!title && std::isdigit(static_cast<unsigned char>(phrase.front())) == 0 &&
                std::islower(static_cast<unsigned char>(phrase.front())) == 0)
                title = i;
        }
        if (!title) {
            // Nothing unsaid names it: the shown text it speaks first, as a whole phrase, is its title.
            for (std::size_t i = 0; i < phrases.size() && !title; ++i)
                if (!isCount(phrases[i]) && shown(phrases[i])) title = i;
            shownTitle = title.has_value();
        }
        if (title && shownTitle) {
            if (auto at = std::find(badges.begin(), badges.end(), phrases[*title]); at != badges.end())
                badges.erase(at);
            titles.push_back(phrases[*title]);
        } else if (title) {
            titles.push_back(phrases[*title]);
            if (*title + 1 < phrases.size() && !said(phrases[*title + 1]) && readsAsName(phrases[*title + 1]))
                titles.push_back(phrases[*title + 1]);
        }
    }
    titles.insert(titles.end(), badges.begin(), badges.end());
    // A picture that names what the card is (a channel's logo, lettered with its name) leads the reading, unless
    // the card also says the name in words (a live card draws its channel's name only while focused).
    if (picture.view && !texts.empty())
        if (auto name = picture.view->accessibilityLabel()) {
            const std::string said = spokenAsShown(oneLine(*name));
            const bool inWords = std::any_of(texts.begin(), texts.end(), [&said](const std::string& text) {
                return saysWords(text, said) || saysWords(said, text);
            });
            if (!said.empty() && !inWords) titles.insert(titles.begin(), said);
        }
    return titles;
}

}  // namespace ui::viewer_lines
