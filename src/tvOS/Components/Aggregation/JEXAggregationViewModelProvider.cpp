// The aggregation model interface: requirements' defaults and the section layout; rail items, card kinds, sizes and
// rail titles; card models, card links and resume times; rail analytics.
#include "tvOS/Components/Aggregation/JEXAggregationViewModelProvider.h"

#include "foundation/PercentEncoding.h"
#include "foundation/Text.h"
#include "shared/Analytics/AnalyticsGTM.h"
#include "shared/Analytics/CollectionItemAnalytics.h"
#include "shared/Components/CardView/JEXCardCollectionCell.h"
#include "shared/Components/CardView/tvos/CarouselCardView/JEXCarouselCardCell.h"
#include "shared/Components/CardView/tvos/LiveCard/JEXLiveCardCell.h"
#include "shared/Components/CardView/tvos/Playlist/JEXKidPlaylistTheme.h"
#include "shared/Components/CardView/tvos/Playlist/JEXPlaylistCardCell.h"
#include "shared/Components/CardView/tvos/PosterCard/JEXPosterCardCell.h"
#include "shared/Components/CardView/tvos/PosterCard/JEXPosterCardViewDataSource.h"
#include "shared/Extensions/CollectionItemV3Image.h"
#include "shared/Models/CollectionHelpers.h"
#include "shared/Routing/LinkQuery.h"
#include "shared/Subprofiles/SubprofilesManager.h"
#include "tvOS/Components/Aggregation/JEXAggregationDataSource.h"
#include "tvOS/Components/Aggregation/JEXDummyCell.h"
#include "tvOS/Components/CollectionRailCell/JEXCollectionRailCell.h"
#include "tvOS/Components/RingCell/JEXRingCell.h"
#include "ui/toolkit/Object.h"

