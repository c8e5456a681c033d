#pragma once
// A catalogue page: home, a channel or a category (v2 and v3 alike). Soft members fall back silently; the page
// fails for a bad "title", "_embedded" (featured collection and collections) or "_links"."self"."href".
#include <optional>
#include <string>
#include <vector>

#include "json/Decoder.h"
#include "rest-kit/orvio/Categories/Banner.h"
#include "rest-kit/orvio/MixedCollection/MixedCollection.h"
#include "rest-kit/orvio/Theme/Theme.h"

namespace restkit {

struct Category {
    std::optional<std::string> id;
    std::string title;
    std::optional<std::string> featuredImageHref;  ///< "featuredImage"
    std::optional<std::string> logoHref;           ///< "logoUrl"
    std::optional<Banner> banner;
    Theme theme = Theme::Default;
    std::optional<std::string> selfHref;  ///< always set by decoding
    std::optional<std::string> alertId;
    MixedCollection featuredCollection;
    std::vector<MixedCollection> collections;

    // Answers as an aggregation page model.
    std::optional<MixedCollection> aggregationFeaturedCollection() const { return featuredCollection; }
    std::optional<std::vector<MixedCollection>> aggregationCollections() const {
        if (collections.empty()) return std::nullopt;
        return collections;
    }
    std::optional<Banner> aggregationBanner() const { return banner; }

    static Category decode(json::Reader& r) {
        Category c;
        c.id = r.soft<std::string>("id");
        c.title = r.req<std::string>("title");
        c.featuredImageHref = r.soft<std::string>("featuredImage");
        c.logoHref = r.soft<std::string>("logoUrl");
        c.banner = r.soft<Banner>("banner");
        c.theme = themeFrom(r.soft<std::string>("theme"));
        {
            json::Reader embedded = r.obj("_embedded");
            c.featuredCollection = embedded.req<MixedCollection>("featuredCollection");
            c.collections = embedded.list<MixedCollection>("collections");
        }
        c.selfHref = r.req<std::string>({"_links", "self", "href"});
        c.alertId = r.soft<std::string>({"_links", "alert", "id"});
        return c;
    }
};

}  // namespace restkit
