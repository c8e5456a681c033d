/*
 * Checks the now/next entries, mostly by altering one member of a complete entry and seeing
 * whether it still decodes. The helper entry() writes the JSON text, so each case states only its
 * difference from the valid record. The tests go from the optional pair, through the live rewind
 * rule, to the split between soft and required members.
 */
#include "rest-kit/orvio/NowNext/NowNext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "rest-kit/orvio/Support/TestDecode.h"

namespace restkit {
namespace {

using testing::decodeText;
using EventType = NowNextContainer::EventType;

// A complete entry with some members changed: a pair with an empty value removes that member, a new key adds
// one.
std::string entry(std::vector<std::pair<std::string, std::string>> changes = {}) {
    // Holds all the required members and none of the tolerant ones, so a test adds those itself.
    // The values are raw JSON, which is why strings carry their own quotes. The duration fits the
    // times: 1714553100 - 1714550400 = 2700.
    std::vector<std::pair<std::string, std::string>> members = {{"houseNumber", R"("LIVEMAIN")"},
                                                                {"displayTitle", R"("Harbour Lights")"},
                                                                {"displaySubtitle", R"("S1")"},
                                                                {"start", "1714550400"},
                                                                {"end", "1714553100"},
                                                                {"duration", "2700"},
                                                                {"playable", "true"},
                                                                {"captions", "false"},
                                                                {"eventType", R"("ONAIR")"},
                                                                {"_entity", R"("nownext")"}};
    for (const auto& change : changes) {
        const auto& [key, value] = change;
        // The lambda uses change.first and not key, since C++17 does not let a lambda capture a
        // structured binding.
        auto it = std::find_if(members.begin(), members.end(), [&](const auto& m) { return m.first == change.first; });
        if (it == members.end()) {
            members.emplace_back(key, value);
        } else if (value.empty()) {
            members.erase(it);
        } else {
            it->second = value;
        }
    }
    std::string out = "{";
    // The text starts as "{" with size 1, so only the first member is written without a comma
    // before it.
    for (const auto& [key, value] : members) out += (out.size() > 1 ? ",\"" : "\"") + key + "\":" + value;
    return out + "}";
}

TEST(NowNext, EntriesAreOptional) {
    for (const char* body : {"{}", R"({"now":null,"next":null})"}) {
        auto n = decodeText<NowNext>(body);
        ASSERT_TRUE(n);
        EXPECT_FALSE(n->now || n->next);
    }
    auto n = decodeText<NowNext>(R"({"now":)" + entry() + "}");
    ASSERT_TRUE(n);
    ASSERT_TRUE(n->now);
    EXPECT_FALSE(n->next);
    EXPECT_EQ(n->now->start, 1714550400u);
    EXPECT_EQ(n->now->eventType, EventType::OnAir);
    EXPECT_EQ(n->now->entity, "nownext");
    // An empty object is not the same as an absent entry: `{"now":{}}` is read as an entry and
    // fails on its required members.
    for (const char* body : {"[]", R"("x")", "null", R"({"now":{}})"}) EXPECT_FALSE(decodeText<NowNext>(body)) << body;
    // One bad entry loses the good one with it.
    EXPECT_FALSE(
        decodeText<NowNext>(R"({"now":)" + entry() + R"(,"next":)" + entry({{"eventType", R"("onair")"}}) + "}"));
}

TEST(NowNext, LiveRewindIsTrueUnlessLiterallyFalse) {
    struct Case {
        const char* member;
        bool rewind;
    };
    // An empty member text stands for leaving "isLiveRewind" out altogether.
    const Case cases[] = {{"", true},           {"null", true}, {"1", true},
                          {R"("false")", true}, {"true", true}, {"false", false}};
    for (const Case& c : cases) {
        // The empty case has to call entry() without changes: an empty value for a key that is not
        // in the list would be added as `"isLiveRewind":` with nothing after it, which is not
        // JSON.
        auto e = decodeText<NowNextContainer>(*c.member ? entry({{"isLiveRewind", c.member}}) : entry());
        ASSERT_TRUE(e) << c.member;
        EXPECT_EQ(e->isLiveRewind, c.rewind) << c.member;
    }
}

TEST(NowNext, SoftAndRequiredMembers) {
    struct Case {
        std::string json;
        bool decodes;
    };
    // The first two cases put wrong kinds or a negative number into soft members and still decode.
    // Zero and the empty string are accepted as values. The rest break a required member by an
    // unknown text, a number that is no unsigned integer, a wrong kind, removal or null.
    const Case cases[] = {
        {entry({{"description", "3"}, {"classification", "false"}, {"showId", R"("42")"}}), true},
        {entry({{"showId", "-1"}}), true},
        {entry({{"start", "0"}}), true},
        {entry({{"_entity", R"("")"}}), true},
        {entry({{"eventType", R"("LIVE")"}}), false},
        {entry({{"eventType", R"("OffAir")"}}), false},
        {entry({{"start", "-5"}}), false},
        {entry({{"end", "1.5"}}), false},
        {entry({{"duration", R"("2700")"}}), false},
        {entry({{"playable", ""}}), false},
        {entry({{"captions", ""}}), false},
        {entry({{"_entity", ""}}), false},
        {entry({{"displaySubtitle", ""}}), false},
        {entry({{"houseNumber", "null"}}), false},
    };
    for (const Case& c : cases) EXPECT_EQ(bool(decodeText<NowNextContainer>(c.json)), c.decodes) << c.json;

    // "eventType2" shows that an unknown member is ignored.
    auto e = decodeText<NowNextContainer>(entry({{"showId", "42"}, {"eventType2", R"("x")"}}));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->showId, 42u);
    // Decoding succeeds here, so this checks that the bad soft values become none and are not
    // converted: 4.5 is not cut to 4.
    auto soft = decodeText<NowNextContainer>(entry({{"description", "3"}, {"showId", "4.5"}}));
    EXPECT_FALSE(soft->description || soft->showId);
    EXPECT_EQ(decodeText<NowNextContainer>(entry({{"eventType", R"("NOSTREAM")"}}))->eventType, EventType::NoStream);
}

}  // namespace
}  // namespace restkit
