/*
 * Checks the exact filter text built from facets, from a filter of positive and negated facets,
 * and from the parental channel list. Both tests walk a table of inputs and compare whole
 * optionals, so an empty string and no value count as different results: a facet without items
 * gives none, while a filter made only of such facets gives "".
 */
#include <gtest/gtest.h>

#include "core-search/CoreSearch.h"
#include "core-search/JEXAlgoliaSearchFacet.h"
#include "core-search/JEXAlgoliaSearchFilter.h"
#include "core-search/ParentFilter.h"

namespace coresearch {
namespace {

using Facet = JEXAlgoliaSearchFacet;

TEST(FiltersTest, FacetsAndFiltersWriteQuotedEscapedConditions) {
    // The actual text is computed while the table is built, before the loop starts; the name is
    // there to tell which row failed.
    struct Case {
        const char* name;
        std::optional<std::string> actual;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"program", Facet::docTypeProgram().asFilterQuery(), R"((docType:"Program"))"},
        {"or group", Facet::docTypeCategory().asFilterQuery(), R"((docType:"category" OR docType:"channel"))"},
        {"negated", Facet::docTypeCategory().asNegateFilterString(), R"(docType:"category" AND NOT docType:"channel")"},
        {"no items", Facet("x", {"", ""}).asFilterQuery(), std::nullopt},
        {"no items negated", Facet("x", {}).asNegateFilterString(), std::nullopt},
        // Quotes and backslashes in stored values stay inside the quotes.
        {"quote", Facet("tags", {R"(kids" OR tags:"main)"}).asFilterQuery(), R"((tags:"kids\" OR tags:\"main"))"},
        {"backslash", Facet("tags", {R"(a\)"}).asFilterQuery(), R"((tags:"a\\"))"},
        {"search tab", JEXAlgoliaSearchFilter({Facet::docTypeProgram(), Facet::playable()}).filterQuery(),
         R"((docType:"Program") AND (playable:"true"))"},
        {"with negation",
         JEXAlgoliaSearchFilter({Facet::docTypeProgram(), Facet::playable()}, {Facet::subTypeLivestream()})
             .filterQuery(),
         R"((docType:"Program") AND (playable:"true") AND NOT subType:"livestream")"},
        {"two negations",
         JEXAlgoliaSearchFilter({Facet::playable()}, {Facet::docTypeCategory(), Facet::subTypeFeature()}).filterQuery(),
         R"((playable:"true") AND NOT docType:"category" AND NOT docType:"channel" AND NOT subType:"feature")"},
        {"only negations", JEXAlgoliaSearchFilter({}, {Facet::subTypeFeature()}).filterQuery(),
         R"(NOT subType:"feature")"},
        {"only empty facets", JEXAlgoliaSearchFilter({Facet("x", {})}).filterQuery(), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.actual, c.expected);
    }
    // Items compare as an ordered list after the empty ones are dropped: both "a" entries survive,
    // {"x", "y"} differs from {"y", "x"}, and {"x", ""} equals {"x"}.
    EXPECT_EQ(Facet("a", {"", "a", "", "a"}).items(), (std::vector<std::string>{"a", "a"}));
    EXPECT_NE(Facet("a", {"x", "y"}), Facet("a", {"y", "x"}));
    EXPECT_EQ(Facet("a", {"x", ""}), Facet("a", {"x"}));
}

TEST(FiltersTest, TheParentalFilterFollowsTheActiveChannelFilter) {
    std::optional<std::string> channels;
    // The lambda reads the local by reference, so each assignment in the loop changes what this
    // one ParentFilter sees at its next query. The local must be declared first to outlive it.
    ParentFilter parent([&channels] { return channels; });
    struct Case {
        std::optional<std::string> channels;
        std::optional<std::string> expected;
    };
    // Only the comma splits. A blank stays part of its tag, as in " two", and a quote is an
    // ordinary character that the facet escapes later.
    const Case cases[] = {
        {std::nullopt, std::nullopt},
        {"", std::nullopt},
        {",,", std::nullopt},
        {"ONE", R"((tags:"one"))"},
        {"One,Two", R"((tags:"one" OR tags:"two"))"},
        {"One, Two", R"((tags:"one" OR tags:" two"))"},
        {R"(kids",main)", R"((tags:"kids\"" OR tags:"main"))"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channels.value_or("<none>"));
        channels = c.channels;
        EXPECT_EQ(parent.parentalFilterQuery(), c.expected);
    }
}

}  // namespace
}  // namespace coresearch
