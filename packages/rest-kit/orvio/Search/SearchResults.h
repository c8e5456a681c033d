#pragma once
// The catalogue's own search answer: "results" and "_meta" objects are required; the shows and the keyword
// inside them are soft.
#include <optional>
#include <string>
#include <vector>

#include "json/Decoder.h"
#include "rest-kit/orvio/Show/Show.h"

namespace restkit {

struct SearchResults {
    std::optional<std::string> keyword;
    std::vector<Show> items;

    static SearchResults decode(json::Reader& r) {
        SearchResults s;
        {
            json::Reader results = r.obj("results");
            s.items = results.soft<std::vector<Show>>("items", {});
        }
        json::Reader meta = r.obj("_meta");
        s.keyword = meta.soft<std::string>("keyword");
        return s;
    }
};

}  // namespace restkit
