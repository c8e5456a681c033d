#include "ui/terminal/TerminalFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <sstream>

#include "ui/graphics/Font.h"
#include "ui/terminal/TerminalTestSupport.h"
#include "ui/terminal/ViewerLines.h"
#include "ui/toolkit/AlertController.h"
#include "ui/toolkit/Button.h"
#include "ui/toolkit/CollectionView.h"
#include "ui/toolkit/CollectionViewCell.h"
#include "ui/toolkit/ContentViews.h"
#include "ui/toolkit/Describe.h"
#include "ui/toolkit/ImageView.h"
#include "ui/toolkit/Keyboard.h"
#include "ui/toolkit/Label.h"
#include "ui/toolkit/TabBarController.h"
#include "ui/toolkit/TextField.h"
#include "ui/toolkit/UiTestSupport.h"
#include "ui/toolkit/Window.h"

namespace ui {
// Named namespaces: the test sources are compiled in unity batches, where anonymous names could clash.
namespace terminal_frame_test {
using namespace terminal_test;

/// Lines written as `describe` prints them: two spaces a level, "* " on the focused one.
std::vector<DescribedLine> linesOf(std::string_view text) {
    std::vector<DescribedLine> lines;
    std::istringstream in{std::string(text)};
    std::string raw;
    while (std::getline(in, raw)) {
        const auto spaces = raw.find_first_not_of(' ');
        const std::string rest = raw.substr(spaces);
        const int depth = static_cast<int>(spaces / 2);
        int hidden = 0;
        char where[16] = {};
        if (rest.rfind('@', 0) == 0) {
            lines.push_back(DescribedLine::controllerLine(depth, rest.substr(1)));
        } else if (std::sscanf(rest.c_str(), "\u2026 %d more %15s", &hidden, where) >= 1) {
            const std::string w = where;
            lines.push_back(DescribedLine::countOf(depth, hidden,
                                                   w == "above"   ? HiddenWhere::above
                                                   : w == "below" ? HiddenWhere::below
                                                                  : HiddenWhere::unknown));
        } else {
            lines.push_back({depth, rest, rest.rfind("* ", 0) == 0});
        }
    }
    return lines;
}

/// A row of cards from their readings, "*" before the focused one's; a card's first phrase leads it when it has more.
DescribedLine cardsRow(int depth, const std::vector<std::string>& cards, int before = 0, int after = 0) {
    std::vector<LinePart> parts;
    for (const auto& card : cards) {
        LinePart part;
        part.focused = card.rfind('*', 0) == 0;
        part.text = card.substr(part.focused ? 1 : 0);
        if (const auto dot = part.text.find(" \u00b7 "); dot != std::string::npos) part.lead = part.text.substr(0, dot);
        parts.push_back(std::move(part));
    }
    return DescribedLine::row(depth, LineKind::cards, std::move(parts), before, after);
}

/// A long screen as the front-most lines give it: a controller with a heading and `sections` rails of `cards` cards
/// each; the card `focusedCard` of the rail `focusedSection` is focused.
std::vector<DescribedLine> longScreen(int sections, int cards, int focusedSection, int focusedCard) {
    std::vector<DescribedLine> lines = {{0, "@HomeViewController", false}, {1, "Label \"Home\"", false}};
    lines.push_back({1, "CollectionView #rails", false});
    for (int s = 0; s < sections; ++s) {
        lines.push_back({2, "RailCell [" + std::to_string(s) + ",0]", false});
        lines.push_back({3, "Label \"Rail " + std::to_string(s) + "\"", false});
        for (int c = 0; c < cards; ++c) {
            const bool focused = s == focusedSection && c == focusedCard;
            lines.push_back({3,
                             std::string(focused ? "* " : "") + "Card \"S" + std::to_string(s) + " C" +
                                 std::to_string(c) + "\" [" + std::to_string(s) + "," + std::to_string(c) + "]",
                             focused});
        }
    }
    return lines;
}

TEST(TerminalFrameTest, ALongScreenShortensItsListsSoThatEachShowsUnderItsHeading) {
    // 3 + 6 * (2 + 10) = 75 lines into 24 rows, the fifth card of the fourth rail focused: every rail shows its
    // heading and first line, the focused one its neighbours, and what is left out is counted where it was.
    auto expected = [](int focusedCard, int firstShown, int shown) {
        std::string text = "@HomeViewController\n  Label \"Home\"\n  CollectionView #rails\n";
        for (int s = 0; s < 6; ++s) {
            text += "    RailCell [" + std::to_string(s) + ",0]\n";
            if (s != 3) {
                text += "      Label \"Rail " + std::to_string(s) + "\"\n      \u2026 10 more below\n";
                continue;
            }
            if (firstShown > 0) text += "      \u2026 " + std::to_string(firstShown + 1) + " more above\n";
            for (int c = firstShown; c < firstShown + shown; ++c)
                text += std::string("      ") + (c == focusedCard ? "* " : "") + "Card \"S3 C" + std::to_string(c) +
                        "\" [3," + std::to_string(c) + "]\n";
            if (firstShown + shown < 10)
                text += "      \u2026 " + std::to_string(10 - shown - firstShown) + " more below\n";
        }
        return text;
    };
    const auto rows = fitLines(longScreen(6, 10, 3, 4), 24);
    EXPECT_EQ(rows.size(), 24u);
    EXPECT_EQ(textOf(rows), expected(4, 3, 3));
    // At the rail's end, the focused card last (no count below it: room for one more card).
    EXPECT_EQ(textOf(fitLines(longScreen(6, 10, 3, 9), 24)), expected(9, 6, 4));
}

TEST(TerminalFrameTest, EveryFocusedLineStaysOnScreenUnderItsHeadingsAndTheCountsAddUp) {
    for (const int rows : {3, 5, 10, 24, 48, 80}) {
        for (int s = 0; s < 4; ++s) {
            for (int c = 0; c < 8; ++c) {
                const auto lines = longScreen(4, 8, s, c);
                const auto shown = fitLines(lines, rows);
                const std::string where = "rows " + std::to_string(rows) + ", card " + std::to_string(s) + "," +
                                          std::to_string(c) + ":\n" + textOf(shown);
                ASSERT_LE(shown.size(), static_cast<std::size_t>(rows)) << where;
                const std::string focused = "      * Card \"S" + std::to_string(s) + " C" + std::to_string(c) + "\"";
                const auto at = std::find_if(shown.begin(), shown.end(),
                                             [&](const std::string& r) { return r.rfind(focused, 0) == 0; });
                ASSERT_NE(at, shown.end()) << where;
                // Its rail's heading is on screen above it (the innermost heading goes last when rows are short: with
                // three, there is room for the counts and the focused line only).
                const std::string rail = "    RailCell [" + std::to_string(s) + ",0]";
                if (rows >= 5) {
                    EXPECT_NE(std::find(shown.begin(), at, rail), at) << where;
                }
                if (rows >= 10) {
                    EXPECT_EQ(shown.front(), "@HomeViewController") << where;
                }
                // The lines shown and the counted ones are all the lines, each once.
                std::size_t counted = 0;
                for (const auto& r : shown) {
                    if (r.empty()) continue;  // a row a heading left, over the count of what follows
                    std::size_t n = 0;        // a count line, at the left edge or in a shortened list
                    if (std::sscanf(r.c_str() + r.find_first_not_of(' '), "\u2026 %zu more", &n) == 1)
                        counted += n;
                    else
                        ++counted;
                }
                EXPECT_EQ(counted, lines.size()) << where;
            }
        }
    }
}

TEST(TerminalFrameTest, ACountLineAtTheWindowsTopEdgeLeavesNoRowBlankAtTheEnd) {
    // A carousel scrolled away above the rails (its cards past the edge counted), the focus on the last line: at
    // every height the window fills the rows, and the lines shown and counted are all the lines.
    const auto lines =
        linesOf("@Home\nHero\n\u2026 3 more\npage 1/7\nRail 1\nRail 2\nRail 3\nRail 4\nRail 5\nRail 6\n* Rail 7\n");
    for (int rows = 3; rows < static_cast<int>(lines.size()); ++rows) {
        const auto shown = fitLines(lines, rows);
        EXPECT_EQ(shown.size(), static_cast<std::size_t>(rows)) << rows << " rows:\n" << textOf(shown);
        std::size_t counted = 0;
        for (const auto& r : shown) {
            std::size_t n = 0;
            counted += std::sscanf(r.c_str() + r.find_first_not_of(' '), "\u2026 %zu more", &n) == 1 ? n : 1;
        }
        EXPECT_EQ(counted, lines.size() - 1 + 3) << rows << " rows:\n" << textOf(shown);
    }
}

TEST(TerminalFrameTest, AHeadingNeverEndsTheWindowWithoutItsRailItIsCountedWithIt) {
    // Home as the viewer's lines give it: the hero over rails, each a heading over its row of cards, one level in.
    std::string home = "@Home\nNew Series\n  Harbour Lights\n  [Play]\n\u2026 6 more to the right\npage 1/7\n";
    for (int r = 1; r <= 9; ++r) home += "Rail " + std::to_string(r) + "\n  R" + std::to_string(r) + " cards\n";
    // The rows a dropped heading leaves go to the lines above the window when there are any; at the top they stay
    // blank over the count, which counts the heading with its rail.
    struct Case {
        const char* name;
        int rows;
        int focusedRail;  // its row of cards focused
        std::string shown;
    };
    const Case cases[] = {
        {"nothing above to take the row: it stays blank", 10, 1,
         "\u2026 10 more above\npage 1/7\nRail 1\n  * R1 cards\nRail 2\n  R2 cards\nRail 3\n  R3 cards\n\n"
         "\u2026 12 more below\n"},
        {"the row goes to the line above the window", 10, 2,
         "\u2026 11 more above\nRail 1\n  R1 cards\nRail 2\n  * R2 cards\nRail 3\n  R3 cards\nRail 4\n"
         "  R4 cards\n\u2026 10 more below\n"},
    };
    for (const auto& c : cases) {
        auto lines = linesOf(home);
        for (auto& line : lines)
            if (line.text == "R" + std::to_string(c.focusedRail) + " cards") {
                line.focused = true;
                line.text = "* " + line.text;
            }
        EXPECT_EQ(textOf(fitLines(lines, c.rows)), c.shown) << c.name;
    }
    // At every height and focus: no heading over the count below (nor over the rows left blank above it), blank rows
    // only there, and the lines shown and counted are all the lines.
    for (int rows = 4; rows <= 24; ++rows) {
        for (int focusedRail = 1; focusedRail <= 9; ++focusedRail) {
            auto lines = linesOf(home);
            std::size_t all = 0;
            for (auto& line : lines) {
                all += line.kind == LineKind::count ? static_cast<std::size_t>(line.hidden) : 1;
                if (line.text == "R" + std::to_string(focusedRail) + " cards") line.focused = true;
            }
            const auto shown = fitLines(lines, rows);
            const std::string where =
                std::to_string(rows) + " rows, rail " + std::to_string(focusedRail) + ":\n" + textOf(shown);
            ASSERT_LE(shown.size(), static_cast<std::size_t>(rows)) << where;
            std::size_t counted = 0;
            for (std::size_t i = 0; i < shown.size(); ++i) {
                std::size_t n = 0;
                const bool count = std::sscanf(shown[i].c_str(), "\u2026 %zu more", &n) == 1;
                counted += count ? n : shown[i].empty() ? 0 : 1;
                if (!shown[i].empty()) continue;
                const auto next = std::find_if(shown.begin() + static_cast<std::ptrdiff_t>(i), shown.end(),
                                               [](const std::string& r) { return !r.empty(); });
                ASSERT_NE(next, shown.end()) << "a blank row at the bottom: " << where;
                EXPECT_NE(next->find("more below"), std::string::npos) << "a blank row over a line: " << where;
            }
            for (std::size_t i = 0; i + 1 < shown.size(); ++i) {
                const bool overCount = shown[i + 1].empty() || shown[i + 1].find("more below") != std::string::npos;
                EXPECT_FALSE(shown[i].rfind("Rail ", 0) == 0 && overCount) << "a heading without its rail: " << where;
            }
            EXPECT_EQ(counted, all) << where;
        }
    }
}

TEST(TerminalFrameTest, WithoutFocusTheTopShows) {
    auto lines = longScreen(3, 10, -1, -1);
    // (The rails' container goes with its rails, counted with them, and leaves its row blank.)
    EXPECT_EQ(textOf(fitLines(lines, 4)),
              "@HomeViewController\n"
              "  Label \"Home\"\n"
              "\n"
              "\u2026 37 more below\n");
    lines.resize(3);
    EXPECT_EQ(fitLines(lines, 24).size(), 3u) << "lines that fit all show, with no counts";
}

TEST(TerminalFrameTest, TheFrontMostControllerIsShown) {
    struct Case {
        const char* name;
        const char* lines;
        const char* front;
    };
    const Case cases[] = {
        {"the root alone", "Window\n  @Tabs\n  View\n    Label \"A\"\n", "@Tabs\nView\n  Label \"A\"\n"},
        {"a presented screen over the root, with the keyboard that is up",
         "Window\n  @Tabs\n  View\n    Label \"A\"\n  @Search\n  View\n    * TextField\n  Keyboard \"ab\"\n",
         "@Search\nView\n  * TextField\nKeyboard \"ab\"\n"},
        {"no controller", "Window\n  View\n    Label \"A\"\n", "View\n  Label \"A\"\n"},
    };
    for (const auto& tc : cases) EXPECT_EQ(textOf(frontMostLines(linesOf(tc.lines))), tc.front) << tc.name;
}

TEST(TerminalFrameTest, WideLinesAreCutNotWrapped) {
    struct Case {
        std::string text;
        int columns;
        std::string cut;
    };
    const Case cases[] = {
        {"Label \"Home\"", 12, "Label \"Home\""},
        {"Label \"Home\"", 11, "Label \"Hom\u2026"},
        {"Label \"Caf\u00e9 \u00e9t\u00e9\"", 12, "Label \"Caf\u00e9\u2026"},  // a two-byte letter is one column
        {"Label", 1, "\u2026"},
        {"Label", 0, ""},
    };
    for (const auto& tc : cases) EXPECT_EQ(cutToColumns(tc.text, tc.columns), tc.cut) << tc.text;
}

TEST(TerminalFrameTest, AFrameFillsTheTerminalWithTheStatusAtTheBottomAndTheKeyMapOverIt) {
    std::vector<DescribedLine> window = {{0, "Window", false}, DescribedLine::controllerLine(1, "HomeViewController")};
    for (int i = 0; i < 40; ++i)
        window.push_back({2,
                          std::string(i == 30 ? "* " : "") + "Button \"A rather long button title number " +
                              std::to_string(i) + " that goes on\"",
                          i == 30});
    const std::vector<std::string> status = {"Link this TV: open https://127.0.0.1:4443/activate, or wait 15 s",
                                             "services https://127.0.0.1:4443 \u00b7 log ~/orvio-tv.log"};
    for (const TerminalSize size : {TerminalSize{24, 80}, TerminalSize{48, 160}, TerminalSize{10, 40}}) {
        for (const bool keyMap : {false, true}) {
            const auto frame = terminalFrame(window, size, status, keyMap);
            const std::string where =
                std::to_string(size.rows) + "x" + std::to_string(size.columns) + ":\n" + textOf(frame);
            ASSERT_EQ(frame.size(), static_cast<std::size_t>(size.rows)) << where;
            for (const auto& row : frame) EXPECT_LE(columnsOf(row), static_cast<std::size_t>(size.columns)) << where;
            EXPECT_EQ(frame.back(), cutToColumns(status[1], size.columns)) << where;
            EXPECT_EQ(frame[frame.size() - 2], cutToColumns(status[0], size.columns)) << where;
            EXPECT_FALSE(std::any_of(frame.begin(), frame.end(),
                                     [](const std::string& r) { return r.find('@') != std::string::npos; }))
                << "the controllers are the host's, not the viewer's: " << where;
            const bool focusShown = std::any_of(frame.begin(), frame.end(), [](const std::string& r) {
                return r.rfind("* Button \"A rather long", 0) == 0;
            });
            const bool keysShown = std::any_of(frame.begin(), frame.end(), [](const std::string& r) {
                return r.find("Backspace, Esc") != std::string::npos;
            });
            EXPECT_EQ(keysShown, keyMap) << where;
            if (!keyMap || size.rows == 48) {
                EXPECT_TRUE(focusShown) << where;
            }
        }
    }
    // Rows too few for the status lines and a line of the screen: the screen keeps one.
    const auto tiny = terminalFrame(window, {2, 80}, status, false);
    ASSERT_EQ(tiny.size(), 2u);
    EXPECT_NE(tiny[0].find("* Button"), std::string::npos) << textOf(tiny);
}

TEST(TerminalFrameTest, RenderingDrawsEveryRowOverThePreviousOne) {
    EXPECT_EQ(renderFrame({"@Home", "  Label", "status"}, 1),
              "\x1b[?2026h\x1b[H\x1b[K@Home\r\n\x1b[K  Label\r\n\x1b[K\x1b[7mstatus\x1b[0m\x1b[?2026l");
}

TEST(TerminalFrameTest, AGridsRowStaysOneLineTheFocusedCardWholeAndTheOthersShortenedToFit) {
    // A row of four as the arrows walk it: one line at any width; every card in it where they fit (the short ones
    // whole), else the ones around the focused card with the rest counted. The focused card reads whole: on the row,
    // its neighbours shortened, or when it cannot be, on a row of its own under it.
    const DescribedLine row =
        cardsRow(0, {"Harbour Lights \u00b7 New Series \u00b7 18 episodes", "*Glass Mountain \u00b7 8 episodes",
                     "Wild Coasts", "The Quiet Year \u00b7 Film \u00b7 95 min"});
    struct Case {
        int columns;
        const char* drawn;
        const char* whole;  // the focused card's rows under the row, one level in
    };
    const Case cases[] = {
        {160,
         "Harbour Lights \u00b7 New Series \u00b7 18 episodes | *Glass Mountain \u00b7 8 episodes | Wild Coasts | The "
         "Quiet Year \u00b7 Film \u00b7 95 min",
         ""},
        {80, "Harbour Lights\u2026 | *Glass Mountain \u00b7 8 episodes | Wild Coasts | The Quiet Year\u2026", ""},
        {30, "\u2039 1 more | *Glass\u2026 | 2 more \u203a", "Glass Mountain \u00b7 8 episodes\n"},
    };
    for (const auto& c : cases) {
        const auto rows = viewerRows({row}, c.columns);
        ASSERT_GE(rows.size(), 1u) << c.columns;
        EXPECT_EQ(rows[0].text, c.drawn) << c.columns;
        std::string whole;
        for (std::size_t i = 1; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].depth, 1) << c.columns;
            EXPECT_TRUE(rows[i].focused) << "kept in view with its row";
            whole += rows[i].text + "\n";
        }
        EXPECT_EQ(whole, c.whole) << c.columns;
        EXPECT_TRUE(rows[0].focused);
        for (const auto& r : rows)
            EXPECT_EQ(cutToColumns(r.text, c.columns - 2 * r.depth), r.text) << "no wider than the terminal";
    }
    // Each card focused in turn, at every width: it reads whole, on its row or on the rows under it, even when the
    // row would cut it by a single column.
    const std::vector<std::string> cards = {row.parts[0].text, row.parts[1].text, row.parts[2].text, row.parts[3].text};
    for (std::size_t focused = 0; focused < cards.size(); ++focused) {
        std::vector<std::string> marked = cards;
        marked[focused] = "*" + marked[focused];
        for (int columns = 12; columns <= 160; ++columns) {
            const auto rows = viewerRows({cardsRow(0, marked)}, columns);
            ASSERT_GE(rows.size(), 1u);
            std::string under;
            for (std::size_t i = 1; i < rows.size(); ++i) under += (under.empty() ? "" : " ") + rows[i].text;
            const std::string where = std::to_string(columns) + " columns:\n" + textOf(rows);
            EXPECT_TRUE(rows[0].text.find("*" + cards[focused]) != std::string::npos || under == cards[focused])
                << where;
        }
    }
}

