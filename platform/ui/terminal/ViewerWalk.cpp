#include "ui/terminal/ViewerWalk.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <utility>

#include "ui/terminal/CardReading.h"
#include "ui/terminal/TerminalMarks.h"
#include "ui/terminal/ViewerWords.h"
#include "ui/toolkit/AlertController.h"
#include "ui/toolkit/CollectionView.h"
#include "ui/toolkit/CollectionViewCell.h"
#include "ui/toolkit/Control.h"
#include "ui/toolkit/Describe.h"
#include "ui/toolkit/ImageView.h"
#include "ui/toolkit/Label.h"
#include "ui/toolkit/ScrollView.h"
#include "ui/toolkit/ShownViews.h"
#include "ui/toolkit/StackView.h"
#include "ui/toolkit/TabBarController.h"
#include "ui/toolkit/TextField.h"
#include "ui/toolkit/ViewController.h"
#include "ui/toolkit/Window.h"

namespace ui::viewer_lines {

namespace {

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

/// A collection's cell.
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
    return isPrepared(view) && !view.isAllButTransparent();
}

/// Texts read as one (a card's, a control's title inside it), set apart by the phrases' mark.
std::string phrasesJoined(const std::vector<std::string>& texts) {
    std::string joined;
    for (const auto& text : texts) {
        if (!joined.empty()) joined += marks::kPhrases;
        joined += text;
    }
    return joined;
}

}  // namespace

void Walker::walk(const View& view, Point origin, bool root, Clip clip, std::vector<Node>& into) const {
    const std::size_t first = into.size();
    walkView(view, origin, root, clip, into);
    if (!isTabBar(view)) return;
    for (auto node = into.begin() + static_cast<std::ptrdiff_t>(first); node != into.end(); ++node)
        markBesidePage(*node);
}

bool Walker::isTabBar(const View& view) {
    const auto parent = view.superview();
    const auto tabs = parent ? std::dynamic_pointer_cast<TabBarController>(parent->owningViewController()) : nullptr;
    return tabs && tabs->tabBar().get() == &view;
}

void Walker::markBesidePage(Node& node) {
    node.besidePage = true;
    for (Node& child : node.children) markBesidePage(child);
}

void Walker::walkView(const View& view, Point origin, bool root, Clip clip, std::vector<Node>& into) const {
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
        card.text = phrasesJoined(texts);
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
    if (node.givesWayToWords && showsWords(node.children)) {
        if (node.kind == Node::Kind::control) {
            // A control that shows its words inside it (an avatar's name): they are its title.
            std::vector<std::string> texts;
            collectTexts(view, inner, texts);
            const std::string title = phrasesJoined(texts);
            node.text = controlWords(title, node.marks);
            node.phrases = {title};
            node.children.clear();
        } else if (auto row = view.isAccessibilityElement() ? textsOnOneRow(node.children) : std::nullopt) {
            // Texts side by side that speak as one (a heading around a logo, a title and its link): one line,
            // left to right, as a viewer reads them.
            node.kind = Node::Kind::text;
            node.text = std::move(*row);
            node.spoken = false;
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
            node.text = phrasesJoined(texts);
            node.children.clear();
            node.phrases.clear();
            node.spoken = false;
        }
    } else if (auto row = node.kind == Node::Kind::structure && laysOutARow(view) ? textsOnOneRow(node.children, true)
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

void Walker::leaveWordsToCaptions(std::vector<Node>& nodes) {
    for (std::size_t i = 0; i + 1 < nodes.size();) {
        const Node& next = nodes[i + 1];
        if (nodes[i].picture && nodes[i].kind == Node::Kind::text && !nodes[i].focused &&
            next.kind == Node::Kind::text && !next.givesWayToWords)
            nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}

bool Walker::outside(const Rect& r, Clip clip) const {
    if (clip == Clip::none) return false;
    Rect bounds = window_.bounds();
    if (clip == Clip::sides) {
        // Anything above or below is in: only the sides count.
        bounds.origin.y = std::min(bounds.minY(), r.minY());
        bounds.size.height = std::max(bounds.maxY(), r.maxY()) - bounds.origin.y + 1;
    }
    return isOutside(r, bounds);
}

bool Walker::holdsFocusables(const View& view, Point inner) {
    bool holds = false;
    forEachShownSubview(view, inner, [&](const View& child, const Rect&, Point next) {
        holds = holds || isCell(child) || dynamic_cast<const Control*>(&child) ||
                dynamic_cast<const CollectionView*>(&child) || holdsFocusables(child, next);
    });
    return holds;
}

void Walker::countUnshown(const CollectionView& view, const std::vector<IndexPath>& preparedRead, Node& node) {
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
        const auto attributes = collection.layoutAttributesForSupplementaryElement(kElementKindSectionHeader, header);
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
        node.children.insert(node.children.begin(), countNode(first, across ? HiddenWhere::left : HiddenWhere::above));
    if (last + 1 < total)
        node.children.push_back(countNode(total - 1 - last, across ? HiddenWhere::right : HiddenWhere::below));
}

bool Walker::coversWindow(const Rect& frame) const {
    const Rect bounds = window_.bounds();
    return frame.minX() <= bounds.minX() + 1 && frame.minY() <= bounds.minY() + 1 &&
           frame.maxX() >= bounds.maxX() - 1 && frame.maxY() >= bounds.maxY() - 1;
}

Node Walker::nodeFor(const View& view, const Rect& frame) const {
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
                node.givesWayToWords = true;
            }
        }
        node.marks = marks;
        if (!text) node.givesWayToWords = true;  // its title may be the words inside it
        node.untitled = !text;
        node.kind = Node::Kind::control;
        node.joins = true;
        node.phrases = {oneLine(text.value_or(" "))};
        node.text = controlWords(node.phrases.front(), marks);
        return node;
    }
    // What is spoken for a view that shows no words: its words, unless it is said only to a listener (a
    // classification's "g for general"), which the screen does not show.
    const bool showsNothingInside = dynamic_cast<const ImageView*>(&view) != nullptr || view.subviews().empty();
    if (!text && label && !label->empty() &&
        (node.focused || !showsNothingInside || !saidOnlyToListeners(spokenAsShown(*label)))) {
        text = *label;
        node.givesWayToWords = true;
        node.spoken = true;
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
        node.text = info.status && !info.status->empty() ? *info.status : std::string(marks::kNoWords);
    }
    return node;
}

Node Walker::alertNode(const AlertController& alert, const View& view, Point inner) const {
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

std::optional<std::string> Walker::textsOnOneRow(const std::vector<Node>& nodes, bool apart) {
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
        if (!row.empty()) row += t.holder == holder && !apart ? std::string_view(" ") : marks::kPhrases;
        row += t.node->text;
        holder = t.holder;
    }
    return row;
}

bool Walker::laysOutARow(const View& view) {
    auto stack = dynamic_cast<const StackView*>(&view);
    return stack && stack->axis() == LayoutAxis::horizontal;
}

bool Walker::showsWords(const std::vector<Node>& nodes) {
    return std::any_of(nodes.begin(), nodes.end(), [](const Node& n) {
        return (n.kind != Node::Kind::structure && n.kind != Node::Kind::controller) || showsWords(n.children);
    });
}

}  // namespace ui::viewer_lines
