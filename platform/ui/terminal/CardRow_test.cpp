#include "ui/terminal/CardRow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ui/terminal/ColumnText.h"
#include "ui/terminal/TerminalTestSupport.h"
#include "ui/terminal/ViewerRows.h"

namespace ui {
// A named namespace: the test sources are compiled in unity batches, where anonymous names could clash.
namespace card_row_test {
using namespace terminal_test;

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

TEST(CardRowTest, ACardAfterOneOfItsShowLeavesTheShowsNameToItOnlyWhenItStartsWithIt) {
    const std::string hl = "Harbour Lights";
    struct Case {
        const char* name;
        std::string beforeLead;  // the card before it: its lead (its reading does not matter)
        std::string text;
        std::string lead;
        std::string read;
    };
    const Case cases[] = {
        {"an episode after one of its show", hl, hl + " \u00b7 Episode 2 \u00b7 27 min", hl, "Episode 2 \u00b7 27 min"},
        {"after another show's card", "Glass Mountain", hl + " \u00b7 Episode 2", hl, hl + " \u00b7 Episode 2"},
        {"a card with no lead after one with none", "", "Glass Mountain", "", "Glass Mountain"},
        {"not starting with its show's name: every word kept", hl, "Series 1 - Episode 2 \u00b7 27 min", hl,
         "Series 1 - Episode 2 \u00b7 27 min"},
        {"starting with a longer word than the name", hl, "Harbour Lightship \u00b7 Episode 2", hl,
         "Harbour Lightship \u00b7 Episode 2"},
        {"the show's name alone, no phrase after it", hl, hl, hl, hl},
        {"shorter than its lead", hl, "Harbour", hl, "Harbour"},
    };
    for (const auto& c : cases) {
        const std::vector<LinePart> row = {LinePart{c.beforeLead + " \u00b7 Episode 1", c.beforeLead, {}, false},
                                           LinePart{c.text, c.lead, {}, true}};
        EXPECT_EQ(afterItsShow(row, 1), c.read) << c.name;
        EXPECT_EQ(afterItsShow(row, 0), row[0].text) << c.name << ": the first card names its show";
    }
}

TEST(CardRowTest, AGridsRowStaysOneLineTheFocusedCardWholeAndTheOthersShortenedToFit) {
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

TEST(CardRowTest, CardsOfOneShowInARowLeaveTheShowsNameToTheFirstOfThem) {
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

TEST(CardRowTest, ARailIsOneLineTheArrowsWalkItsCardsPastTheEdgesCounted) {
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

}  // namespace card_row_test
}  // namespace ui
