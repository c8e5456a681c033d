#pragma once
// The read-only card item: one entry of a rail, a grid, a hero carousel or the Top Shelf row. `Show`, `Video`
// and `Series` are its only conformers; collections hold them as std::shared_ptr<const CollectionItem>, and
// std::dynamic_pointer_cast recovers the record.
//
// 40 read-only properties and `showSlug`, in the interface's order. The 15 without a default are pure; the
// others answer absent, false or an empty list unless the record supplies its own value.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Date.h"
#include "rest-kit/orvio/Image/OrvioSubtype.h"
#include "rest-kit/orvio/Link/Link.h"
#include "rest-kit/orvio/MixedCollection/DirectPlayableVideo.h"
#include "rest-kit/orvio/MixedCollection/ImageInfo.h"
#include "rest-kit/orvio/Status/Status.h"
#include "rest-kit/orvio/Trailer/Trailer.h"

namespace restkit {

class CollectionItem {
public:
    using Text = std::optional<std::string>;

    virtual ~CollectionItem() = default;

    virtual Text selfHref() const = 0;
    virtual Text deeplinkHref() const = 0;
    virtual std::optional<Trailer> trailerInfo() const = 0;
    virtual Text title() const = 0;
    virtual Text displayTitle() const = 0;
    virtual Text thumbnail() const = 0;
    virtual Text showTitle() const = 0;
    virtual std::optional<std::uint64_t> showId() const = 0;
    virtual std::optional<DirectPlayableVideo> playableVideo() const = 0;
    virtual std::optional<std::vector<ImageInfo>> images() const { return std::nullopt; }
    virtual std::optional<OrvioSubtype> subtype() const { return std::nullopt; }
    virtual std::optional<Status> status() const { return std::nullopt; }
    virtual bool captionsAvailable() const { return false; }
    virtual Text classification() const { return std::nullopt; }
    virtual Text kickerTitle() const = 0;
    virtual Text displaySubtitle() const { return std::nullopt; }
    virtual Text seriesTitle() const { return std::nullopt; }
    virtual Text houseNumber() const { return std::nullopt; }
    virtual std::optional<std::uint64_t> duration() const { return std::nullopt; }
    virtual Text displayDuration() const { return std::nullopt; }
    virtual Text displayDurationAccessible() const { return std::nullopt; }
    virtual Text availability() const { return std::nullopt; }
    virtual Text portraitThumbnail() const { return std::nullopt; }
    virtual Text portraitTitledThumbnail() const { return std::nullopt; }
    virtual Text episodePortraitThumbnail() const { return std::nullopt; }
    virtual Text character1Thumbnail() const { return std::nullopt; }
    virtual Text character2Thumbnail() const { return std::nullopt; }
    virtual Text squareOneThumbnail() const { return std::nullopt; }
    virtual Text squareTwoThumbnail() const { return std::nullopt; }
    virtual std::optional<foundation::Date> updated() const { return std::nullopt; }
    virtual Text description() const { return std::nullopt; }
    virtual std::optional<std::uint64_t> episodeCount() const { return std::nullopt; }
    virtual Text slug() const { return std::nullopt; }
    virtual Text broadcastInfo() const { return std::nullopt; }
    virtual std::vector<Link> categoryLinks() const { return {}; }
    virtual std::vector<std::string> tags() const = 0;
    virtual Text showHref() const = 0;
    virtual Text channel() const = 0;
    virtual Text channelTitle() const = 0;
    virtual Text derivedShowSlug() const = 0;

    /// The show slug inside a catalogue href: the third piece of the href split at every "/" (empty pieces
    /// kept), or absent with fewer than three pieces. "/show/my-show/series/2" gives "my-show".
    virtual Text showSlug(const Text& href) const { return slugFromHref(href); }

    /// The same rule without an item.
    static Text slugFromHref(const Text& href);

protected:
    CollectionItem() = default;
    CollectionItem(const CollectionItem&) = default;
    CollectionItem& operator=(const CollectionItem&) = default;
};

inline CollectionItem::Text CollectionItem::slugFromHref(const Text& href) {
    if (!href) return std::nullopt;
    const std::string_view h = *href;
    const std::size_t first = h.find('/');
    if (first == std::string_view::npos) return std::nullopt;
    const std::size_t second = h.find('/', first + 1);
    if (second == std::string_view::npos) return std::nullopt;
    const std::size_t third = h.find('/', second + 1);
    return std::string(
        h.substr(second + 1, third == std::string_view::npos ? std::string_view::npos : third - second - 1));
}

}  // namespace restkit
