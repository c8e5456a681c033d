#include "ui/terminal/TerminalMarks.h"

#include <gtest/gtest.h>

#include <string>

namespace ui {
// Named namespaces: the test sources are compiled in unity batches, where anonymous names could clash.
namespace terminal_marks_test {

// What the drawing writes, the check reads back: the words and the readings change together or not at all.
TEST(TerminalMarksTest, ACountLineReadsBackAsItsCountAndWhere) {
    struct Case {
        int hidden;
        HiddenWhere where;
        const char* words;
    };
    const Case cases[] = {
        {12, HiddenWhere::below, "\u2026 12 more below"},    {1, HiddenWhere::above, "\u2026 1 more above"},
        {3, HiddenWhere::left, "\u2026 3 more to the left"}, {40, HiddenWhere::right, "\u2026 40 more to the right"},
        {7, HiddenWhere::unknown, "\u2026 7 more"},
    };
    for (const auto& tc : cases) {
        EXPECT_EQ(countWords(tc.hidden, tc.where), tc.words);
        const auto counted = countedOn("    " + countWords(tc.hidden, tc.where));  // indented as a line under another
        ASSERT_TRUE(counted) << tc.words;
        EXPECT_EQ(counted->count, static_cast<std::size_t>(tc.hidden)) << tc.words;
        EXPECT_EQ(counted->where, tc.where) << tc.words;
    }
    // Cut at the terminal's width, a count still counts, where it is no longer said.
    const auto cut = countedOn("\u2026 3 more to the l\u2026");
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->count, 3u);
    EXPECT_EQ(cut->where, HiddenWhere::unknown);
    for (const char* other : {"Harbour Lights", "\u2026", "\u2026 more below", "\u2026 12 items", "", "   "})
        EXPECT_FALSE(countedOn(other)) << other;
}

TEST(TerminalMarksTest, TheCountsAtARowsEndsReadBackAndACardDoesNot) {
    for (const std::size_t count : {1u, 6u, 120u}) {
        EXPECT_EQ(moreAtAnEnd(moreBefore(count)), count);
        EXPECT_EQ(moreAtAnEnd(moreAfter(count)), count);
    }
    EXPECT_EQ(moreBefore(2), "\u2039 2 more");
    EXPECT_EQ(moreAfter(6), "6 more \u203a");
    for (const char* card : {"Harbour Lights", "6 more", "\u2039 more", "2 more \u203a \u00b7 S1", "Series 2"})
        EXPECT_FALSE(moreAtAnEnd(card)) << card;
}

TEST(TerminalMarksTest, MarkedWordsReadBackWithoutTheirMarks) {
    EXPECT_EQ(withoutFocusMark(focusedWords("Play")), "Play");
    EXPECT_EQ(withoutFocusMark("*[Home] [Search]"), "*[Home] [Search]") << "a row keeps its focused part's mark";
    EXPECT_EQ(controllerTypeIn(controllerWords("HomeViewController")), "HomeViewController");
    EXPECT_FALSE(controllerTypeIn("Home"));
    // A card's own line between two words draws as another bar, so that the row still reads as its cards.
    EXPECT_EQ(barsInCard("Sport | News \u00b7 Live"), "Sport \u00a6 News \u00b7 Live");
}

}  // namespace terminal_marks_test
}  // namespace ui
