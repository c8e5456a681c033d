/*
 * Runs tables of filter texts through parse, join and allows. Blanks, doubled commas and empty
 * texts get the most cases, because there the parse options change the outcome.
 */
#include "rest-kit/kolvo/Dataset/ChannelFilter.h"

#include <gtest/gtest.h>

namespace restkit {
namespace {

using Ids = std::vector<std::string>;

// Without options nothing is cleaned up: blanks, empty pieces and duplicates stay, and an empty
// text gives one empty piece. Trimming alone turns "jex3, ," into three pieces, two of them empty;
// only dropEmpty removes those.
TEST(ChannelFilterTest, ParsesWithTheAskedOptions) {
    struct Case {
        const char* filter;
        ChannelFilter::ParseOptions options;
        Ids expected;
    };
    const Case cases[] = {
        {"jex3,jex4wumbly", {}, {"jex3", "jex4wumbly"}},
        {"", {}, {""}},
        {"jex3,,jex4wumbly", {}, {"jex3", "", "jex4wumbly"}},
        {" jex3 ,\tjex4wumbly", {}, {" jex3 ", "\tjex4wumbly"}},
        {" jex3 ,\tjex4wumbly", {.trimBlanks = true}, {"jex3", "jex4wumbly"}},
        {"jex3, ,", {.trimBlanks = true}, {"jex3", "", ""}},
        {"jex3, ,", {.trimBlanks = true, .dropEmpty = true}, {"jex3"}},
        {"", {.dropEmpty = true}, {}},
        {"JEX3,Jex4Wumbly", {.lowercase = true}, {"jex3", "jex4wumbly"}},
        {"jex3,jex3", {}, {"jex3", "jex3"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ChannelFilter::parse(c.filter, c.options), c.expected) << '"' << c.filter << '"';
    }
}

// Holds only for a parse without options, since trimming, dropping or lower-casing loses
// characters that join cannot restore. An empty list and a list with one empty piece both join to
// "".
TEST(ChannelFilterTest, JoinIsTheInverseOfAPlainParse) {
    for (const char* text : {"jex3,jex4wumbly", "", "jex3,,jex4wumbly", "a"}) {
        EXPECT_EQ(ChannelFilter::join(ChannelFilter::parse(text, {})), text);
    }
    EXPECT_EQ(ChannelFilter::join({}), "");
}

// A candidate has to equal a whole id, letter case included. A candidate with a comma never
// matches, because the filter is split at commas before the comparison: "jex3,jex4wumbly" is
// refused by the very same filter text.
TEST(ChannelFilterTest, AllowsWholeIdsOnly) {
    struct Case {
        const char* filter;
        const char* candidate;
        bool allowed;
    };
    const Case cases[] = {
        {"jex4wumbly", "jex4wumbly", true},
        {"jex4wumbly", "jex4", false},  // a piece of an allowed id is not that id
        {"jex4wumbly", "wumbly", false},
        {"jex4wumbly,jex3", "jex3", true},
        {" jex3 , jex4wumbly", "jex3", true},
        {"jex3", "JEX3", false},
        {"jex3,,", "", false},
        {"", "", false},
        {"", "jex3", false},
        {"jex3,jex4wumbly", "jex3,jex4wumbly", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ChannelFilter::allows(c.filter, c.candidate), c.allowed)
            << '"' << c.filter << "\" / \"" << c.candidate << '"';
    }
}

}  // namespace
}  // namespace restkit
