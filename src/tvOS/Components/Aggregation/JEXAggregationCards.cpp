// Card models, card links and resume times of the aggregation model interface.
#include "foundation/PercentEncoding.h"
#include "foundation/Text.h"
#include "shared/Components/CardView/tvos/Playlist/JEXKidPlaylistTheme.h"
#include "shared/Components/CardView/tvos/PosterCard/JEXPosterCardViewDataSource.h"
#include "shared/Routing/LinkQuery.h"
#include "tvOS/Components/Aggregation/JEXAggregationDataSource.h"
#include "tvOS/Components/Aggregation/JEXAggregationViewModelProvider.h"

namespace orvio {
namespace {

// The callers keep the rails in a local for as long as they use the returned pointer, and read
// null as "no such rail section".
const RailSectionType* aggCardsRailAt(const std::vector<RailSectionType>& rails, int railSection) {
    return foundation::text::safe(rails, railSection);
}

}  // namespace

// The main section picks the rail, `railIndexPath.section` the part of that rail and
// `railIndexPath.item` the card. A null item, an absent model or a rail part of another kind falls
// through to `cardPlaylistDataSource`, which returns null unless that part holds playlists. Null
// therefore means that neither kind of card exists at this position.
std::shared_ptr<const JEXCardViewDataSource> JEXAggregationViewModelProvider::cardDataSource(
    int mainSection, ui::IndexPath railIndexPath) const {
    const auto rails = railItems(mainSection);
    const auto found = sectionAndModel(mainSection);
    const auto* rail = aggCardsRailAt(rails, railIndexPath.section);
    const auto* items = rail ? std::get_if<railsection::CollectionItems>(rail) : nullptr;
    const auto* item = items ? foundation::text::safe(items->items, railIndexPath.item) : nullptr;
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
    // Now/next data is attached for livestream items alone, and then only when there is an
    // updater. An item without a house number is looked up under the empty string.
    if ((*item)->subtype() == restkit::OrvioSubtype::Livestream) {
        if (const auto updater = nowNextUpdater()) {
            arguments.nownext = updater->nowNextData((*item)->houseNumber().value_or(""));
            arguments.nownextPublisher = updater->nowNextPublisher();
        }
    }
    return JEXAggregationDataSource::make(std::move(arguments));
}

// Both sides must agree before a source is made: the rail part must hold playlists and the main
// section must be a playlist collection. The card's position in the rail and the channel id travel
// with the collection.
std::shared_ptr<const JEXPlaylistDataSource> JEXAggregationViewModelProvider::cardPlaylistDataSource(
    int mainSection, ui::IndexPath railIndexPath) const {
    const auto rails = railItems(mainSection);
    const auto* rail = aggCardsRailAt(rails, railIndexPath.section);
    const auto* playlists = rail ? std::get_if<railsection::PlaylistItems>(rail) : nullptr;
    const auto* collection = playlists ? foundation::text::safe(playlists->collections, railIndexPath.item) : nullptr;
    const auto* section = foundation::text::safe(sections(), mainSection);
    if (!collection || !section || !section->as<aggsection::PlaylistCollection>()) return nullptr;
    return std::make_shared<const JEXPlaylistDataSource>(std::make_shared<const JEXKidPlaylistTheme>(), *collection,
                                                         railIndexPath.item, playlists->channelID,
                                                         std::make_shared<const JEXDefaultPlaylistImageLoader>());
}

// Builds on `cardDataSource`, so the card may come from any of the sources that method returns.
// Without an updater the view model is still made, with neither data nor publisher; without a
// house number it gets the publisher but no current data.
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

// Null tells the caller that this part of the rail is not a view-all link. The item index plays no
// role, since the part holds a single link.
std::shared_ptr<const JEXViewAllDataSource> JEXAggregationViewModelProvider::viewAllDataSource(
    int mainSection, ui::IndexPath railIndexPath) const {
    const auto rails = railItems(mainSection);
    const auto* rail = aggCardsRailAt(rails, railIndexPath.section);
    const auto* viewAll = rail ? std::get_if<railsection::ViewAllLink>(rail) : nullptr;
    if (!viewAll) return nullptr;
    return std::make_shared<const JEXViewAllDataSource>(viewAll->link);
}

// The link depends on the kind of rail part: collection items use their own deep link, playlists
// get a path built from the id, and a view-all link is returned as stored, without referrer or
// resume time. Nullopt means that the card has nowhere to go, and `aggDidSelectItemAt` then does
// nothing.
std::optional<JEXLink> JEXAggregationViewModelProvider::cardLink(int mainSection, ui::IndexPath railIndexPath) const {
    const auto rails = railItems(mainSection);
    const auto* rail = aggCardsRailAt(rails, railIndexPath.section);
    if (!rail) return std::nullopt;
    // Kept as a lambda so that the referrer is looked up once a path is known; an absent referrer
    // becomes an empty std::any.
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
        // The channel is added after the id has been encoded, so a "?" inside the id cannot be
        // taken for the start of the query. Id "a/b" with channel "c1" gives
        // "/playlist/a%2Fb?channelID=c1".
        if (playlists->channelID) path = appendingLinkQuery(std::move(path), {{"channelID", *playlists->channelID}});
        return JEXLink::withUserInfo(std::move(path), referrerInfo());
    }
    // The other two kinds have returned by now; std::get throws if the rail part holds anything
    // but a view-all link.
    return std::get<railsection::ViewAllLink>(*rail).link;
}

// A link that resolves to no screen, or to one without a video id, comes back unchanged. Otherwise
// the path gains the play query: "/a?x=1" with a stored progress of 90 becomes
// "/a?x=1&play=1&resumeTime=90". With no stored progress the time is 0, and the link still asks to
// play.
JEXLink JEXAggregationViewModelProvider::rewriteLinkWithResumeTimeIfNeeded(const JEXLink& link) const {
    const auto screenType =
        screenTypeResolver()->resolveLinkToScreenType(link, {.allowApiRemapping = true, .isExternalLink = false});
    if (!screenType) return link;
    const auto ids = screenType->toShowSeriesVideoIds();
    if (!ids || !ids->videoId) return link;
    std::uint64_t resumeTime = 0;
    if (const auto progress = progressValuesProvider()) resumeTime = progress->progressTime(ids->videoId).value_or(0);
    // The play query joins an existing query with "&" rather than starting a second one.
    auto path = appendingLinkQuery(link.path(), {{"play", "1"}, {"resumeTime", std::to_string(resumeTime)}});
    // The link is rebuilt around the new path, so its other parts must be passed on by hand;
    // dropping `userInfo` would lose the referrer that `cardLink` put there.
    return JEXLink(std::move(path), link.imageResource(), link.title(), link.accessibilityText(), link.userInfo);
}

// A section index without a section counts as not featured, so callers need no range check of
// their own.
bool JEXAggregationViewModelProvider::isCarousel(int mainSection) const {
    const auto* section = foundation::text::safe(sections(), mainSection);
    return section && section->isFeatured();
}

}  // namespace orvio