namespace orvio {

// With no text here, `railTitle` falls back on the collection's own title. Only an absent value
// falls through: an override that returns an empty string gives the rail an empty title.
std::optional<std::string> JEXAggregationViewModelProvider::preferredRailTitleText(int) const {
    return std::nullopt;
}

// The answer goes into the arguments that `cardDataSource` builds for aggregation cards. Poster
// and playlist cards are made before or apart from that step, so an override has no effect on
// them.
bool JEXAggregationViewModelProvider::shouldCardsDisplayProgress(int) const {
    return false;
}

// When an override returns true, `cardLink` sends the links of catalogue items through
// `rewriteLinkWithResumeTimeIfNeeded`. Playlist links and the view-all link do not take that path.
bool JEXAggregationViewModelProvider::shouldCardsIncludeResumeTime(int) const {
    return false;
}

// The live-rail id is read through this method when rails are filled, when card kinds are chosen
// and when user-data rails are looked up, so an override changes all three together. Card sizes
// and the truncation limit are static members of `JEXConfig` and do not pass through here.
std::shared_ptr<const JEXConfig> JEXAggregationViewModelProvider::jexConfig() const {
    return JEXConfig::shared();
}

std::shared_ptr<const JEXScreenTypeResolver> JEXAggregationViewModelProvider::screenTypeResolver() const {
    // The resolver keeps no state and reads the shared configuration at each call.
    static const auto resolver = std::make_shared<const JEXScreenTypeResolver>();
    return resolver;
}

// A cast across to a sibling base: it succeeds when the concrete screen model also derives from
// `AnalyticsGTM`, and gives null otherwise. Null is an ordinary answer, on which the identity
// helpers below report nothing.
const AnalyticsGTM* JEXAggregationViewModelProvider::analyticsDescription() const {
    return dynamic_cast<const AnalyticsGTM*>(this);
}

// The result holds pointers to the model's own section data, not copies, so use it before the
// model replaces its sections. An index out of range gives none. `model` can be null for a section
// that exists, so callers test it separately.
std::optional<JEXAggregationViewModelProvider::SectionAndModel> JEXAggregationViewModelProvider::sectionAndModel(
    int section) const {
    const auto* type = foundation::text::safe(sections(), section);
    if (!type) return std::nullopt;
    return SectionAndModel{type, type->asMixedCollection(), type->asCategory()};
}

bool JEXAggregationViewModelProvider::isHeaderLogoSection(int section) const {
    const auto* type = foundation::text::safe(sections(), section);
    return type && type->isHeader();
}

// Header sections have no cell here. Playlist sections share the rail identifier with ordinary
// rails; only featured sections get the carousel one.
std::optional<std::string> JEXAggregationViewModelProvider::mainCellReuseIdentifier(int mainSection) const {
    const auto* type = foundation::text::safe(sections(), mainSection);
    if (!type || type->isHeader()) return std::nullopt;
    if (type->isFeatured()) return mainCVCarouselId();
    return mainCVRailId();
}

bool JEXAggregationViewModelProvider::needExtraPadding(int section) const {
    const auto found = sectionAndModel(section);
    return found && found->model && isPortraitTitled(*found->model);
}

// Both main identifiers name the same cell class. The suffix keeps their reuse pools apart, so a
// cell set up for a carousel is not dequeued for an ordinary rail.
std::string JEXAggregationViewModelProvider::mainCVRailId() {
    return std::string(JEXCollectionRailCell::reuseIdentifier) + "_Rail";
}

std::string JEXAggregationViewModelProvider::mainCVCarouselId() {
    return std::string(JEXCollectionRailCell::reuseIdentifier) + "_Carousel";
}

// The identifiers must stay the two that `mainCellReuseIdentifier` can return, since a cell is
// dequeued by an identifier that was registered before.
std::vector<JEXCellRegistration> JEXAggregationViewModelProvider::mainCollectionViewCells() const {
    const auto railCell = [] { return ui::make<JEXCollectionRailCell>(); };
    return {{"JEXCollectionRailCell", mainCVRailId(), railCell},
            {"JEXCollectionRailCell", mainCVCarouselId(), railCell}};
}

// Each identifier that `railKindIdentifier` returns has to be in this list. A new card kind
// therefore needs an entry here as well as a size and an identifier in the two switches below.
std::vector<JEXCellRegistration> JEXAggregationViewModelProvider::railClassCells() const {
    return {
        {"JEXRingCell", JEXConfig::viewAllCellId, [] { return ui::make<JEXRingCell>(); }},
        {"JEXCardCollectionCell", JEXCardCollectionCell::reuseIdentifier,
         [] { return ui::make<JEXCardCollectionCell>(); }},
        {"JEXCarouselCardCell", JEXCarouselCardCell::reuseIdentifier(), [] { return ui::make<JEXCarouselCardCell>(); }},
        {"JEXPosterCardCell", JEXPosterCardCell::reuseIdentifier(), [] { return ui::make<JEXPosterCardCell>(); }},
        {"JEXPlaylistCardCell", JEXPlaylistCardCell::reuseIdentifier(), [] { return ui::make<JEXPlaylistCardCell>(); }},
        {"JEXLiveCardCell", JEXLiveCardCell::reuseIdentifier(), [] { return ui::make<JEXLiveCardCell>(); }},
        {"JEXDummyCell", JEXDummyCell::reuseIdentifier, [] { return ui::make<JEXDummyCell>(); }},
    };
}

// The result holds main section indexes, not rail positions. With a header, a watchlist rail, an
// ordinary rail and the live rail in that order, it is {1, 3}. The indexes fit the sections as
// they are at this call, so ask again once the model has changed.
std::set<int> JEXAggregationViewModelProvider::indexPathForKolvoContents() const {
    std::set<int> result;
    const auto watchLive = jexConfig()->watchliveCollectionID();
    const auto& all = sections();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const auto* rail = all[i].as<aggsection::RailCollection>();
        if (!rail) continue;
        const bool isWatchLive = rail->model.collectionId && *rail->model.collectionId == watchLive;
        bool isUserData = false;
        // Continue-watching and watchlist rails are recognised by the id in their analytics
        // context, not by the model's `collectionId`. A rail without a context, or whose context
        // is not a collection with an id, can still be included as the live rail.
        if (rail->analyticsContext) {
            if (const auto* c = rail->analyticsContext->asCollection(); c && c->id) {
                isUserData = *c->id == JEXConfig::continueWatchingRailID || *c->id == JEXConfig::watchlistRailID;
            }
        }
        if (isWatchLive || isUserData) result.insert(static_cast<int>(i));
    }
    return result;
}

