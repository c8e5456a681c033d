/*
 * Decodes the menu from the list down: the list reads its items, and each item reads its sub-menu
 * through the same decode, then its images. Because nothing is soft, an error at the deepest level
 * travels up and no partial menu is returned.
 */
#pragma once
// The main-menu tree. Strict records: optional members may be missing or null, any wrong kind anywhere fails
// the whole document.
#include <optional>
#include <string>
#include <vector>

#include "json/Decoder.h"

namespace restkit {

struct NavigationMainMenuItemImage {
    std::string name;
    std::string url;
    std::optional<std::string> accessibilityText;

    static NavigationMainMenuItemImage decode(json::Reader& r) {
        NavigationMainMenuItemImage i;
        i.name = r.req<std::string>("name");
        i.url = r.req<std::string>("url");
        i.accessibilityText = r.opt<std::string>("accessibilityText");
        return i;
    }
};

struct NavigationMainMenuItem {
    std::string id;
    std::optional<std::string> title;
    std::optional<std::string> accessibilityText;
    std::optional<std::string> logoUrl;
    std::optional<std::string> path;
    // None means the member was missing or null, while an empty array gives a present, empty
    // vector. The vector also supplies the indirection that lets the type contain itself.
    std::optional<std::vector<NavigationMainMenuItem>> items;  ///< the sub-menu, to any depth
    std::optional<std::vector<NavigationMainMenuItemImage>> images;

    static NavigationMainMenuItem decode(json::Reader& r) {
        NavigationMainMenuItem m;
        m.id = r.req<std::string>("id");
        m.title = r.opt<std::string>("title");
        m.accessibilityText = r.opt<std::string>("accessibilityText");
        m.logoUrl = r.opt<std::string>("logoUrl");
        m.path = r.opt<std::string>("path");
        m.items = r.opt<std::vector<NavigationMainMenuItem>>("items");
        m.images = r.opt<std::vector<NavigationMainMenuItemImage>>("images");
        return m;
    }
};

struct NavigationMainMenuList {
    std::vector<NavigationMainMenuItem> items;

    static NavigationMainMenuList decode(json::Reader& r) {
        // "items" is required here, unlike in a menu item: missing or null fails, and an empty
        // array gives an empty menu.
        return NavigationMainMenuList{r.list<NavigationMainMenuItem>("items")};
    }
};

}  // namespace restkit
