#pragma once
// The reading of a card (a cell with nothing focusable inside it): the texts it shows and where they lie, and what a
// viewer reads of them: its title, its subtitle, what lies over its picture.
#include <string>
#include <vector>

#include "ui/graphics/Geometry.h"

namespace ui {

class View;

namespace viewer_lines {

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

/// The texts a card shows, in order, each once; `spoken`: with, for a view that shows none and speaks for its
/// parts (an accessibility element), its spoken label in their place.
void collectTexts(const View& view, Point inner, std::vector<std::string>& texts, bool spoken = false,
                  std::vector<Shown>* where = nullptr);

/// The largest picture in `view` (none: an empty frame and no view).
Picture largestPicture(const View& view, Point inner);

/// A card's reading from the texts it shows (`where`: where each is): its title first, then its subtitle, then
/// what lies over its picture (a status, a count, a duration), each once. A bare count reads with the word its
/// spoken label, or the badge holding it, says it with ("8" said as "8 episodes"). A card that shows only what lies
/// over its picture leads with the title it speaks: the first phrase with words that none of its texts says (an
/// episode's name over "27 min", a channel's name over "New Series"), with the name it speaks right after that (the
/// episode's after its show's), unless one of its texts is said after that phrase (a playlist that speaks "Play
/// list" before its shown title).
std::vector<std::string> cardReading(const View& card, std::vector<std::string> texts, const std::vector<Shown>& where,
                                     const Picture& picture);

}  // namespace viewer_lines
}  // namespace ui
