#pragma once
// A catalogue collection of cards of mixed kinds, with its title and presentation data. Decoding tries each
// item as a show, then a video, then a series, and steps over an item that none accepts.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "json/Decoder.h"
#include "rest-kit/orvio/Categories/Banner.h"
#include "rest-kit/orvio/Link/Link.h"
#include "rest-kit/orvio/MixedCollection/CollectionItem.h"
#include "rest-kit/orvio/MixedCollection/ImageInfo.h"
#include "rest-kit/orvio/Support/RawTable.h"

namespace restkit {

enum class MixedCollectionType { Standard, Movie, Featured, Livestream, Playlist };
enum class HighlightImageType { Thumb, PortraitTitled };

}  // namespace restkit

template <>
struct core::RawValues<restkit::MixedCollectionType> {
    using T = restkit::MixedCollectionType;
    static constexpr RawTable<T, 5> table{{{T::Standard, "standard"},
                                           {T::Movie, "movie"},
                                           {T::Featured, "featured"},
                                           {T::Livestream, "livestream"},
                                           {T::Playlist, "playlist"}}};
};

template <>
struct core::RawValues<restkit::HighlightImageType> {
    using T = restkit::HighlightImageType;
    static constexpr RawTable<T, 2> table{{{T::Thumb, "thumb"}, {T::PortraitTitled, "portrait-titled"}}};
};

namespace restkit {

class MixedCollection {
public:
    using Item = std::shared_ptr<const CollectionItem>;

    std::optional<std::string> collectionId;
    std::string title;
    std::vector<Item> mixedItems;
    std::optional<std::string> href;
    MixedCollectionType type = MixedCollectionType::Standard;
    std::optional<std::string> description;
    std::optional<std::string> thumbnail;
    std::optional<Banner> banner;
    std::optional<Link> collectionLink;
    Item highlightItem;  ///< null when absent
    std::optional<std::vector<ImageInfo>> images;
    std::optional<std::uint64_t> collectionDuration;
    std::optional<std::string> collectionDisplayDuration;
    std::optional<std::string> collectionDisplayDurationAccessible;
    std::optional<HighlightImageType> highlightImage;
    std::optional<std::string> alertId;

    MixedCollection() = default;
    /// A local collection (watchlist, continue watching...): `Standard`, every other field absent. Null items
    /// are left out.
    MixedCollection(std::string title, std::optional<std::string> href, std::vector<Item> items);

    /// The card items, in order.
    const std::vector<Item>& items() const { return mixedItems; }

    // Answers as an aggregation page model.
    std::optional<MixedCollection> aggregationFeaturedCollection() const { return std::nullopt; }
    std::optional<std::vector<MixedCollection>> aggregationCollections() const { return std::nullopt; }
    std::optional<Banner> aggregationBanner() const { return banner; }

    static MixedCollection decode(json::Reader& r);
};

}  // namespace restkit
