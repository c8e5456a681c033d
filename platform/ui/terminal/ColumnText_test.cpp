#include "ui/terminal/ColumnText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ui {
// A named namespace: the test sources are compiled in unity batches, where anonymous names could clash.
namespace column_text_test {

TEST(ColumnTextTest, WideLinesAreCutNotWrapped) {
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

TEST(ColumnTextTest, WrappingBreaksAtSpacesAndLongWords) {
    EXPECT_EQ(wrapToColumns("one two three four", 9), (std::vector<std::string>{"one two", "three", "four"}));
    EXPECT_EQ(wrapToColumns("abcdefghij kl", 4), (std::vector<std::string>{"abcd", "efgh", "ij", "kl"}));
    EXPECT_EQ(wrapToColumns("caf\u00e9 caf\u00e9", 4), (std::vector<std::string>{"caf\u00e9", "caf\u00e9"}));
    EXPECT_EQ(wrapToColumns("", 10), (std::vector<std::string>{""}));
    EXPECT_EQ(wrapToColumns("one two.\n\nthree", 20), (std::vector<std::string>{"one two.", "", "three"}));
}

}  // namespace column_text_test
}  // namespace ui