// MARK: Rail items, card kinds, sizes and rail titles

namespace {

// One kind holds for a whole rail section. Identifier and size are both derived from it, so a cell
// and the space laid out for it agree.
enum class RailCardKind { viewAll, playlist, carousel, live, poster, standard };

// The standard kind leaves the switch and takes the return below it. With no default label, a
// compiler that checks switches over enums can point out a newly added kind that has no case.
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
    // `railItems` returns a new vector at each call, and `rail` points into it. The vector has to
    // stay in a local for as long as the pointer is used; the same holds for the other methods
    // here that look up a rail section.
    const auto rails = provider.railItems(mainSection);
    const auto* rail = foundation::text::safe(rails, railSection);
    if (!rail) return std::nullopt;
    // These two kinds follow from the rail section alone and are settled before the collection is
    // needed. One main section can thus mix kinds: in a poster rail with a view-all card, rail
    // section 0 is `poster` and rail section 1 is `viewAll`.
    if (std::holds_alternative<railsection::ViewAllLink>(*rail)) return RailCardKind::viewAll;
    if (std::holds_alternative<railsection::PlaylistItems>(*rail)) return RailCardKind::playlist;
    const auto* collection = found->model;
    if (!collection) return std::nullopt;
    // This comes before the switch on the collection's type, so a featured section shows carousel
    // cards even when its collection is a livestream or movie one.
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
            // The portrait test comes first, so a portrait-titled collection is drawn as posters
            // whatever its id. The live rail's id is looked at only after that.
            if (isPortraitTitled(*collection)) return RailCardKind::poster;
            if (collection->collectionId && *collection->collectionId == provider.jexConfig()->watchliveCollectionID())
                return RailCardKind::live;
            return RailCardKind::standard;
    }
    return RailCardKind::standard;
}

}  // namespace

// Decides which items a rail shows and in what order. Counts, card models and card links all index
// into this list by way of `railItems`, so an item index means the same card in each of them. The
// tests run in order: livestream and playlist types return before the portrait filter is reached,
// and so does the live rail.
std::vector<restkit::MixedCollection::Item> filteredItems(const restkit::MixedCollection& collection,
                                                          const std::vector<std::string>& livestreamsOrder,
                                                          const JEXConfig& jexConfig) {
    using Type = restkit::MixedCollectionType;
    if (collection.type == Type::Livestream) return reorderStreams(collection.items(), livestreamsOrder);
    if (collection.type == Type::Playlist) return collection.items();
    if (collection.collectionId && *collection.collectionId == jexConfig.watchliveCollectionID()) {
        return reorderStreams(collection.items(), livestreamsOrder);
    }
    // Without the portrait filter the items are returned as they stand, null entries included,
    // which is why the card methods check the item for null as well as the index.
    if (!isPortraitTitled(collection)) return collection.items();
    std::vector<restkit::MixedCollection::Item> kept;
    for (const auto& item : collection.items()) {
        if (!item) continue;
        // Either source of a portrait picture is enough to keep an item. Of five items with one
        // null and one lacking both pictures, three stay, and their indexes close up to 0, 1 and
        // 2.
        if (v3Image(*item).portraitTitledThumbnail || item->portraitTitledThumbnail()) kept.push_back(item);
    }
    return kept;
}

// A collection without an address of its own gives no link, and `railItems` then adds no view-all
// card, even when the rail forces one.
std::optional<JEXLink> viewAllLink(const restkit::MixedCollection& collection) {
    if (!collection.href) return std::nullopt;
    return JEXLink(*collection.href, std::nullopt, std::string(JEXConfig::viewAllTitle), std::nullopt, {});
}

// Only the number of items matters here, so no stream order is passed. The count is taken after
// filtering. Reaching the limit exactly counts as truncated, because a list cut at the limit
// cannot be told from one that happens to have that length.
bool isPotentiallyTruncated(const restkit::MixedCollection& collection, const JEXConfig& jexConfig) {
    return filteredItems(collection, {}, jexConfig).size() >=
           static_cast<std::size_t>(JEXConfig::apiCollectionTruncationSize);
}

