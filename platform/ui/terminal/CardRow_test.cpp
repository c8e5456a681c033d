#include "ui/terminal/CardRow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ui {
// A named namespace: the test sources are compiled in unity batches, where anonymous names could clash.
namespace card_row_test {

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

}  // namespace card_row_test
}  // namespace ui