TEST(TerminalFrameTest, CardsOfOneShowInARowLeaveTheShowsNameToTheFirstOfThem) {
    // A rail of a series' episodes among other shows' (home's New Episodes): a card after one of the same show drops
    // the name they share, so that what tells them apart shows; the first card shown names it, and so does a card
    // after another show's; the focused one cut on the row reads whole under it, its show's name included.
    const std::string te = "Tiny Engineers \u00b7 ";
    const std::string gm = "Glass Mountain \u00b7 ";
    struct Case {
        const char* name;
        std::vector<std::string> cards;
        int columns;
        int after;  // cards past the row's right end
        std::string drawn;
        std::string whole;
    };
    const Case cases[] = {
        {"three episodes of one show, the second focused",
         {te + "Episode 1 \u00b7 27 min", "*" + te + "Episode 2 \u00b7 27 min", te + "Episode 3 \u00b7 27 min"},
         160,
         0,
         te + "Episode 1 \u00b7 27 min | *Episode 2 \u00b7 27 min | Episode 3 \u00b7 27 min",
         ""},
        {"three episodes of one show, the first focused",
         {"*" + te + "Episode 1 \u00b7 27 min", te + "Episode 2 \u00b7 27 min", te + "Episode 3 \u00b7 27 min"},
         160,
         0,
         "*" + te + "Episode 1 \u00b7 27 min | Episode 2 \u00b7 27 min | Episode 3 \u00b7 27 min",
         ""},
        {"another show's card between two of one show: each names its show",
         {te + "Episode 1", gm + "Episode 1", "*" + te + "Episode 2", gm + "Episode 2"},
         160,
         0,
         te + "Episode 1 | " + gm + "Episode 1 | *" + te + "Episode 2 | " + gm + "Episode 2",
         ""},
        {"the row starting past its first cards: the first shown names its show",
         {te + "Episode 1 \u00b7 27 min", te + "Episode 2 \u00b7 27 min", "*" + te + "Episode 3 \u00b7 27 min",
          te + "Episode 4 \u00b7 27 min"},
         60,
         6,
         "\u2039 1 more | Tiny Engineers\u2026 | *Episode 3 \u00b7 27 min | 7 more \u203a",
         ""},
        {"the focused episode cut on a narrow row: whole under it with its show's name",
         {te + "Episode 1 \u00b7 The Big Bridge \u00b7 27 min",
          "*" + te + "Episode 2 \u00b7 The Long Tunnel \u00b7 27 min"},
         45,
         0,
         "Tiny Engineers \u00b7 Epi\u2026 | *Episode 2 \u00b7 The Lon\u2026",
         te + "Episode 2 \u00b7 The Long Tunnel \u00b7 27 min"},
    };
    for (const auto& c : cases) {
        const auto rows = viewerRows({cardsRow(0, c.cards, 0, c.after)}, c.columns);
        ASSERT_GE(rows.size(), 1u) << c.name;
        EXPECT_EQ(rows[0].text, c.drawn) << c.name;
        std::string whole;
        for (std::size_t i = 1; i < rows.size(); ++i) whole += (whole.empty() ? "" : " ") + rows[i].text;
        EXPECT_EQ(whole, c.whole) << c.name;
    }
}