// Only the keys are kept, in the order the saved data comes in; `filteredItems` hands them to
// `reorderStreams`.
std::vector<std::string> JEXAggregationViewModelProvider::liveStreamsOrder() const {
    std::vector<std::string> order;
    for (const auto& saved : sortedLiveStreamSavedData()) order.push_back(saved.key);
    return order;
}

// The one place that turns a main section into rail sections; the index in the returned vector is
// the rail section that the other methods take. The list is rebuilt, filtering included, at each
// call. Headers and indexes out of range give an empty list.
std::vector<RailSectionType> JEXAggregationViewModelProvider::railItems(int mainSection) const {
    const auto* section = foundation::text::safe(sections(), mainSection);
    if (!section) return {};
    const auto config = jexConfig();
    if (const auto* featured = section->as<aggsection::FeaturedCollection>()) {
        // A featured section has just this one rail section: no saved stream order is applied and
        // no view-all card follows.
        return {railsection::CollectionItems{filteredItems(featured->model, {}, *config)}};
    }
    if (const auto* playlist = section->as<aggsection::PlaylistCollection>()) {
        return {railsection::PlaylistItems{playlist->category.collections, playlist->channelID}};
    }
    const auto* rail = section->as<aggsection::RailCollection>();
    if (!rail) return {};
    std::vector<RailSectionType> result{
        railsection::CollectionItems{filteredItems(rail->model, liveStreamsOrder(), *config)}};
    const auto link = viewAllLink(rail->model);
    const bool isWatchLive = rail->model.collectionId && *rail->model.collectionId == config->watchliveCollectionID();
    // Three conditions meet here: there is a link, the rail either forces the card or looks
    // truncated, and it is not the live rail. A forced rail with three cards gets the view-all
    // card; the live rail gets none even when forced. The card is a rail section of its own, after
    // the items, so it does not shift their indexes.
    if (link && (rail->forceViewAll || isPotentiallyTruncated(rail->model, *config)) && !isWatchLive) {
        result.emplace_back(railsection::ViewAllLink{*link});
    }
    return result;
}

// This counts groups of cards, not cards. A rail whose collection is empty still has one rail
// section, for which `railCount` gives 0.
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

std::optional<std::string> JEXAggregationViewModelProvider::railCellReuseIdentifier(int mainSection,
                                                                                    int railSection) const {
    const auto kind = railCardKind(*this, mainSection, railSection);
    if (!kind) return std::nullopt;
    return railKindIdentifier(*kind);
}

// A zero size means that the rail section does not exist or has no card kind. An existing rail
// section with no items still has the size of its kind, since the kind does not depend on the item
// count.
ui::Size JEXAggregationViewModelProvider::railItemSize(int mainSection, int railSection) const {
    const auto kind = railCardKind(*this, mainSection, railSection);
    if (!kind) return {0, 0};
    return railKindSize(*kind);
}

// The row's height is taken from rail section 0, so the view-all card's size plays no part. With
// cards 300 high, a featured section is 340 high, a collection rail 420 and a playlist rail 440.
// Headers get a zero size, as they have no cell in the main collection view.
ui::Size JEXAggregationViewModelProvider::mainItemSize(int mainSection, double cellWidth) const {
    const auto* section = foundation::text::safe(sections(), mainSection);
    if (!section || section->isHeader()) return {0, 0};
    const double height = railItemSize(mainSection, 0).height;
    if (section->isFeatured()) return {cellWidth, height + 40};
    if (section->as<aggsection::RailCollection>()) return {cellWidth, height + 120};
    return {cellWidth, height + 140};
}

// The inner collection view is 10 higher than its cards: 310 for cards of 300. That stays below
// the smallest allowance in `mainItemSize`, which is 40, so the rail fits its row; keep this in
// mind when changing either number. Without a card size the height stays 0 instead of becoming 10.
float JEXAggregationViewModelProvider::railCollectionViewHeight(int mainSection) const {
    const auto height = static_cast<float>(railItemSize(mainSection, 0).height);
    return height > 0 ? height + 10 : 0;
}

