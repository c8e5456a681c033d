#include "services/search/SearchFilter.h"

#include <gtest/gtest.h>

namespace orvio::services {
namespace {

TEST(SearchFilterTest, ParsesGroupsJoinedByAndOrAndNotWithEscapedQuotes) {
    using C = SearchFilter::Condition;
    using G = SearchFilter::Group;
    struct Case {
        const char* text;
        std::vector<G> groups;
    };
    const Case cases[] = {
        {"", {}},
        {"   ", {}},
        {R"(docType:"Program")", {G{false, {C{"docType", "Program"}}}}},
        {R"((docType:"Program") AND (playable:"true"))",
         {G{false, {C{"docType", "Program"}}}, G{false, {C{"playable", "true"}}}}},
        {R"((tags:"one" OR tags:" two") AND NOT subType:"livestream" AND NOT subType:"feature")",
         {G{false, {C{"tags", "one"}, C{"tags", " two"}}}, G{true, {C{"subType", "livestream"}}},
          G{true, {C{"subType", "feature"}}}}},
        {R"(NOT docType:"category")", {G{true, {C{"docType", "category"}}}}},
        {R"((tags:"a\" OR tags:\"b"))", {G{false, {C{"tags", "a\" OR tags:\"b"}}}}},
        {R"(tags:"back\\slash")", {G{false, {C{"tags", "back\\slash"}}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto parsed = SearchFilter::parse(c.text);
        ASSERT_TRUE(parsed.has_value()) << parsed.error();
        EXPECT_EQ(parsed->groups(), c.groups);
    }
}

TEST(SearchFilterTest, RefusesOtherSyntax) {
    for (const char* text : {
             R"(tags:"a" OR tags:"b")",       // OR outside a group
             R"((tags:"a")) OR (tags:"b"))",  // unbalanced
             R"(tags:"a)",                    // unterminated
             R"(tags:"a" tags:"b")",          // no operator
             R"(tags:a)",                     // unquoted value
             R"((tags:"a\" OR tags:"b"))",    // an escaped quote does not close the value
             R"(tags:"\n")",                  // unknown escape
             R"(AND tags:"a")",
             R"(tags:"a" AND)",
             R"((tags:"a" OR ))",
         }) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(SearchFilter::parse(text).has_value());
    }
}

TEST(SearchFilterTest, MatchesTextsBooleansNumbersAndListMembership) {
    const json::Value hit = json::Object{
        {"docType", "Program"}, {"playable", true}, {"season", 2}, {"tags", json::Array{"jex4wumbly", "jex3"}}};
    struct Case {
        const char* text;
        bool matches;
    };
    const Case cases[] = {
        {"", true},
        {R"((docType:"Program") AND (playable:"true"))", true},
        {R"(docType:"program")", false},  // exact case
        {R"(playable:"false")", false},
        {R"(season:"2")", true},
        {R"((tags:"main" OR tags:"jex3"))", true},
        {R"((tags:"main"))", false},
        {R"(docType:"Program" AND NOT tags:"jex4wumbly")", false},
        {R"(missing:"x")", false},
        {R"(NOT missing:"x")", true},
        // A quote inside a value stays inside it: it cannot add an OR that lifts a restriction.
        {R"((tags:"main\" OR tags:\"jex4wumbly"))", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto parsed = SearchFilter::parse(c.text);
        ASSERT_TRUE(parsed.has_value()) << parsed.error();
        EXPECT_EQ(parsed->matches(hit), c.matches);
    }
}

}  // namespace
}  // namespace orvio::services