TEST(TerminalFrameTest, ARailIsOneLineTheArrowsWalkItsCardsPastTheEdgesCounted) {
    // A rail of 14: 2 scrolled away to the left, 6 on the TV, 6 not reached. The line shows the cards around the
    // focused one that fit readable, and counts the rest at the ends, at every width from 80 columns.
    const std::vector<std::string> cards = {"Harbour Lights \u00b7 New Series \u00b7 18 episodes",
                                            "Tiny Engineers \u00b7 New Series \u00b7 20 episodes",
                                            "Glass Mountain",
                                            "Coastal Kitchens \u00b7 16 episodes",
                                            "Wild Coasts \u00b7 4 episodes",
                                            "Market Days \u00b7 8 episodes"};
    const auto rail = [&](std::size_t focused, bool countedEnds) {
        std::vector<std::string> row;
        for (std::size_t i = 0; i < cards.size(); ++i) row.push_back(i == focused ? "*" + cards[i] : cards[i]);
        return cardsRow(1, row, countedEnds ? 2 : 0, countedEnds ? 6 : 0);
    };
    struct Case {
        const char* name;
        std::size_t focused;  // none: cards.size()
        bool countedEnds;
        int columns;
        const char* drawn;
    };
    const Case cases[] = {
        {"focus on the first card shown, whole: the one scrolled away before it counted", 0, true, 80,
         "\u2039 2 more | *Harbour Lights \u00b7 New Series \u00b7 18 episodes | 11 more \u203a"},
        {"focus further along: the card before it shows, the rest counted", 3, true, 80,
         "\u2039 4 more | Glass Mountain | *Coastal Kitchens \u00b7 16 episodes | 8 more \u203a"},
        {"no focus: from the first card shown", 6, true, 80,
         "\u2039 2 more | Harbour Lights \u00b7 New Seri\u2026 | Tiny Engineers \u00b7 New Seri\u2026 | 10 more "
         "\u203a"},
        {"the last card shown and nothing past it: the line ends with it", 5, false, 80,
         "\u2039 3 more | Coastal Kitchens\u2026 | Wild Coasts \u00b7 4 e\u2026 | *Market Days \u00b7 8 episodes"},
        {"wide enough for every card", 1, false, 240,
         "Harbour Lights \u00b7 New Series \u00b7 18 episodes | *Tiny Engineers \u00b7 New Series \u00b7 20 episodes | "
         "Glass Mountain | Coastal Kitchens \u00b7 16 episodes | Wild Coasts \u00b7 4 episodes | Market Days \u00b7 "
         "8 episodes"},
    };
    for (const auto& c : cases) {
        const auto rows = viewerRows({DescribedLine{0, "Recommended"}, rail(c.focused, c.countedEnds)}, c.columns);
        ASSERT_EQ(rows.size(), 2u) << c.name;
        EXPECT_EQ(rows[1].text, c.drawn) << c.name;
    }
    // Every width from 80 columns: one line no wider than the terminal, the focused card in it, and the cards shown
    // and counted add up to the rail's 14.
    for (std::size_t focused = 0; focused < cards.size(); ++focused)
        for (int columns = 80; columns <= 240; ++columns) {
            const auto rows = viewerRows({DescribedLine{0, "Recommended"}, rail(focused, true)}, columns);
            ASSERT_EQ(rows.size(), 2u);
            const std::string& text = rows[1].text;
            const std::string where = std::to_string(columns) + " columns: " + text;
            EXPECT_EQ(cutToColumns("  " + text, columns), "  " + text) << where;
            EXPECT_NE(text.find(" | *" + cards[focused].substr(0, 8)), std::string::npos) << where;
            std::size_t total = 0;
            std::size_t from = 0;
            for (std::size_t at = text.find(" | "); from != std::string::npos;
                 from = at == std::string::npos ? at : at + 3, at = text.find(" | ", from)) {
                const std::string part = text.substr(from, at == std::string::npos ? at : at - from);
                std::size_t count = 0;
                if (std::sscanf(part.c_str(), "\u2039 %zu more", &count) == 1 ||
                    std::sscanf(part.c_str(), "%zu more \u203a", &count) == 1)
                    total += count;
                else
                    ++total;
            }
            EXPECT_EQ(total, 14u) << where;
        }
}

TEST(TerminalFrameTest, WrappingBreaksAtSpacesAndLongWords) {
    EXPECT_EQ(wrapToColumns("one two three four", 9), (std::vector<std::string>{"one two", "three", "four"}));
    EXPECT_EQ(wrapToColumns("abcdefghij kl", 4), (std::vector<std::string>{"abcd", "efgh", "ij", "kl"}));
    EXPECT_EQ(wrapToColumns("caf\u00e9 caf\u00e9", 4), (std::vector<std::string>{"caf\u00e9", "caf\u00e9"}));
    EXPECT_EQ(wrapToColumns("", 10), (std::vector<std::string>{""}));
    EXPECT_EQ(wrapToColumns("one two.\n\nthree", 20), (std::vector<std::string>{"one two.", "", "three"}));
}

}  // namespace terminal_frame_test
}  // namespace ui