// A collection rail always gets a title item, with empty text when neither the override nor the
// collection supplies any. Playlist rails have a fixed title. Headers and featured sections get
// none.
std::optional<TextStyleItem> JEXAggregationViewModelProvider::railTitle(int mainSection) const {
    const auto found = sectionAndModel(mainSection);
    if (!found) return std::nullopt;
    if (found->type->as<aggsection::RailCollection>()) {
        auto text = preferredRailTitleText(mainSection);
        if (!text && found->model) text = found->model->title;
        return TextStyleItem{text.value_or(""), design::VELTextStyleName::headlineSmall, ui::Color::white()};
    }
    if (found->type->as<aggsection::PlaylistCollection>()) {
        return TextStyleItem{"Playlists For You", design::VELTextStyleName::headlineSmall, ui::Color::white()};
    }
    return std::nullopt;
}

// MARK: Card models, card links and resume times

std::shared_ptr<const JEXCardViewDataSource> JEXAggregationViewModelProvider::cardDataSource(
    int mainSection, ui::IndexPath railIndexPath) const {
    const auto rails = railItems(mainSection);
    const auto found = sectionAndModel(mainSection);
    const auto* rail = foundation::text::safe(rails, railIndexPath.section);
    const auto* items = rail ? std::get_if<railsection::CollectionItems>(rail) : nullptr;
    const auto* item = items ? foundation::text::safe(items->items, railIndexPath.item) : nullptr;
    // Playlist sections reach their model through this fallback. For a view-all card, a null item
    // or an index out of range the fallback finds no playlist either, so the result is null.
    if (!found || !found->model || !item || !*item) return cardPlaylistDataSource(mainSection, railIndexPath);

    const auto& collection = *found->model;
    using Type = restkit::MixedCollectionType;
    // Live streams and playlist-typed collections get the aggregation card model, never the poster one.
    if (collection.type != Type::Livestream && collection.type != Type::Playlist && isPortraitTitled(collection)) {
        return std::make_shared<const JEXPosterCardViewDataSource>(*item);
    }
    JEXAggregationDataSource::Arguments arguments;
    arguments.model = *item;
    arguments.isFeatured = found->type->isFeatured();
    arguments.displayProgress = shouldCardsDisplayProgress(mainSection);
    arguments.progressValuesProvider = progressValuesProvider();
    // Programme data is looked up for livestream items only, and only when the model has an
    // updater. Otherwise both programme arguments keep their defaults.
    if ((*item)->subtype() == restkit::OrvioSubtype::Livestream) {
        if (const auto updater = nowNextUpdater()) {
            arguments.nownext = updater->nowNextData((*item)->houseNumber().value_or(""));
            arguments.nownextPublisher = updater->nowNextPublisher();
        }
    }
    return JEXAggregationDataSource::make(std::move(arguments));
}

std::shared_ptr<const JEXPlaylistDataSource> JEXAggregationViewModelProvider::cardPlaylistDataSource(
    int mainSection, ui::IndexPath railIndexPath) const {
    const auto rails = railItems(mainSection);
    const auto* rail = foundation::text::safe(rails, railIndexPath.section);
    const auto* playlists = rail ? std::get_if<railsection::PlaylistItems>(rail) : nullptr;
    const auto* collection = playlists ? foundation::text::safe(playlists->collections, railIndexPath.item) : nullptr;
    const auto* section = foundation::text::safe(sections(), mainSection);
    // Unlike `cardDataSource`, this has no further fallback: a wrong index or another kind of
    // section ends in null.
    if (!collection || !section || !section->as<aggsection::PlaylistCollection>()) return nullptr;
    return std::make_shared<const JEXPlaylistDataSource>(std::make_shared<const JEXKidPlaylistTheme>(), *collection,
                                                         railIndexPath.item, playlists->channelID,
                                                         std::make_shared<const JEXDefaultPlaylistImageLoader>());
}

// Built on `cardDataSource`, so it is null wherever that is. An item without a house number gets
// no programme data to start with, but the updater's publisher is still passed on.
std::shared_ptr<JEXLiveCardViewModel> JEXAggregationViewModelProvider::liveCardViewModel(
    int mainSection, ui::IndexPath railIndexPath) const {
    const auto dataSource = cardDataSource(mainSection, railIndexPath);
    if (!dataSource) return nullptr;
    const auto updater = nowNextUpdater();
    std::optional<restkit::NowNext> nowNext;
    std::optional<NowNextPublisher> publisher;
    if (updater) {
        if (const auto houseNumber = dataSource->houseNumber()) nowNext = updater->nowNextData(*houseNumber);
        publisher = updater->nowNextPublisher();
    }
    return JEXLiveCardViewModel::make(*dataSource, std::move(nowNext), std::move(publisher));
}

