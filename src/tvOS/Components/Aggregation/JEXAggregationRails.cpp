// Rail items, card kinds, sizes and rail titles of the aggregation model interface.
#include "foundation/Text.h"
#include "shared/Components/CardView/JEXCardCollectionCell.h"
#include "shared/Components/CardView/tvos/CarouselCardView/JEXCarouselCardCell.h"
#include "shared/Components/CardView/tvos/LiveCard/JEXLiveCardCell.h"
#include "shared/Components/CardView/tvos/Playlist/JEXPlaylistCardCell.h"
#include "shared/Components/CardView/tvos/PosterCard/JEXPosterCardCell.h"
#include "shared/Extensions/CollectionItemV3Image.h"
#include "shared/Models/CollectionHelpers.h"
#include "tvOS/Components/Aggregation/JEXAggregationViewModelProvider.h"

namespace orvio {
namespace {

// Size and reuse identifier are both chosen from this one value, so a cell and its layout stay in
// step. A new kind needs a case in both switches below, or it falls back to the standard card.
enum class RailCardKind { viewAll, playlist, carousel, live, poster, standard };

ui::Size railKindSize(RailCardKind kind) {
    const auto size = [](JEXConfig::Size s) { return ui::Size{s.width, s.height}; };
    switch (kind) {
        case RailCardKind::viewAll:
            return size(JEXConfig::railCardViewAllSize);
        case RailCardKind::playlist:
            return size(JEXConfig::railPlaylistCardSize);
        case RailCardKind::carousel:
            return size(JEXConfig::railCardCarouselSize);
        case RailCardKind::live:
            return size(JEXConfig::railLiveCardSize);
        case RailCardKind::poster:
            return size(JEXConfig::railPosterCardSize);
        // Leaves the switch so that the final return serves as the standard size and as the
        // fallback.
        case RailCardKind::standard:
            break;
    }
    return size(JEXConfig::railCardStandardSize);
}

std::string railKindIdentifier(RailCardKind kind) {
    switch (kind) {
        case RailCardKind::viewAll:
            return JEXConfig::viewAllCellId;
        case RailCardKind::playlist:
            return JEXPlaylistCardCell::reuseIdentifier();
        case RailCardKind::carousel:
            return JEXCarouselCardCell::reuseIdentifier();
        case RailCardKind::live:
            return JEXLiveCardCell::reuseIdentifier();
        case RailCardKind::poster:
            return JEXPosterCardCell::reuseIdentifier();
        case RailCardKind::standard:
            break;
    }
    return JEXCardCollectionCell::reuseIdentifier;
}

// The card kind of rail section `railSection` of main section `mainSection`; none when there is no card.
std::optional<RailCardKind> railCardKind(const JEXAggregationViewModelProvider& provider, int mainSection,
                                         int railSection) {
    const auto found = provider.sectionAndModel(mainSection);
    if (!found) return std::nullopt;
    // Rebuilds the whole rail list, filtering included, for each size or identifier asked for. The
    // list has to stay in a local because `rail` points into it.
    const auto rails = provider.railItems(mainSection);
    const auto* rail = foundation::text::safe(rails, railSection);
    if (!rail) return std::nullopt;
    // View-all and playlist cards are settled before the model is looked at, since neither needs a
    // collection.
    if (std::holds_alternative<railsection::ViewAllLink>(*rail)) return RailCardKind::viewAll;
    if (std::holds_alternative<railsection::PlaylistItems>(*rail)) return RailCardKind::playlist;
    const auto* collection = found->model;
    if (!collection) return std::nullopt;
    // Tested before the collection's type, so a featured section draws carousel cards even when
    // its collection is typed as a livestream or a movie.
    if (found->type->isFeatured()) return RailCardKind::carousel;
    using Type = restkit::MixedCollectionType;
    switch (collection->type) {
        case Type::Livestream:
            return RailCardKind::live;
        case Type::Playlist:
            // Playlist cards need a playlist section's model; the items of a playlist-typed collection are
            // catalogue cards and are drawn as standard cards.
            return RailCardKind::standard;
        case Type::Movie:
            return RailCardKind::poster;
        case Type::Standard:
        case Type::Featured:
            // The portrait test comes before the watch-live id, so a collection that meets both
            // gets poster cards.
            if (isPortraitTitled(*collection)) return RailCardKind::poster;
            if (collection->collectionId && *collection->collectionId == provider.jexConfig()->watchliveCollectionID())
                return RailCardKind::live;
            return RailCardKind::standard;
    }
    return RailCardKind::standard;
}

}  // namespace

// Decides which items a rail shows and in what order. The tests run from type to watch-live id to
// portrait titles, and the first match wins, so a livestream collection is reordered but not
// checked for portrait images.
std::vector<restkit::MixedCollection::Item> filteredItems(const restkit::MixedCollection& collection,
                                                          const std::vector<std::string>& livestreamsOrder,
                                                          const JEXConfig& jexConfig) {
    using Type = restkit::MixedCollectionType;
    if (collection.type == Type::Livestream) return reorderStreams(collection.items(), livestreamsOrder);
    if (collection.type == Type::Playlist) return collection.items();
    // Treats the configured watch-live collection as a livestream rail whatever its declared type,
    // apart from playlist, which has already returned.
    if (collection.collectionId && *collection.collectionId == jexConfig.watchliveCollectionID()) {
        return reorderStreams(collection.items(), livestreamsOrder);
    }
    // Passes the list through as it is, including any empty entries; only the portrait path below
    // removes them.
    if (!isPortraitTitled(collection)) return collection.items();
    std::vector<restkit::MixedCollection::Item> kept;
    for (const auto& item : collection.items()) {
        if (!item) continue;
        // A portrait image from either source is enough to keep the item; an item with neither is
        // dropped from the rail.
        if (v3Image(*item).portraitTitledThumbnail || item->portraitTitledThumbnail()) kept.push_back(item);
    }
    return kept;
}

std::optional<JEXLink> viewAllLink(const restkit::MixedCollection& collection) {
    if (!collection.href) return std::nullopt;
    return JEXLink(*collection.href, std::nullopt, std::string(JEXConfig::viewAllTitle), std::nullopt, {});
}

// The comparison includes the limit itself, because a list cut at the limit has exactly that many
// items. If the limit were 10, ten items would count as possibly truncated and nine would not.
// Items are counted after filtering, not as they arrived.
bool isPotentiallyTruncated(const restkit::MixedCollection& collection, const JEXConfig& jexConfig) {
    return filteredItems(collection, {}, jexConfig).size() >=
           static_cast<std::size_t>(JEXConfig::apiCollectionTruncationSize);
}

// Keeps the order of the saved list, which `filteredItems` hands to `reorderStreams`. With no
// saved data the order is empty.
std::vector<std::string> JEXAggregationViewModelProvider::liveStreamsOrder() const {
    std::vector<std::string> order;
    for (const auto& saved : sortedLiveStreamSavedData()) order.push_back(saved.key);
    return order;
}

// The base for the counts, sizes and identifiers below, which all call it again instead of keeping
// its result. An index outside the list, or a section of none of the three kinds handled here,
// gives no rails.
std::vector<RailSectionType> JEXAggregationViewModelProvider::railItems(int mainSection) const {
    const auto* section = foundation::text::safe(sections(), mainSection);
    if (!section) return {};
    const auto config = jexConfig();
    // A featured section is always a single run of cards: it gets neither the saved stream order
    // nor a view-all card.
    if (const auto* featured = section->as<aggsection::FeaturedCollection>()) {
        return {railsection::CollectionItems{filteredItems(featured->model, {}, *config)}};
    }
    if (const auto* playlist = section->as<aggsection::PlaylistCollection>()) {
        return {railsection::PlaylistItems{playlist->category.collections, playlist->channelID}};
    }
    const auto* rail = section->as<aggsection::RailCollection>();
    if (!rail) return {};
    // The card run is added even when filtering leaves nothing, so rail section 0 is always the
    // cards and a view-all link, if there is one, is section 1.
    std::vector<RailSectionType> result{
        railsection::CollectionItems{filteredItems(rail->model, liveStreamsOrder(), *config)}};
    const auto link = viewAllLink(rail->model);
    const bool isWatchLive = rail->model.collectionId && *rail->model.collectionId == config->watchliveCollectionID();
    // An href is needed even when the view-all card is forced, and the watch-live rail never gets
    // one. A forced rail with three items and an href gives two rail sections; without the href it
    // gives one.
    if (link && (rail->forceViewAll || isPotentiallyTruncated(rail->model, *config)) && !isWatchLive) {
        result.emplace_back(railsection::ViewAllLink{*link});
    }
    return result;
}

int JEXAggregationViewModelProvider::railNumberOfSection(int mainSection) const {
    return static_cast<int>(railItems(mainSection).size());
}

int JEXAggregationViewModelProvider::railCount(int mainSection, int railSection) const {
    const auto rails = railItems(mainSection);
    const auto* rail = foundation::text::safe(rails, railSection);
    if (!rail) return 0;
    if (const auto* items = std::get_if<railsection::CollectionItems>(rail))
        return static_cast<int>(items->items.size());
    if (const auto* playlists = std::get_if<railsection::PlaylistItems>(rail))
        return static_cast<int>(playlists->collections.size());
    // What remains is the view-all link, which is a single card.
    return 1;
}

// Gives no identifier exactly where `railItemSize` gives a zero size, since both start from the
// same card kind.
std::optional<std::string> JEXAggregationViewModelProvider::railCellReuseIdentifier(int mainSection,
                                                                                    int railSection) const {
    const auto kind = railCardKind(*this, mainSection, railSection);
    if (!kind) return std::nullopt;
    return railKindIdentifier(*kind);
}

// The size follows the kind of section, not its number of items, so a rail whose item list is
// empty still reports a full card size.
ui::Size JEXAggregationViewModelProvider::railItemSize(int mainSection, int railSection) const {
    const auto kind = railCardKind(*this, mainSection, railSection);
    if (!kind) return {0, 0};
    return railKindSize(*kind);
}

// Uses the card size of rail section 0 and adds a fixed amount per kind of section. A card height
// of 300 gives 340 for a featured section, 420 for a rail and 440 for a playlist section. A header
// or an unknown index takes no space.
ui::Size JEXAggregationViewModelProvider::mainItemSize(int mainSection, double cellWidth) const {
    const auto* section = foundation::text::safe(sections(), mainSection);
    if (!section || section->isHeader()) return {0, 0};
    const double height = railItemSize(mainSection, 0).height;
    if (section->isFeatured()) return {cellWidth, height + 40};
    if (section->as<aggsection::RailCollection>()) return {cellWidth, height + 120};
    return {cellWidth, height + 140};
}

// The extra 10 is added only when there is a card: 300 gives 310, while 0 stays 0 so that a
// section without cards does not leave a strip.
float JEXAggregationViewModelProvider::railCollectionViewHeight(int mainSection) const {
    const auto height = static_cast<float>(railItemSize(mainSection, 0).height);
    return height > 0 ? height + 10 : 0;
}

std::optional<TextStyleItem> JEXAggregationViewModelProvider::railTitle(int mainSection) const {
    const auto found = sectionAndModel(mainSection);
    if (!found) return std::nullopt;
    if (found->type->as<aggsection::RailCollection>()) {
        // Only an absent preferred text falls back to the collection's title; a preferred text
        // that is present but empty is kept. With neither, the rail still answers with a title
        // item, unlike the section kinds that reach the end and get none.
        auto text = preferredRailTitleText(mainSection);
        if (!text && found->model) text = found->model->title;
        return TextStyleItem{text.value_or(""), design::VELTextStyleName::headlineSmall, ui::Color::white()};
    }
    if (found->type->as<aggsection::PlaylistCollection>()) {
        return TextStyleItem{"Playlists For You", design::VELTextStyleName::headlineSmall, ui::Color::white()};
    }
    return std::nullopt;
}

}  // namespace orvio
