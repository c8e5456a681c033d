/*
 * Describes each navigation request as a path plus, for the main menu only, query items. The
 * objects hold what they were built with and compute nothing but the flat list's path.
 */
#pragma once
// The navigation requests: the flat lists, the main-menu tree and the browse list.
#include <string>

#include "rest-kit/Core/ResourceURI.h"
#include "rest-kit/orvio/Navigation/NavigationList.h"

namespace restkit {

class NavigationURI final : public ResourceURI {
public:
    explicit NavigationURI(NavigationType navigationType) : navigationType(navigationType) {}
    // Channels gives "v2/navigation/channels".
    std::string path() const override { return "v2/navigation/" + std::string(toRaw(navigationType)); }

    NavigationType navigationType;
};

class NavigationMainMenuItemURI final : public ResourceURI {
public:
    static constexpr const char* kDefaultPath = "v3/navigation/mobile";

    // Takes channels before flags, but the query lists "include" (the flags) first. All are
    // strings, so swapped arguments still compile.
    NavigationMainMenuItemURI(std::string path, std::string channels, std::string flags)
        : path_(std::move(path)), items_{{"include", std::move(flags)}, {"channel", std::move(channels)}} {}
    // Two arguments select the default path; three replace it.
    NavigationMainMenuItemURI(std::string channels, std::string flags)
        : NavigationMainMenuItemURI(kDefaultPath, std::move(channels), std::move(flags)) {}

    std::string path() const override { return path_; }
    QueryItems queryItems() const override { return items_; }

private:
    std::string path_;
    QueryItems items_;
};

class BrowseURI final : public ResourceURI {
public:
    std::string path() const override { return "v2/browse"; }
};

}  // namespace restkit