// Non-null for the rail section that holds the view-all link, normally rail section 1 of a
// collection rail. The item index is not looked at, since that section has a single card.
std::shared_ptr<const JEXViewAllDataSource> JEXAggregationViewModelProvider::viewAllDataSource(
    int mainSection, ui::IndexPath railIndexPath) const {
    const auto rails = railItems(mainSection);
    const auto* rail = foundation::text::safe(rails, railIndexPath.section);
    const auto* viewAll = rail ? std::get_if<railsection::ViewAllLink>(rail) : nullptr;
    if (!viewAll) return nullptr;
    return std::make_shared<const JEXViewAllDataSource>(viewAll->link);
}

// Gives none when the card has nothing to open: a null item, an item without a deep link, or a
// playlist without an id. The selection's analytics referrer travels in the link's user info,
// except on the view-all link, which is returned just as `railItems` made it.
std::optional<JEXLink> JEXAggregationViewModelProvider::cardLink(int mainSection, ui::IndexPath railIndexPath) const {
    const auto rails = railItems(mainSection);
    const auto* rail = foundation::text::safe(rails, railIndexPath.section);
    if (!rail) return std::nullopt;
    // A lambda, so the referrer is worked out only on the paths that attach it. With no referrer
    // the user info is an empty `std::any`.
    const auto referrerInfo = [&]() -> std::any {
        if (auto referrer = linkReferrer(mainSection, railIndexPath.item)) return *referrer;
        return {};
    };
    if (const auto* items = std::get_if<railsection::CollectionItems>(rail)) {
        const auto* item = foundation::text::safe(items->items, railIndexPath.item);
        if (!item || !*item) return std::nullopt;
        const auto path = (*item)->deeplinkHref();
        if (!path) return std::nullopt;
        JEXLink link = JEXLink::withUserInfo(*path, referrerInfo());
        if (shouldCardsIncludeResumeTime(mainSection)) return rewriteLinkWithResumeTimeIfNeeded(link);
        return link;
    }
    if (const auto* playlists = std::get_if<railsection::PlaylistItems>(rail)) {
        const auto* playlist = foundation::text::safe(playlists->collections, railIndexPath.item);
        if (!playlist || !playlist->collectionId) return std::nullopt;
        // The id is one path segment whatever it holds ("/", "?", "#", spaces).
        std::string path = "/playlist/" + foundation::percentEncode(*playlist->collectionId,
                                                                    foundation::PercentEncodeSet::PathSegment);
        // The channel goes in as a query, after the encoded path. Playlist "kids 1" on channel
        // "c2" gives "/playlist/kids%201?channelID=c2".
        if (playlists->channelID) path = appendingLinkQuery(std::move(path), {{"channelID", *playlists->channelID}});
        return JEXLink::withUserInfo(std::move(path), referrerInfo());
    }
    // The two alternatives above have returned by now, so this must be the view-all link.
    // `std::get` throws for any other alternative, so a new rail section type needs its own branch
    // before this line.
    return std::get<railsection::ViewAllLink>(*rail).link;
}

// Links that do not resolve to a screen with a video id come back unchanged, so this can be called
// for any card of the rail.
JEXLink JEXAggregationViewModelProvider::rewriteLinkWithResumeTimeIfNeeded(const JEXLink& link) const {
    const auto screenType =
        screenTypeResolver()->resolveLinkToScreenType(link, {.allowApiRemapping = true, .isExternalLink = false});
    if (!screenType) return link;
    const auto ids = screenType->toShowSeriesVideoIds();
    if (!ids || !ids->videoId) return link;
    // Zero stands when there is no progress provider or no stored progress. Such a link is still
    // rewritten: "/a?b=1" becomes "/a?b=1&play=1&resumeTime=0".
    std::uint64_t resumeTime = 0;
    if (const auto progress = progressValuesProvider()) resumeTime = progress->progressTime(ids->videoId).value_or(0);
    // The play query joins an existing query with "&" rather than starting a second one.
    auto path = appendingLinkQuery(link.path(), {{"play", "1"}, {"resumeTime", std::to_string(resumeTime)}});
    // A new link is made because the path changes. The other parts are carried over by hand, among
    // them the user info with the referrer that `cardLink` attached; leaving it out would lose the
    // referrer of the selection.
    return JEXLink(std::move(path), link.imageResource(), link.title(), link.accessibilityText(), link.userInfo);
}

