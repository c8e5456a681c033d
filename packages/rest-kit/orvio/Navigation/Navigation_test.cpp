/*
 * Checks how the three navigation documents react to missing, null and wrongly typed members. Each
 * test feeds literal JSON through decodeText and looks at either the decoded record or the
 * failure. Together they show the contrast between the soft flat list, the read-if-present browse
 * list and the strict menu tree, above all in how far one bad element spreads.
 */
#include "rest-kit/orvio/Navigation/NavigationList.h"

#include <gtest/gtest.h>

#include "rest-kit/orvio/Navigation/Browse.h"
#include "rest-kit/orvio/Navigation/NavigationMainMenu.h"
#include "rest-kit/orvio/Support/TestDecode.h"

namespace restkit {
namespace {

using testing::decodeText;

// The smallest item that decodes: nothing but the required link. The list and browse tests build
// their arrays from it.
constexpr const char* kNavigationItem = R"({"_links":{"self":{"href":"/channel/main"}}})";

TEST(NavigationList, ItemsAreSoftTheLinkRequired) {
    // The title has the wrong kind and the second image is a string, yet the item decodes: the
    // title becomes none and the valid first image is dropped along with the bad one.
    auto item = decodeText<NavigationItem>(
        R"({"id":"main","title":3,"images":[{"id":"logo"},"x"],"_links":{"self":{"href":"/channel/main"}}})");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->id, "main");
    EXPECT_FALSE(item->title || item->logoUrl || item->path);
    EXPECT_TRUE(item->images.empty());
    // The link path is broken at each depth in turn: no "_links", no "self", and an "href" that is
    // a number.
    for (const char* bad : {R"({"id":"x"})", R"({"_links":{}})", R"({"_links":{"self":{"href":1}}})"}) {
        EXPECT_FALSE(decodeText<NavigationItem>(bad)) << bad;
    }

    // The third item has no link, so the two good ones before it are lost as well.
    const std::string items = std::string("[") + kNavigationItem + "," + kNavigationItem + R"(,{"id":"no links"}])";
    auto list =
        decodeText<NavigationList>(R"({"items":)" + items + R"(,"_links":{"self":{"href":"/navigation/channels"}}})");
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->items.empty());
    EXPECT_EQ(list->selfHref, "/navigation/channels");
    EXPECT_EQ(decodeText<NavigationList>(std::string(R"({"items":[)") + kNavigationItem + "," + kNavigationItem +
                                         R"(],"_links":{"self":{"href":"/n"}}})")
                  ->items.size(),
              2u);
    EXPECT_TRUE(decodeText<NavigationList>(R"({"items":null,"_links":{"self":{"href":"/n"}}})")->items.empty());
    // The list's own link has no such fallback: without "href" the whole list fails, even with a
    // good item.
    EXPECT_FALSE(
        decodeText<NavigationList>(std::string(R"({"items":[)") + kNavigationItem + R"(],"_links":{"self":{}}})"));
    EXPECT_FALSE(decodeText<NavigationList>("[]"));
    EXPECT_EQ(fromRaw<NavigationType>("channels"), NavigationType::Channels);
    // Raw texts match exactly, so case, a missing plural and the empty string are all refused.
    for (const char* bad : {"Channels", "channel", ""}) EXPECT_FALSE(fromRaw<NavigationType>(bad));
}

TEST(Browse, MembersAreReadIfPresent) {
    // "self" and "_embedded" have to be there, but may be empty objects.
    auto empty = decodeText<BrowseList>(R"({"_links":{"self":{}},"_embedded":{}})");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->href, "");
    EXPECT_TRUE(empty->items.empty());
    EXPECT_TRUE(decodeText<BrowseList>(R"({"_links":{"self":{"href":null}},"_embedded":{"items":null}})"));

    // An empty group is valid and keeps its place, so the list has two entries.
    auto list = decodeText<BrowseList>(
        std::string(R"({"_links":{"self":{"href":"/browse"}},"_embedded":{"items":[{},{"id":"g","items":[)") +
        kNavigationItem + "]}]}}");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->href, "/browse");
    ASSERT_EQ(list->items.size(), 2u);
    EXPECT_EQ(list->items[0].id, "");
    EXPECT_EQ(list->items[0].accessibilityText, "");
    EXPECT_EQ(list->items[1].items.size(), 1u);

    // The last case fails because of a navigation item without a link: browse reads its items with
    // opt, which passes the error up where the flat list would swallow it.
    for (const char* bad : {R"({"_embedded":{}})", R"({"_links":{},"_embedded":{}})", R"({"_links":{"self":{}}})",
                            R"({"_links":{"self":{"href":1}},"_embedded":{}})",
                            R"({"_links":{"self":{}},"_embedded":{"items":[{"id":1}]}})",
                            R"({"_links":{"self":{}},"_embedded":{"items":[{"items":[{"id":"no links"}]}]}})"}) {
        EXPECT_FALSE(decodeText<BrowseList>(bad)) << bad;
    }
}

TEST(MainMenu, StrictTree) {
    auto menu = decodeText<NavigationMainMenuList>(
        R"({"items":[{"id":"a","title":null,"items":[],"images":[{"name":"n","url":"u"}]},{"id":"b","items":[{"id":"c"}]}]})");
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->items.size(), 2u);
    EXPECT_FALSE(menu->items[0].title);
    // An empty sub-menu stays distinct from a missing one, which is what item "c" has below.
    ASSERT_TRUE(menu->items[0].items);
    EXPECT_TRUE(menu->items[0].items->empty());
    EXPECT_FALSE(menu->items[0].images->at(0).accessibilityText);
    EXPECT_FALSE((*menu->items[1].items)[0].items);
    EXPECT_TRUE(decodeText<NavigationMainMenuList>(R"({"items":[]})")->items.empty());
    // The failures move from the root's "items" down to a nested item without "id" and an image
    // without "url".
    for (const char* bad : {R"({})", R"({"items":null})", R"({"items":[{"id":"a","title":3}]})",
                            R"({"items":[{"id":"a","items":[{"title":"no id"}]}]})",
                            R"({"items":[{"id":"a","images":[{"name":"n"}]}]})"}) {
        EXPECT_FALSE(decodeText<NavigationMainMenuList>(bad)) << bad;
    }
}

}  // namespace
}  // namespace restkit
