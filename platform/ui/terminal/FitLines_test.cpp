#include "ui/terminal/FitLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "ui/terminal/TerminalTestSupport.h"

namespace ui {
// Named namespaces: the test sources are compiled in unity batches, where anonymous names could clash.
namespace fit_lines_test {
using namespace terminal_test;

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

TEST(FitLinesTest, ALongScreenShortensItsListsSoThatEachShowsUnderItsHeading) {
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

TEST(FitLinesTest, EveryFocusedLineStaysOnScreenUnderItsHeadingsAndTheCountsAddUp) {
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

TEST(FitLinesTest, ACountLineAtTheWindowsTopEdgeLeavesNoRowBlankAtTheEnd) {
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

/// `text` as `linesOf` reads it, with the line `focused` (if any) marked focused.
std::vector<DescribedLine> linesFocusedOn(const std::string& text, const std::string& focused) {
    auto lines = linesOf(text);
    for (auto& line : lines)
        if (!focused.empty() && line.text == focused) {
            line.focused = true;
            line.text = "* " + line.text;
        }
    return lines;
}

TEST(FitLinesTest, AHeadingNeverEndsTheWindowWithoutItsRailItIsCountedWithIt) {
    // Home as the viewer's lines give it: the hero over rails, each a heading over its row of cards, one level in.
    std::string home = "@Home\nNew Series\n  Harbour Lights\n  [Play]\n\u2026 6 more to the right\npage 1/7\n";
    for (int r = 1; r <= 9; ++r) home += "Rail " + std::to_string(r) + "\n  R" + std::to_string(r) + " cards\n";
    // The rows a dropped heading leaves go to the lines above the window when there are any; else the window moves
    // down, its top lines counted, so that the heading shows with its rail. Only where neither can be done without
    // leaving out the focused line's headings do they stay blank over the count, which counts the heading with its
    // rail.
    struct Case {
        const char* name;
        int rows;
        std::string focused;  // none: the page from its top
        std::string shown;
    };
    const Case cases[] = {
        {"the row goes to the line above the window", 10, "R2 cards",
         "\u2026 11 more above\nRail 1\n  R1 cards\nRail 2\n  * R2 cards\nRail 3\n  R3 cards\nRail 4\n"
         "  R4 cards\n\u2026 10 more below\n"},
        {"nothing above can take the row (a count line there, with the line above it, takes two): the window moves "
         "down",
         10, "R1 cards",
         "\u2026 11 more above\nRail 1\n  * R1 cards\nRail 2\n  R2 cards\nRail 3\n  R3 cards\nRail 4\n"
         "  R4 cards\n\u2026 10 more below\n"},
        {"nothing focused, at the top: the window moves down", 10, "",
         "\u2026 2 more above\n  Harbour Lights\n  [Play]\n\u2026 6 more\npage 1/7\nRail 1\n  R1 cards\nRail 2\n"
         "  R2 cards\n\u2026 14 more below\n"},
        {"nothing focused, the rows filled from the top", 11, "",
         "@Home\nNew Series\n  Harbour Lights\n  [Play]\n\u2026 6 more\npage 1/7\nRail 1\n  R1 cards\nRail 2\n"
         "  R2 cards\n\u2026 14 more below\n"},
        {"the focused line's headings hold the window at the top: the row stays blank", 10, "[Play]",
         "@Home\nNew Series\n  Harbour Lights\n  * [Play]\n\u2026 6 more\npage 1/7\nRail 1\n  R1 cards\n\n"
         "\u2026 16 more below\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(textOf(fitLines(linesFocusedOn(home, c.focused), c.rows)), c.shown) << c.name;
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

TEST(FitLinesTest, HeadingsNestedInHeadingsTheWindowWouldEndOnAreCountedWithTheirRail) {
    // Sections of rails: a section's heading over its rails' headings, each over its row of cards. A window that
    // would end on a section's heading and its first rail's leaves out both, counted with the rail.
    std::string shows = "@Shows\n";
    for (int s = 1; s <= 4; ++s) {
        shows += "Section " + std::to_string(s) + "\n";
        for (int r = 1; r <= 2; ++r) {
            const std::string n = std::to_string(s) + "." + std::to_string(r);
            shows += "  Rail " + n + "\n    R" + n + " cards\n";
        }
    }
    struct Case {
        const char* name;
        int rows;
        std::string focused;
        std::string shown;
    };
    const Case cases[] = {
        {"both headings' rows go to the lines above the window", 7, "R2.2 cards",
         "Section 2\n\u2026 6 more above\n  Rail 2.1\n    R2.1 cards\n  Rail 2.2\n    * R2.2 cards\n"
         "\u2026 10 more below\n"},
        {"the window moves down for them, ending on the next section's rails", 11, "R1.2 cards",
         "@Shows\nSection 1\n\u2026 2 more above\n  Rail 1.2\n    * R1.2 cards\nSection 2\n  Rail 2.1\n"
         "    R2.1 cards\n  Rail 2.2\n    R2.2 cards\n\u2026 10 more below\n"},
        {"the focused line's headings hold the window at the top: both rows stay blank", 9, "R1.1 cards",
         "@Shows\nSection 1\n  Rail 1.1\n    * R1.1 cards\n  Rail 1.2\n    R1.2 cards\n\n\n\u2026 15 more below\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(textOf(fitLines(linesFocusedOn(shows, c.focused), c.rows)), c.shown) << c.name;
    // At every height and focus: no heading of either level over the count below or a blank row, blank rows only
    // over the count, and the lines shown and counted are all the lines.
    for (int rows = 5; rows <= 20; ++rows) {
        for (int s = 1; s <= 4; ++s) {
            for (int r = 1; r <= 2; ++r) {
                const auto lines = linesFocusedOn(shows, "R" + std::to_string(s) + "." + std::to_string(r) + " cards");
                const auto shown = fitLines(lines, rows);
                const std::string where = std::to_string(rows) + " rows, rail " + std::to_string(s) + "." +
                                          std::to_string(r) + ":\n" + textOf(shown);
                ASSERT_LE(shown.size(), static_cast<std::size_t>(rows)) << where;
                std::size_t counted = 0;
                for (std::size_t i = 0; i < shown.size(); ++i) {
                    const std::string row = shown[i].substr(std::min(shown[i].size(), shown[i].find_first_not_of(' ')));
                    std::size_t n = 0;
                    counted += std::sscanf(row.c_str(), "\u2026 %zu more", &n) == 1 ? n : row.empty() ? 0 : 1;
                    if (i + 1 == shown.size()) continue;
                    const bool overCount = shown[i + 1].empty() || shown[i + 1].find("more below") != std::string::npos;
                    const bool heading = row.rfind("Section ", 0) == 0 || row.rfind("Rail ", 0) == 0;
                    EXPECT_FALSE(heading && overCount) << "a heading without its rail: " << where;
                    EXPECT_FALSE(row.empty() && !overCount) << "a blank row over a line: " << where;
                }
                EXPECT_EQ(counted, lines.size()) << where;
            }
        }
    }
}

TEST(FitLinesTest, AFocusedLineInTheOnlyListStaysInView) {
    // The focused line in a short list (a heading over two lines, too short to be shortened) at the end of a long
    // screen with no other list: the window goes down to it.
    std::string text;
    for (int i = 0; i < 30; ++i) text += "Line " + std::to_string(i) + "\n";
    text += "Heading\n  First\n  * Second\n";
    EXPECT_EQ(textOf(fitLines(linesOf(text), 6)),
              "\u2026 28 more above\nLine 28\nLine 29\nHeading\n  First\n  * Second\n");
}

TEST(FitLinesTest, WithoutFocusTheTopShows) {
    auto lines = longScreen(3, 10, -1, -1);
    EXPECT_EQ(textOf(fitLines(lines, 6)),
              "@HomeViewController\n"
              "  Label \"Home\"\n"
              "  CollectionView #rails\n"
              "    RailCell [0,0]\n"
              "      Label \"Rail 0\"\n"
              "\u2026 34 more below\n");
    // (The rails' container goes with its rails: rather than a row left blank over their count, the window moves
    // down as little as shows the first rail with its heading.)
    EXPECT_EQ(textOf(fitLines(lines, 4)),
              "\u2026 3 more above\n"
              "    RailCell [0,0]\n"
              "      Label \"Rail 0\"\n"
              "\u2026 34 more below\n");
    lines.resize(3);
    EXPECT_EQ(fitLines(lines, 24).size(), 3u) << "lines that fit all show, with no counts";
}

}  // namespace fit_lines_test
}  // namespace ui