bool JEXAggregationViewModelProvider::isCarousel(int mainSection) const {
    const auto* section = foundation::text::safe(sections(), mainSection);
    return section && section->isFeatured();
}

// MARK: Rail analytics: the collection-shown context of a rail and the referrer of a card selection. Both need the
// screen's `uri`, so only adopters that are `AnalyticsGTM` get answers.

namespace {

using analytics::ContentSource;
using analytics::MediaType;

// What a collection or recommendation rail reports, before it is turned into an event or a referrer.
struct RailAnalyticsIdentity {
    ContentSource contentSource;
    std::string contentId;
    std::string variantId;
    std::string moduleId;
    std::string moduleLabel;
    // Null marks an ordinary collection rail; the callers test this to decide whether recipe ids
    // apply.
    const restkit::RecommendationModuleV3* module;  ///< recommendation rails only
    // Both pointers refer to data owned by the model's section, so an identity is meant for use
    // within one call and should not be stored.
    const restkit::MixedCollection* collection;
};

std::optional<RailAnalyticsIdentity> railAnalyticsIdentity(const JEXAggregationViewSectionType* section,
                                                           const AnalyticsGTM* gtm) {
    // A result implies that `gtm` is not null and has a `uri`. `collectionEventContext` and
    // `linkReferrer` rely on that and use both without testing them again.
    if (!section || !gtm || !gtm->uri()) return std::nullopt;
    const auto pair = section->asCollectionAndAnalyticsContext();
    if (!pair || !*pair->analyticsContext) return std::nullopt;
    const auto& context = **pair->analyticsContext;
    const auto moduleId = context.asModuleId();
    if (!moduleId) return std::nullopt;
    if (const auto* collection = context.asCollection()) {
        // A collection context names the rail with its own id, or an empty one when it has none,
        // and takes the label from the collection's title. A recommendation context takes id,
        // variant and label from its module instead.
        return RailAnalyticsIdentity{
            ContentSource::Orvio, collection->id.value_or(""), "", *moduleId, pair->collection->title, nullptr,
            pair->collection};
    }
    if (const auto* recommendation = context.asRecommendation()) {
        const auto& module = *recommendation->module;  // present: it gave the module id
        return RailAnalyticsIdentity{ContentSource::Recommendation,
                                     module.moduleid,
                                     module.variantid,
                                     *moduleId,
                                     module.label,
                                     &module,
                                     pair->collection};
    }
    return std::nullopt;  // a category context on a collection rail reports nothing
}

struct PlaylistAnalyticsIdentity {
    const restkit::Category* category;
    std::string moduleId;
};

std::optional<PlaylistAnalyticsIdentity> playlistAnalyticsIdentity(const JEXAggregationViewSectionType* section,
                                                                   const AnalyticsGTM* gtm) {
    if (!section || !gtm || !gtm->uri()) return std::nullopt;
    const auto pair = section->asCategoryAndAnalyticsContext();
    // The category's id is required here, unlike a collection's id above, because both callers
    // dereference it without a further check.
    if (!pair || !pair->category->id || !*pair->analyticsContext) return std::nullopt;
    const auto moduleId = (*pair->analyticsContext)->asModuleId();
    if (!moduleId) return std::nullopt;
    return PlaylistAnalyticsIdentity{pair->category, *moduleId};
}

// Read again for each event context, so a context carries the consent in force when it is built.
analytics::UserConsent railAnalyticsConsent() {
    return SubprofilesManager::shared()->userConsent();
}

}  // namespace

