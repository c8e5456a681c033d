/*
 * Checks the raw-value table behind the data layer keys: one test walks the whole enumeration
 * there and back, the other probes single strings that differ only slightly from real keys.
 */
#include "analytics/Core/ParameterKey.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace analytics {
namespace {

using Key = ParameterKey::DataLayer;

TEST(ParameterKey, EveryKeyRoundTripsAndNamesItsGroup) {
    std::set<std::string> strings;
    std::map<std::string, int> groups;
    for (Key key : allCases<Key>()) {
        const std::string raw(toRaw(key));
        EXPECT_EQ(fromRaw<Key>(raw), key) << raw;
        EXPECT_EQ(caseName(key), raw);
        EXPECT_TRUE(strings.insert(raw).second) << raw;
        groups[raw.substr(0, 2)]++;
    }
    EXPECT_EQ(strings.size(), 71u);
    // The groups add up to the full table, 4 + 23 + 23 + 21 = 71, so a new key changes both this
    // map and the size above.
    EXPECT_EQ(groups, (std::map<std::string, int>{{"a_", 4}, {"d_", 23}, {"e_", 23}, {"u_", 21}}));
}

TEST(ParameterKey, MatchingIsExact) {
    EXPECT_EQ(fromRaw<Key>("d_mediaduration"), Key::d_mediaduration);
    EXPECT_EQ(fromRaw<Key>("e_videoType"), Key::e_videoType);
    EXPECT_EQ(fromRaw<Key>("u_emailsha256"), Key::u_emailsha256);
    for (const char* wrong : {"d_mediaDuration", "d_videoType", "", "A_ENVIRONMENT", "a_environment ", "d_"}) {
        EXPECT_EQ(fromRaw<Key>(wrong), std::nullopt) << '"' << wrong << '"';
    }
    // Two failed lookups would compare equal, so these lines also fail when neither string
    // resolves.
    EXPECT_NE(fromRaw<Key>("u_p_l_postcode"), fromRaw<Key>("u_l_postcode"));
    EXPECT_NE(fromRaw<Key>("d_canonicalUrl"), fromRaw<Key>("e_canonicalUrl"));
}

}  // namespace
}  // namespace analytics
