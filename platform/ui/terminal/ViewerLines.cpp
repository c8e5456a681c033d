// describeForViewer: the window as a viewer reads it.
#include "ui/terminal/ViewerLines.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "ui/toolkit/AlertController.h"
#include "ui/toolkit/CollectionView.h"
#include "ui/toolkit/CollectionViewCell.h"
#include "ui/toolkit/Control.h"
#include "ui/toolkit/Describe.h"
#include "ui/toolkit/FocusEngine.h"
#include "ui/toolkit/ImageView.h"
#include "ui/toolkit/Keyboard.h"
#include "ui/toolkit/Label.h"
#include "ui/toolkit/ScrollView.h"
#include "ui/toolkit/ShownViews.h"
#include "ui/toolkit/StackView.h"
#include "ui/toolkit/TabBarController.h"
#include "ui/toolkit/TextField.h"
#include "ui/toolkit/ViewController.h"
#include "ui/toolkit/Window.h"

namespace ui {

bool saidOnlyToListeners(const std::string& phrase) {
    constexpr int kLongestName = 8;  // words
    return !phrase.empty() && (std::islower(static_cast<unsigned char>(phrase.front())) != 0 ||
                               std::count(phrase.begin(), phrase.end(), ' ') >= kLongestName);
}

std::string countWords(int hidden, HiddenWhere where) {
    static constexpr const char* kWhere[] = {"", " above", " below", " to the left", " to the right"};
    return "\u2026 " + std::to_string(hidden) + " more" + kWhere[static_cast<int>(where)];
}

DescribedLine DescribedLine::countOf(int depth, int hidden, HiddenWhere where) {
    DescribedLine line(depth, countWords(hidden, where));
    line.kind = LineKind::count;
    line.hidden = hidden;
    line.where = where;
    return line;
}

DescribedLine DescribedLine::controllerLine(int depth, std::string typeName) {
    DescribedLine line(depth, "@" + std::move(typeName));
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
        if (!line.text.empty()) line.text += cards ? " | " : " ";
        line.text += (part.focused ? "*" : "") + (cards ? part.text : "[" + part.text + "]" + part.marks);
        line.focused = line.focused || part.focused;
    }
    if (hiddenAfter > 0) line.text += " | " + countWords(hiddenAfter, HiddenWhere::right);
    line.parts = std::move(parts);
    line.hiddenBefore = hiddenBefore;
    line.hiddenAfter = hiddenAfter;
    line.wraps = true;
    return line;
}

namespace viewer_lines {

/// One thing on the screen before it becomes lines: what it is decides how it reads and whether it stays.
struct Node {
    /// `count`: how many items of a collection are not shown ("… 12 more below"): read as a text, never a heading.
    enum class Kind { structure, controller, text, control, card, count };
    explicit Node(Kind kind = Kind::structure, std::string text = {}) : kind(kind), text(std::move(text)) {}