std::optional<JEXCollectionEventContextAndTitle> JEXAggregationViewModelProvider::collectionEventContext(
    int section) const {
    const auto* gtm = analyticsDescription();
    const auto* type = foundation::text::safe(sections(), section);
    const auto identity = railAnalyticsIdentity(type, gtm);
    // No collection identity can mean a playlist section, so the playlist form is tried next; it
    // gives none for the remaining cases.
    if (!identity) return playlistEventContext(section);
    std::vector<analytics::CollectionItem> items;
    const auto pairs = asContentIdMediaType(identity->collection->items());
    for (std::size_t n = 0; n < pairs.size(); ++n) {
        std::string recipeId;
        // Recommendations are matched to items by position. With five items and three
        // recommendations, the last two items get an empty recipe id, as do all the items of an
        // ordinary collection rail.
        if (identity->module && n < identity->module->recommendations.size()) {
            recipeId = identity->module->recommendations[n].recipeid;
        }
        // The item's source is the same on recommendation rails; only the context built below
        // tells them apart, through its own content source.
        items.emplace_back(pairs[n].first, recipeId, pairs[n].second, ContentSource::Orvio);
    }
    analytics::CollectionEventContext context(identity->contentSource, identity->contentId, identity->variantId,
                                              identity->moduleId, identity->moduleLabel, *gtm->uri(), section,
                                              std::move(items), std::nullopt, std::nullopt, railAnalyticsConsent());
    return JEXCollectionEventContextAndTitle{std::move(context), identity->moduleLabel};
}

std::optional<JEXCollectionEventContextAndTitle> JEXAggregationViewModelProvider::playlistEventContext(
    int section) const {
    const auto* gtm = analyticsDescription();
    const auto identity = playlistAnalyticsIdentity(foundation::text::safe(sections(), section), gtm);
    if (!identity) return std::nullopt;
    std::vector<analytics::CollectionItem> items;
    for (const auto& playlist : identity->category->collections) {
        // Playlists without an id are left out, so four playlists of which one has no id report
        // three items.
        if (!playlist.collectionId) continue;
        items.emplace_back(*playlist.collectionId, std::string(), MediaType::Collection, ContentSource::Orvio);
    }
    analytics::CollectionEventContext context(ContentSource::Orvio, *identity->category->id, "", identity->moduleId,
                                              identity->category->title, *gtm->uri(), section, std::move(items),
                                              std::nullopt, std::nullopt, railAnalyticsConsent());
    return JEXCollectionEventContextAndTitle{std::move(context), identity->category->title};
}

// Describes the rail that a selection came from, with `itemIndex` as the card's place in it; hence
// the media type is a collection whatever the card itself is.
std::optional<analytics::LinkReferrer> JEXAggregationViewModelProvider::linkReferrer(int section, int itemIndex) const {
    const auto* gtm = analyticsDescription();
    const auto identity = railAnalyticsIdentity(foundation::text::safe(sections(), section), gtm);
    if (!identity) return linkReferrerForPlaylist(section, itemIndex);
    // The recipe id has three outcomes: empty on an ordinary collection rail, the recommendation's
    // own id on a recommendation rail, and none when that rail has no recommendation at this
    // index.
    std::optional<std::string> recipeId = std::string();
    if (identity->module) {
        const auto* recommendation = foundation::text::safe(identity->module->recommendations, itemIndex);
        recipeId = recommendation ? std::optional<std::string>(recommendation->recipeid) : std::nullopt;
    }
    return analytics::LinkReferrer(MediaType::Collection, identity->contentId, identity->contentSource, itemIndex,
                                   identity->moduleLabel, identity->moduleId, gtm->uri(), recipeId, identity->variantId,
                                   section, std::nullopt);
}

std::optional<analytics::LinkReferrer> JEXAggregationViewModelProvider::linkReferrerForPlaylist(int section,
                                                                                                int itemIndex) const {
    const auto* gtm = analyticsDescription();
    const auto identity = playlistAnalyticsIdentity(foundation::text::safe(sections(), section), gtm);
    // The last step of the referrer lookup: with no playlist identity either, `cardLink` attaches
    // empty user info and the link still works.
    if (!identity) return std::nullopt;
    return analytics::LinkReferrer(MediaType::Collection, *identity->category->id, ContentSource::Orvio, itemIndex,
                                   identity->category->title, identity->moduleId, gtm->uri(), std::string(),
                                   std::string(), section, std::nullopt);
}

}  // namespace orvio
