#include "JourneyChecks.h"

#include <gtest/gtest.h>

#include <sstream>

#include "json/Parse.h"
#include "testing/LocalServices.h"

namespace orvio::journeys {
namespace {

json::Value parsed(std::string_view text) {
    auto value = json::parse(text);
    EXPECT_TRUE(value.has_value()) << text;
    return value ? std::move(*value) : json::Value();
}

TEST(JourneyJsonTest, APatternIsHeldWhenEachOfItsPartsIs) {
    struct Case {
        const char* value;
        const char* pattern;
        bool held;
    };
    const Case cases[] = {
        {R"({"a":1,"b":{"c":"x","d":[1,2]}})", R"({"b":{"c":"x"}})", true},
        {R"({"a":1,"b":{"c":"x"}})", R"({"b":{"c":"y"}})", false},
        {R"({"a":1})", R"({"z":null})", false},   // a missing member is not null
        {R"({"p":61.0})", R"({"p":61})", true},   // numbers by value
        {R"({"p":"61"})", R"({"p":61})", false},  // a text is no number
        {R"([{"id":"a","n":1},{"id":"b","n":2}])", R"([{"id":"b"}])", true},
        {R"([{"id":"a","n":1},{"id":"b","n":2}])", R"([{"id":"b","n":1}])", false},  // one element holds it all
        {R"([{"id":"a"},{"id":"b"}])", R"([{"id":"b"},{"id":"a"}])", true},
        {R"([])", R"([])", true},
        {R"({"a":[]})", R"({"a":{}})", false},
        {R"("text")", R"("text")", true},
        {R"(true)", R"(1)", false},
    };
    for (const auto& tc : cases)
        EXPECT_EQ(jsonContains(parsed(tc.value), parsed(tc.pattern)), tc.held) << tc.value << " / " << tc.pattern;
}

TEST(JourneyJsonTest, APointerReachesEveryValueItsWildcardsName) {
    const auto document = parsed(R"({"history":{"u1":[{"p":1},{"p":2}],"u2":[{"p":3}]},"a/b":{"~k":7},"e":[]})");
    struct Case {
        const char* pointer;
        const char* values;  // the values reached, as a JSON array
    };
    const Case cases[] = {
        {"/history/u1/1/p", "[2]"},
        {"/history/*/0/p", "[1,3]"},
        {"/history/*/*/p", "[1,2,3]"},
        {"/a~1b/~0k", "[7]"},
        {"/history/u1/2", "[]"},    // past the end
        {"/history/u1/01x", "[]"},  // not an index
        {"/nothing/*", "[]"},
        {"/e/*", "[]"},
        {"history", "[]"},  // a pointer starts with "/"
    };
    for (const auto& tc : cases) {
        json::Array reached;
        for (const auto* value : jsonPointerAll(document, tc.pointer)) reached.push_back(*value);
        EXPECT_EQ(json::Value(std::move(reached)), parsed(tc.values)) << tc.pointer;
    }
    EXPECT_EQ(jsonPointerAll(document, "").size(), 1u);
}

TEST(JourneyJsonTest, AHitHoldsATextAsAQueryValueOrAStringOfItsBody) {
    const auto ga = parsed(R"({"collector":"ga","query":[["t","screenview"],["cd","Home"]],"body":null})");
    const auto tealium = parsed(R"({"collector":"tealium","query":[],"body":{"data":{"tealium_event":"play"}}})");
    EXPECT_TRUE(hitHolds(ga, json::Value("Home")));
    EXPECT_FALSE(hitHolds(ga, json::Value("cd")));  // a name is no value
    EXPECT_FALSE(hitHolds(ga, json::Value("ga")));  // nor is the collector
    EXPECT_TRUE(hitHolds(tealium, json::Value("play")));
    EXPECT_FALSE(hitHolds(tealium, json::Value("tealium_event")));
    EXPECT_TRUE(hitHolds(ga, parsed(R"({"query":[["t","screenview"]]})")));
    EXPECT_FALSE(hitHolds(tealium, parsed(R"({"body":{"data":{"tealium_event":"pause"}}})")));
}

}  // namespace
}  // namespace orvio::journeys
