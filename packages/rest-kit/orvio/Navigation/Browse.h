#pragma once
// The browse list: named groups of navigation items. Members are read if present: missing or null gives the
// default, a wrong kind fails the answer. "_links", its "self" and "_embedded" must be objects.
#include <string>
#include <vector>

#include "json/Decoder.h"
#include "rest-kit/orvio/Navigation/NavigationList.h"

namespace restkit {

struct BrowseItem {
    std::string id;
    std::string title;
    std::vector<NavigationItem> items;
    std::string accessibilityText;

    static BrowseItem decode(json::Reader& r) {
        BrowseItem b;
        b.id = r.opt<std::string>("id").value_or("");
        b.title = r.opt<std::string>("title").value_or("");
        b.items = r.opt<std::vector<NavigationItem>>("items").value_or(std::vector<NavigationItem>{});
        b.accessibilityText = r.opt<std::string>("accessibilityText").value_or("");
        return b;
    }
};

struct BrowseList {
    std::string href;
    std::vector<BrowseItem> items;

    static BrowseList decode(json::Reader& r) {
        BrowseList l;
        {
            json::Reader self = r.obj({"_links", "self"});
            l.href = self.opt<std::string>("href").value_or("");
        }
        json::Reader embedded = r.obj("_embedded");
        l.items = embedded.opt<std::vector<BrowseItem>>("items").value_or(std::vector<BrowseItem>{});
        return l;
    }
};

}  // namespace restkit
