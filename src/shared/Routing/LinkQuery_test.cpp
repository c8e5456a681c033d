/*
 * Checks the exact text of links extended with query items, then reads one back through
 * queryDictionary to show that writer and reader agree on the encoding.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shared/Routing/LinkQuery.h"
#include "shared/Routing/QueryText.h"

namespace orvio {
namespace {

TEST(LinkQueryTest, ValuesAreEncodedAndJoinedToAnExistingQuery) {
    struct Case {
        std::string path;
        LinkQueryItems items;
        std::string expected;
    };
    for (const Case& c : std::vector<Case>{
             {"/video/A",
              {{"playlist", "pl-1"}, {"channelID", "jex4wumbly"}},
              "/video/A?playlist=pl-1&channelID=jex4wumbly"},
             {"/video/A?from=home", {{"playlist", "pl-1"}}, "/video/A?from=home&playlist=pl-1"},
             {"/video/A", {{"playlist", "a&b=c #d+e"}}, "/video/A?playlist=a%26b%3Dc%20%23d%2Be"},
             {"/video/A", {}, "/video/A"},
         }) {
        EXPECT_EQ(appendingLinkQuery(c.path, c.items), c.expected);
    }
    // What the resolver reads back is what was put in.
    const auto written = appendingLinkQuery("/v", {{"playlist", "a&b=c #d+e"}});
    // The reader expects only the query, so everything through "?" is cut off; otherwise the key
    // would be "/v?playlist" and at() would throw. The encoded "%2B" matters here, as a bare plus
    // would come back as a space.
    EXPECT_EQ(queryDictionary(written.substr(written.find('?') + 1)).at("playlist"), "a&b=c #d+e");
}

}  // namespace
}  // namespace orvio
