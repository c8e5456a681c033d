#pragma once
// The catalogue's own search: "keyword" always, then "channel" whenever a channel is given (even empty).
#include <optional>
#include <string>

#include "rest-kit/Core/ResourceURI.h"

namespace restkit {

class SearchURI final : public ResourceURI {
public:
    SearchURI(std::string keyword, std::optional<std::string> channel)
        : keyword(std::move(keyword)), channel(std::move(channel)) {}
    std::string path() const override { return "v2/search"; }
    QueryItems queryItems() const override {
        QueryItems items{{"keyword", keyword}};
        if (channel) items.push_back({"channel", *channel});
        return items;
    }

    std::string keyword;
    std::optional<std::string> channel;
};

}  // namespace restkit
