/*
 * Decodes a channel or category listing: the list reader hands "items" over to the item reader,
 * and the enum names which listing to ask for. Soft members fall back to none or empty without
 * failing their record. A link missing from one item is therefore not fatal to the list, but it
 * costs the list all its items.
 */
#pragma once
// The flat navigation lists (channels, categories) and their items. Soft records: only the record's own
// "_links"."self"."href" is required.
#include <optional>
#include <string>
#include <vector>

#include "json/Decoder.h"
#include "rest-kit/orvio/Image/Image.h"
#include "rest-kit/orvio/Support/RawTable.h"

namespace restkit {

enum class NavigationType { Channels, Categories };

}  // namespace restkit

template <>
struct core::RawValues<restkit::NavigationType> {
    // NavigationURI puts these texts into its request path, so changing one also changes the URL.
    static constexpr RawTable<restkit::NavigationType, 2> table{
        {{restkit::NavigationType::Channels, "channels"}, {restkit::NavigationType::Categories, "categories"}}};
};

namespace restkit {

struct NavigationItem {
    std::optional<std::string> id;
    std::optional<std::string> title;
    std::optional<std::string> accessibilityText;
    std::optional<std::string> logoUrl;
    std::optional<std::string> logoUrlWide;
    std::optional<std::string> path;
    std::string selfHref;
    std::vector<Image> images;

    static NavigationItem decode(json::Reader& r) {
        NavigationItem n;
        n.id = r.soft<std::string>("id");
        n.title = r.soft<std::string>("title");
        n.accessibilityText = r.soft<std::string>("accessibilityText");
        n.logoUrl = r.soft<std::string>("logoUrl");
        n.logoUrlWide = r.soft<std::string>("logoUrlWide");
        n.path = r.soft<std::string>("path");
        // One element that is no image empties the whole vector: `[{"id":"logo"},"x"]` gives no
        // images, not one.
        n.images = r.soft<std::vector<Image>>("images", {});
        n.selfHref = r.req<std::string>({"_links", "self", "href"});
        return n;
    }
};

struct NavigationList {
    std::string selfHref;
    std::vector<NavigationItem> items;

    static NavigationList decode(json::Reader& r) {
        NavigationList l;
        // Two good items and one without a link give an empty vector, not two items.
        l.items = r.soft<std::vector<NavigationItem>>("items", {});
        l.selfHref = r.req<std::string>({"_links", "self", "href"});
        return l;
    }
};

}  // namespace restkit