    Kind kind = Kind::structure;
    std::string text;
    /// A card's phrases (its title, subtitle, badges); a control's title; a text's own lines when it has line breaks.
    std::vector<std::string> phrases;
    /// A count: how many, and where.
    int hidden = 0;
    HiddenWhere where = HiddenWhere::unknown;
    bool focused = false;
    bool wraps = false;
    /// A control that may share a line with its sibling controls (not an alert's buttons).
    bool joins = false;
    /// Its text is its spoken label: it gives way to the texts inside it (what the screen shows).
    bool spoken = false;
    /// Its line's words are its spoken label, not words the screen shows.
    bool saysLabel = false;
    /// An image read by its spoken label (a logo, an avatar).
    bool picture = false;
    /// A control with no title or spoken label of its own.
    bool untitled = false;
    /// A collection's cell (holding more than a card): one item among its siblings.
    bool cell = false;
    /// Part of a tab bar, beside its tab's page.
    bool besidePage = false;
    /// What follows a control's title: " [selected]", " [disabled]".
    std::string marks;
    double textSize = 0;
    std::string status;
    /// Where it is in the window (a control's, for the rows).
    Rect frame;
    std::vector<Node> children;
};

/// A line with what it came from, while the tree is flattened.
struct Flat {
    DescribedLine line;
    Node::Kind kind = Node::Kind::text;
    std::vector<std::string> phrases;
    std::string marks;
    bool joins = false;
    /// An alert's title or message: never a heading.
    bool alertText = false;
    /// From a collection's cell: it heads nothing outside it (a rail's heading whose cards are scrolled away).
    bool inCell = false;
    /// A heading already (of what follows it in the container it came from): the containers around that one leave
    /// it as it is.
    bool heads = false;
    /// A text that holds other views (read after it at its level): it heads nothing.
    bool holds = false;
    Rect frame;
};

/// `text` on one line: its line breaks stay on its one line, and each run of spaces (a space before a line break
/// included) is one space.
std::string oneLine(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
        if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
        out += c;
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

/// A spoken label as words on the screen: its phrases (between ". " or ",") each once, empty ones left out. A label
/// joined from a tile's two images ("Orvio Plus. Orvio Plus") or listing a playlist's shows reads once. On a card
/// (`onCard`), its phrases read as a card's texts do, joined by " · ", and what is said only to listeners is left
/// out, unless nothing else is said.
std::string spokenAsShown(const std::string& spoken, bool onCard = false) {
    if (onCard) {
        std::string shown = spokenAsShown(spoken);
        std::string kept;
        for (std::size_t at = 0; at < shown.size();) {
            const std::size_t end = std::min(shown.find(". ", at), shown.find(", ", at));
            const std::string phrase = shown.substr(at, end == std::string::npos ? std::string::npos : end - at);
            if (!saidOnlyToListeners(phrase)) kept += (kept.empty() ? "" : " \u00b7 ") + phrase;
            if (end == std::string::npos) break;
            at = end + 2;
        }
        return kept.empty() ? shown : kept;
    }
    std::vector<std::string> seen;
    std::string out;
    for (std::size_t at = 0; at < spoken.size();) {
        const std::size_t period = spoken.find(". ", at);
        const std::size_t comma = spoken.find(',', at);
        const std::size_t end = std::min(period, comma);
        std::string phrase = oneLine(spoken.substr(at, end == std::string::npos ? std::string::npos : end - at));
        while (!phrase.empty() && phrase.back() == '.') phrase.pop_back();
        if (!phrase.empty() && std::find(seen.begin(), seen.end(), phrase) == seen.end()) {
            if (!out.empty()) out += (at > 0 && spoken[at - 1] == ',') ? ", " : ". ";
            out += phrase;
            seen.push_back(std::move(phrase));
        }
        if (end == std::string::npos) break;
        at = end + (end == period ? 2 : 1);
    }
    return out;
}

/// The size of a label's type: its attributed text's first font, else its font.
double textSizeOf(const View& view) {
    auto label = dynamic_cast<const Label*>(&view);
    if (!label) return 0;
    if (auto attributed = label->attributedText()) {
        for (const auto& run : attributed->runs())
            if (run.attributes.font) return run.attributes.font->pointSize();
    }
    return label->font().pointSize();
}

bool isCell(const View& view) {
    return dynamic_cast<const CollectionViewCell*>(&view) != nullptr;
}

/// A cell, header or footer made ahead of its display.
bool isPrepared(const View& view) {
    auto element = dynamic_cast<const CollectionReusableView*>(&view);
    return element && element->isPrepared() && element->displayedIndexPath();
}

bool isPreparedCell(const View& view) {
    return isCell(view) && isPrepared(view);
}

/// The words' one exception to what is shown: a cell (or header) made ahead of its display is hidden until it comes
/// into view, and is read all the same (unless it is transparent).
bool isPreparedShown(const View& view) {
    return isPrepared(view) && view.alpha() > 0.01;
}

/// What of a view's subtree is left out for lying off the window.
enum class Clip {
    none,    // nothing (inside a cell on the screen: it reads whole)
    sides,   // what lies beside the window (inside a scroll view: what lies above or below is reached by scrolling)
    window,  // what lies off the window
};

class Walker {
public:
    /// `editing`: the field the keyboard that is up edits (drawn with the keyboard, not where it sits).
    Walker(const Window& window, const View* focused, const View* editing)
        : window_(window), focused_(focused), editing_(editing) {}

    /// `origin`: the window position of `view`'s superview's coordinate space.
    void walk(const View& view, Point origin, bool root, Clip clip, std::vector<Node>& into) const {
        const std::size_t first = into.size();
        walkView(view, origin, root, clip, into);
        if (!isTabBar(view)) return;
        for (auto node = into.begin() + static_cast<std::ptrdiff_t>(first); node != into.end(); ++node)
            markBesidePage(*node);
    }

private:
    static bool isTabBar(const View& view) {
        const auto parent = view.superview();
        const auto tabs =
            parent ? std::dynamic_pointer_cast<TabBarController>(parent->owningViewController()) : nullptr;
        return tabs && tabs->tabBar().get() == &view;
    }

    static void markBesidePage(Node& node) {
        node.besidePage = true;
        for (Node& child : node.children) markBesidePage(child);
    }

    void walkView(const View& view, Point origin, bool root, Clip clip, std::vector<Node>& into) const {
        // A cell (or header) made ahead of its display, past the screen's edge, is hidden until it comes into view;
        // it is read with what a scroll view holds above or below the window.
        if (view.isDescribeInternal() || !(view.isShown() || isPreparedShown(view))) return;
        const Rect frame = root ? Rect{{0, 0}, view.frame().size} : windowFrame(view, origin);
        if (!root && outside(frame, clip)) return;
        if (&view == editing_) return;  // the keyboard's lines show it
        const Point inner = innerOrigin(view, frame);
        auto controller = view.owningViewController();
        if (controller) into.emplace_back(Node::Kind::controller, controller->typeName());
        if (auto alert = dynamic_cast<const AlertController*>(controller.get()); alert && view.describeLine()) {
            into.push_back(alertNode(*alert, view, inner));
            return;
        }
        // A cell on the screen reads whole (a rail's heading above the window's top, a card half past its edge), and
        // what a scroll view holds above or below the window is there to be read (and counted when it does not fit).
        const Clip innerClip = isCell(view)                                                     ? Clip::none
                               : clip == Clip::window && dynamic_cast<const ScrollView*>(&view) ? Clip::sides
                                                                                                : clip;
        if (isCell(view) && !holdsFocusables(view, inner)) {
            Node card{Node::Kind::card};
            card.frame = frame;
            card.focused = focused_ && (focused_ == &view || focused_->isDescendant(view));
            // What it shows in words; with none, what is spoken for it or for its parts.
            std::vector<std::string> texts;
            std::vector<Shown> where;
            collectTexts(view, inner, texts, false, &where);
            if (!texts.empty()) {
                texts = cardReading(view, std::move(texts), where, largestPicture(view, inner));
            } else if (auto label = view.accessibilityLabel(); label && !spokenAsShown(*label).empty()) {
                texts.push_back(spokenAsShown(*label, true));
            } else {
                collectTexts(view, inner, texts, true);
            }
            for (const auto& t : texts) card.text += (card.text.empty() ? "" : " \u00b7 ") + t;
            if (card.text.empty() && !card.focused) return;  // an image alone says nothing
            card.phrases = std::move(texts);
            into.push_back(std::move(card));
            return;
        }
        Node node = nodeFor(view, frame);
        node.frame = frame;
        node.cell = isCell(view);
        // The prepared cells read (one that says nothing, not configured until it is displayed, is counted).
        std::vector<IndexPath> preparedRead;
        for (const auto& child : view.subviews()) {
            const std::size_t before = node.children.size();
            walk(*child, inner, false, innerClip, node.children);
            if (node.children.size() > before && isPreparedCell(*child))
                preparedRead.push_back(*static_cast<const CollectionViewCell&>(*child).displayedIndexPath());
        }
        leaveWordsToCaptions(node.children);
        if (auto collection = dynamic_cast<const CollectionView*>(&view)) {
            // The cards of a row share its line, as the arrows walk them: a grid's row (up and down move between
            // rows) and a rail (its cards counted past either end on the same line).
            for (Node& child : node.children) child.joins = child.joins || child.kind == Node::Kind::card;
            countUnshown(*collection, preparedRead, node);
        }
        if (node.spoken && showsWords(node.children)) {
            if (node.kind == Node::Kind::control) {
                // A control that shows its words inside it (an avatar's name): they are its title.
                std::vector<std::string> texts;
                collectTexts(view, inner, texts);
                std::string title;
                for (const auto& t : texts) title += (title.empty() ? "" : " \u00b7 ") + t;
                node.text = "[" + title + "]" + node.marks;
                node.phrases = {title};
                node.children.clear();
            } else if (auto row = view.isAccessibilityElement() ? textsOnOneRow(node.children) : std::nullopt) {
                // Texts side by side that speak as one (a heading around a logo, a title and its link): one line,
                // left to right, as a viewer reads them.
                node.kind = Node::Kind::text;
                node.text = std::move(*row);
                node.saysLabel = false;
                node.children.clear();
            } else if (!node.focused) {
                node.kind = Node::Kind::structure;
                node.text.clear();
            } else if (!holdsFocusables(view, inner)) {
                // Focused, with the words it speaks shown inside it (an episode's tile): what it shows, once, as a
                // card reads.
                std::vector<std::string> texts;
                std::vector<Shown> where;
                collectTexts(view, inner, texts, false, &where);
                texts = cardReading(view, std::move(texts), where, largestPicture(view, inner));
                node.text.clear();
                for (const auto& t : texts) node.text += (node.text.empty() ? "" : " \u00b7 ") + t;
                node.children.clear();
                node.phrases.clear();
                node.saysLabel = false;
            }
        } else if (auto row = node.kind == Node::Kind::structure && laysOutARow(view)
                                  ? textsOnOneRow(node.children, true)
                                  : std::nullopt) {
            // Texts laid out in a row (a show's tags): one line, left to right.
            node.kind = Node::Kind::text;
            node.text = std::move(*row);
            node.phrases = {node.text};
            node.children.clear();
        } else if (node.untitled && !node.marks.empty()) {
            node.kind = Node::Kind::text;  // a page control: "page 2/5"
            node.joins = false;
            node.text = node.marks.substr(2, node.marks.size() - 3);
            node.phrases.clear();
        } else if (node.untitled && !node.focused) {
            return;  // an image-only control without a spoken label
        }
        into.push_back(std::move(node));
    }

private:
    /// A picture read by its spoken label gives way to the text that follows it (its caption): an avatar over its
    /// profile's name reads as the name, instead of the avatar's name heading it.
    static void leaveWordsToCaptions(std::vector<Node>& nodes) {
        for (std::size_t i = 0; i + 1 < nodes.size();) {
            const Node& next = nodes[i + 1];
            if (nodes[i].picture && nodes[i].kind == Node::Kind::text && !nodes[i].focused &&
                next.kind == Node::Kind::text && !next.spoken)
                nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(i));
            else
                ++i;
        }
    }

    /// Whether `r` lies off the window: beside it or (`Clip::window`) above or below it too.
    bool outside(const Rect& r, Clip clip) const {
        if (clip == Clip::none) return false;
        Rect bounds = window_.bounds();
        if (clip == Clip::sides) {
            // Anything above or below is in: only the sides count.
            bounds.origin.y = std::min(bounds.minY(), r.minY());
            bounds.size.height = std::max(bounds.maxY(), r.maxY()) - bounds.origin.y + 1;
        }
        return isOutside(r, bounds);
    }

    /// Whether a cell holds something focusable other than itself (a rail of cards, even one whose cards are not
    /// made yet, a page's buttons).
    static bool holdsFocusables(const View& view, Point inner) {
        bool holds = false;
        forEachShownSubview(view, inner, [&](const View& child, const Rect&, Point next) {
            holds = holds || isCell(child) || dynamic_cast<const Control*>(&child) ||
                    dynamic_cast<const CollectionView*>(&child) || holdsFocusables(child, next);
        });
        return holds;
    }

    /// Counts a collection's items that have no cell on the screen (scrolled past, or not reached yet): a line
    /// before its cells and one after them, in the words of the way it scrolls.
    static void countUnshown(const CollectionView& view, const std::vector<IndexPath>& preparedRead, Node& node) {
        auto& collection = const_cast<CollectionView&>(view);  // the counts are cached by the display pass
        std::vector<int> starts;                               // each section's first item, counted from the top
        int total = 0;
        for (int section = 0; section < collection.numberOfSections(); ++section) {
            starts.push_back(total);
            total += std::max(0, collection.numberOfItems(section));
        }
        int first = total;
        int last = -1;
        const auto read = [&](const std::optional<IndexPath>& path) {
            if (!path || path->section < 0 || path->section >= static_cast<int>(starts.size())) return;
            const int at = starts[static_cast<std::size_t>(path->section)] + path->item;
            first = std::min(first, at);
            last = std::max(last, at);
        };
        for (const auto& cell : collection.visibleCells()) read(collection.indexPathForCell(*cell));
        for (const auto& path : preparedRead) read(path);
        auto countNode = [](int count, HiddenWhere where) {
            Node counted(Node::Kind::count, countWords(count, where));
            counted.hidden = count;
            counted.where = where;
            return counted;
        };
        if (last < 0) {
            if (total > 0) node.children.push_back(countNode(total, HiddenWhere::unknown));
            return;
        }
        // A section's header scrolled away (a page's hero, a section's heading) is one more thing past that end.
        const auto sectionOf = [&starts](int at) {
            return static_cast<int>(std::upper_bound(starts.begin(), starts.end(), at) - starts.begin()) - 1;
        };
        const int firstSection = sectionOf(first);
        const int lastSection = sectionOf(last);
        for (int section = 0; section < collection.numberOfSections(); ++section) {
            if (section > firstSection && section <= lastSection) continue;
            const IndexPath header{section, 0};
            const auto attributes =
                collection.layoutAttributesForSupplementaryElement(kElementKindSectionHeader, header);
            if (!attributes || attributes->frame.height() <= 0 || attributes->frame.width() <= 0 ||
                collection.supplementaryView(kElementKindSectionHeader, header) ||
                collection.preparedSupplementaryView(kElementKindSectionHeader, header))
                continue;
            if (section <= firstSection) {
                ++first;  // (counted before the first item shown)
            } else {
                ++total;
            }
        }
        auto flow = std::dynamic_pointer_cast<CollectionViewFlowLayout>(collection.collectionViewLayout());
        const bool across = flow && flow->scrollDirection() == ScrollDirection::horizontal;
        if (first > 0)
            node.children.insert(node.children.begin(),
                                 countNode(first, across ? HiddenWhere::left : HiddenWhere::above));
        if (last + 1 < total)
            node.children.push_back(countNode(total - 1 - last, across ? HiddenWhere::right : HiddenWhere::below));
    }

    /// Whether `spoken` says `words` as whole words ("27 min" is not said by "27 minutes").
    static bool saysWords(const std::string& spoken, const std::string& words) {
        const auto isWordChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
        for (auto at = spoken.find(words); at != std::string::npos; at = spoken.find(words, at + 1)) {
            const std::size_t after = at + words.size();
            if ((at == 0 || !isWordChar(spoken[at - 1])) && (after >= spoken.size() || !isWordChar(spoken[after])))
                return true;
        }
        return false;
    }

    /// The phrases of a spoken label (between ". " or ","), trimmed of spaces and full stops, empty ones left out.
    static std::vector<std::string> phrasesOf(const std::string& spoken) {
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

    static bool isCount(const std::string& text) {
        return !text.empty() && std::all_of(text.begin(), text.end(),
                                            [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
    }

    /// What a card speaks for itself: its own spoken label, else its first part's that speaks as one.
    static std::string cardSpoken(const View& card) {
        std::optional<std::string> label = card.accessibilityLabel();
        if (!label || oneLine(*label).empty()) label = elementLabel(card);
        return label ? oneLine(*label) : std::string();
    }

    /// Where a text a card shows is: its frame in the window and its view.
    struct Shown {
        Rect frame;
        const View* view = nullptr;
    };

    /// A card's picture: the largest image in it, where it is in the window.
    struct Picture {
        Rect frame;
        const View* view = nullptr;
    };

    /// Whether a shown text lies over the card's picture: its middle inside the picture, or it is part of the picture
    /// (a badge in its overlay, sticking out past its edge) or of the picture's own container (the area of a
    /// playlist's thumbnails with its duration), when the card's other texts lie outside that container.
    static bool liesOverPicture(const Shown& shown, const Picture& picture, const std::vector<Shown>& where,
                                const View& card) {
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
    static bool readsAsName(const std::string& phrase) {
        constexpr int kLongestName = 8;  // words
        if (phrase.empty() || std::isupper(static_cast<unsigned char>(phrase.front())) == 0) return false;
        return std::count(phrase.begin(), phrase.end(), ' ') < kLongestName;
    }

    /// A card's reading from the texts it shows (`where`: where each is): its title first, then its subtitle, then
    /// what lies over its picture (a status, a count, a duration), each once. A bare count reads with the word its
    /// spoken label, or the badge holding it, says it with ("8" said as "8 episodes"). A card that shows only what lies
    /// over its picture leads with the title it speaks: the first phrase with words that none of its texts says (an
    /// episode's name over "27 min", a channel's name over "New Series"), with the name it speaks right after that (the
    /// episode's after its show's), unless one of its texts is said after that phrase (a playlist that speaks "Play
    /// list" before its shown title).
    static std::vector<std::string> cardReading(const View& card, std::vector<std::string> texts,
                                                const std::vector<Shown>& where, const Picture& picture) {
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

    /// The largest picture in `view` (none: an empty frame and no view).
    static Picture largestPicture(const View& view, Point inner) {
        Picture largest;
        const auto area = [](const Rect& r) { return r.width() * r.height(); };
        forEachShownSubview(view, inner, [&](const View& child, const Rect& frame, Point childInner) {
            if (dynamic_cast<const ImageView*>(&child) && area(frame) > area(largest.frame)) largest = {frame, &child};
            const Picture deeper = largestPicture(child, childInner);
            if (area(deeper.frame) > area(largest.frame)) largest = deeper;
        });
        return largest;
    }

    /// The spoken label of the first accessibility element inside `view`.
    static std::optional<std::string> elementLabel(const View& view) {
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

    /// The texts a card shows, in order, each once; `spoken`: with, for a view that shows none and speaks for its
    /// parts (an accessibility element), its spoken label in their place.
    void collectTexts(const View& view, Point inner, std::vector<std::string>& texts, bool spoken = false,
                      std::vector<Shown>* where = nullptr) const {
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

    /// Whether `frame` covers the window (a player in front, not a preview playing in a corner of a page).
    bool coversWindow(const Rect& frame) const {
        const Rect bounds = window_.bounds();
        return frame.minX() <= bounds.minX() + 1 && frame.minY() <= bounds.minY() + 1 &&
               frame.maxX() >= bounds.maxX() - 1 && frame.maxY() >= bounds.maxY() - 1;
    }

    /// `frame`: where `view` is in the window.
    Node nodeFor(const View& view, const Rect& frame) const {
        Node node;
        node.focused = focused_ == &view;
        DescribeInfo info;
        view.describeContent(info);
        // The status line names a player's state only while it covers the screen (a preview on a page says none).
        if (info.status && coversWindow(frame)) node.status = *info.status;
        std::optional<std::string> text;
        if (info.text && !oneLine(*info.text).empty()) text = oneLine(*info.text);
        std::optional<std::string> label = view.accessibilityLabel();
        if (label) label = oneLine(*label);
        // States in words after the title, in parentheses: brackets are for controls.
        std::string marks;
        if (info.selected) marks += " (selected)";
        if (info.disabled) marks += " (disabled)";
        for (const auto& extra : info.extras)
            if (extra.size() > 2 && extra.front() == '[' && extra.back() == ']' && extra != "[blur]")
                marks += " (" + extra.substr(1, extra.size() - 2) + ")";
        if (auto control = dynamic_cast<const Control*>(&view)) {
            (void)control;
            if (!text) {
                if (auto field = dynamic_cast<const TextField*>(&view); field && field->placeholder()) {
                    text = *field->placeholder();
                } else if (label && !label->empty()) {
                    text = *label;
                    node.spoken = true;
                }
            }
            node.marks = marks;
            if (!text) node.spoken = true;  // its title may be the words inside it
            node.untitled = !text;
            node.kind = Node::Kind::control;
            node.joins = true;
            node.phrases = {oneLine(text.value_or(" "))};
            node.text = "[" + node.phrases.front() + "]" + marks;
            return node;
        }
        // What is spoken for a view that shows no words: its words, unless it is said only to a listener (a
        // classification's "g for general"), which the screen does not show.
        const bool showsNothingInside = dynamic_cast<const ImageView*>(&view) != nullptr || view.subviews().empty();
        if (!text && label && !label->empty() &&
            (node.focused || !showsNothingInside || !saidOnlyToListeners(spokenAsShown(*label)))) {
            text = *label;
            node.spoken = true;
            node.saysLabel = true;
            node.picture = dynamic_cast<const ImageView*>(&view) != nullptr;
        }
        if (text) {
            node.kind = Node::Kind::text;
            node.text = oneLine(*text) + marks;
            node.textSize = textSizeOf(view);
            // A text's own lines (a caption's two speakers) stay its lines; a line break after a space only wraps.
            if (info.text && info.text->find('\n') != std::string::npos) {
                const std::string& all = *info.text;
                std::size_t from = 0;
                for (std::size_t at = 0; at <= all.size(); ++at) {
                    if (at < all.size() && (all[at] != '\n' || (at > 0 && all[at - 1] == ' '))) continue;
                    if (std::string part = oneLine(all.substr(from, at - from)); !part.empty())
                        node.phrases.push_back(std::move(part));
                    from = at + 1;
                }
                if (node.phrases.size() < 2) node.phrases.clear();
                if (!node.phrases.empty() && !marks.empty()) node.phrases.back() += marks;
            }
        } else if (node.focused) {
            // Focus on something with no words (a video surface): its status, else a mark alone.
            node.kind = Node::Kind::text;
            node.text = info.status && !info.status->empty() ? *info.status : std::string("\u2026");
        }
        return node;
    }

    Node alertNode(const AlertController& alert, const View& view, Point inner) const {
        Node node{Node::Kind::structure};
        if (alert.title() && !alert.title()->empty()) {
            Node title{Node::Kind::text, *alert.title()};
            title.wraps = true;
            node.children.push_back(std::move(title));
        }
        if (alert.message() && !alert.message()->empty()) {
            Node message{Node::Kind::text, *alert.message()};
            message.wraps = true;
            node.children.push_back(std::move(message));
        }
        for (const auto& part : view.subviews()) {
            if (!part->isShown()) continue;
            Node button = nodeFor(*part, {});
            button.joins = false;  // an alert's buttons each have a line
            if (button.kind != Node::Kind::structure || button.focused) node.children.push_back(std::move(button));
        }
        (void)inner;
        return node;
    }

    /// The texts of `nodes` (and of the containers among them) joined left to right, when they are texts alone and
    /// lie on one row. Texts side by side in one view read as one phrase, unless `apart` (the parts of a row laid out
    /// side by side); texts in views of their own (tags in a row, one with an icon the terminal cannot show) are set
    /// apart by " · ".
    static std::optional<std::string> textsOnOneRow(const std::vector<Node>& nodes, bool apart = false) {
        struct Placed {
            const Node* node;
            const void* holder;  // the view whose own texts these are
        };
        std::vector<Placed> texts;
        const auto gather = [&texts](const auto& self, const std::vector<Node>& from, const void* holder) -> bool {
            for (const Node& n : from) {
                if (n.kind == Node::Kind::text && n.children.empty()) {
                    texts.push_back({&n, holder});
                } else if (n.kind != Node::Kind::structure || !self(self, n.children, &n)) {
                    return false;
                }
            }
            return true;
        };
        if (!gather(gather, nodes, &nodes) || texts.size() < 2) return std::nullopt;
        for (const Placed& t : texts)
            if (std::min(t.node->frame.maxY(), texts.front().node->frame.maxY()) <=
                std::max(t.node->frame.minY(), texts.front().node->frame.minY()))
                return std::nullopt;
        std::stable_sort(texts.begin(), texts.end(),
                         [](const Placed& a, const Placed& b) { return a.node->frame.minX() < b.node->frame.minX(); });
        std::string row;
        const void* holder = nullptr;
        for (const Placed& t : texts) {
            if (!row.empty()) row += t.holder == holder && !apart ? " " : " \u00b7 ";
            row += t.node->text;
            holder = t.holder;
        }
        return row;
    }

    /// Whether `view` lays its parts out side by side (a horizontal stack).
    static bool laysOutARow(const View& view) {
        auto stack = dynamic_cast<const StackView*>(&view);
        return stack && stack->axis() == LayoutAxis::horizontal;
    }

    static bool showsWords(const std::vector<Node>& nodes) {
        return std::any_of(nodes.begin(), nodes.end(), [](const Node& n) {
            return (n.kind != Node::Kind::structure && n.kind != Node::Kind::controller) || showsWords(n.children);
        });
    }

    const Window& window_;
    const View* focused_;
    const View* editing_;
};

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

/// `pending`: a status whose view left no line (a video surface without focus), for the next line.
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
        flat.line.text = node.focused && node.kind != Node::Kind::controller ? "* " + node.text : node.text;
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
                flat.line.spoken = node.saysLabel;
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

/// Sibling controls side by side (a tab bar, a page's buttons) share one line: "[Home] *[Search] [Settings]"; so
/// do the cards of a row, a grid's or a rail's: "Harbour Lights | *North Wind | Tiny Engineers", a rail's with the
/// counts of its cards past either end ("… 2 more to the left | A | *B | … 6 more to the right"). A row of controls
/// wraps between its parts; the drawing keeps a row of cards on one line.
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

}  // namespace viewer_lines

std::vector<DescribedLine> describeForViewer(const Window& window) {
    using viewer_lines::Node;
    const View* focused = const_cast<Window&>(window).focusSystem().focusedRaw();
    Keyboard& keyboard = Keyboard::shared();
    const std::shared_ptr<TextField> field = keyboard.isVisible() ? keyboard.field() : nullptr;
    const viewer_lines::Walker walker(window, focused, field.get());
    std::vector<Node> nodes;
    for (const auto& child : window.subviews()) walker.walk(*child, {0, 0}, false, viewer_lines::Clip::window, nodes);

    if (keyboard.isVisible()) {
        // Its title (the field's placeholder), the header its screen gives it, then what is typed; focused with the
        // field.
        Node board{Node::Kind::structure};
        std::string title;
        if (field && field->placeholder()) title = viewer_lines::oneLine(*field->placeholder());
        if (auto header = keyboard.inputAccessoryView()) {
            std::vector<Node> parts;
            walker.walk(*header, {0, 0}, true, viewer_lines::Clip::none, parts);
            for (auto& part : parts) board.children.push_back(std::move(part));
        }
        std::vector<viewer_lines::Flat> headerLines;
        std::string none;
        viewer_lines::flatten(board.children, 0, headerLines, none);
        const bool titled = std::any_of(headerLines.begin(), headerLines.end(),
                                        [&](const viewer_lines::Flat& l) { return l.line.text == title; });
        if (!title.empty() && !titled) board.children.insert(board.children.begin(), Node(Node::Kind::text, title));
        Node typed(Node::Kind::text, "Keyboard: " + viewer_lines::oneLine(keyboard.text()) + "_");
        typed.focused = field && focused && (focused == field.get() || focused->isDescendant(*field));
        board.children.push_back(std::move(typed));
        // The keyboard lies over the top of the front-most screen: it reads first there, what shows below it after.
        auto front = std::find_if(nodes.rbegin(), nodes.rend(),
                                  [](const Node& node) { return node.kind == Node::Kind::controller; });
        nodes.insert(front == nodes.rend() ? nodes.begin() : front.base(), std::move(board));
    }

    std::vector<viewer_lines::Flat> flat;
    viewer_lines::Flat windowLine;
    windowLine.line = DescribedLine(0, "Window", focused == &window);
    windowLine.kind = Node::Kind::structure;
    flat.push_back(std::move(windowLine));
    // The screens at the window's top level: each one's `@Controller` line at depth 1 and what it shows under it (as
    // `describe` nests a root view's contents), so that the host finds the front-most one.
    for (const auto& node : nodes) {
        if (node.kind == Node::Kind::controller) {
            viewer_lines::Flat line;
            line.line = DescribedLine::controllerLine(1, node.text);
            line.kind = node.kind;
            flat.push_back(std::move(line));
        } else {
            std::string pending;
            viewer_lines::flatten({&node, 1}, 2, flat, pending);
            if (!pending.empty() && flat.back().line.status.empty()) flat.back().line.status = pending;
        }
    }
    std::vector<DescribedLine> lines = viewer_lines::joinRows(flat);
    // Each heading's level: how many headings it stands under (those above it at a lesser depth, on its screen).
    std::vector<int> over;  // the depths of the headings over the current line
    for (DescribedLine& line : lines) {
        if (line.kind == LineKind::controller) over.clear();
        while (!over.empty() && over.back() >= line.depth) over.pop_back();
        if (line.kind != LineKind::heading) continue;
        line.level = static_cast<int>(over.size());
        over.push_back(line.depth);
    }
    return lines;
}

}  // namespace ui
