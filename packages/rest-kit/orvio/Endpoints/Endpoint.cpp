/*
 * Turns each catalogue call into a Resource that joins a URI, a context and the type to decode;
 * the caller starts the request by loading it. Calls that place a caller's identifier in the path
 * first check it, return nothing if it is unusable, and then go through encodedPathResource. Calls
 * with fixed paths, server-given links or other parameters use Resource::make directly. A new
 * endpoint has to pick the route that fits how its URI writes the path.
 */
#include "rest-kit/orvio/Endpoints/EndpointTable.h"

#include "rest-kit/Core/URLBuilder.h"
#include "rest-kit/orvio/Categories/Category.h"
#include "rest-kit/orvio/Image/Image.h"
#include "rest-kit/orvio/Message/Message.h"
#include "rest-kit/orvio/Message/MessagesURI.h"
#include "rest-kit/orvio/MixedCollection/CollectionURI.h"
#include "rest-kit/orvio/MixedCollection/MixedCollection.h"
#include "rest-kit/orvio/Navigation/Browse.h"
#include "rest-kit/orvio/Navigation/NavigationList.h"
#include "rest-kit/orvio/Navigation/NavigationMainMenu.h"
#include "rest-kit/orvio/Navigation/NavigationURIs.h"
#include "rest-kit/orvio/NowNext/NowNext.h"
#include "rest-kit/orvio/NowNext/NowNextURI.h"
#include "rest-kit/orvio/ProductAlert/ProductAlert.h"
#include "rest-kit/orvio/ProductAlert/ProductAlertURI.h"
#include "rest-kit/orvio/Remap/Remap.h"
#include "rest-kit/orvio/Remap/RemapURI.h"
#include "rest-kit/orvio/Search/SearchResults.h"
#include "rest-kit/orvio/Search/SearchURI.h"
#include "rest-kit/orvio/Series/Series.h"
#include "rest-kit/orvio/Show/Show.h"
#include "rest-kit/orvio/Show/ShowLists.h"
#include "rest-kit/orvio/Show/ShowURIs.h"
#include "rest-kit/orvio/Time/TimeURI.h"
#include "rest-kit/orvio/Video/Video.h"
#include "rest-kit/orvio/Video/VideoList.h"
#include "rest-kit/orvio/Video/VideoURIs.h"

namespace restkit {

namespace detail {

// The URI has already percent-encoded its identifiers, so the path is handed over as encoded.
// Encoding it again would turn "%2F" into "%252F" and name another resource.
std::optional<foundation::URLRequest> encodedPathRequest(const ResourceURI& uri, const Context& context) {
    return context.generateURLRequest(RequestPath::encoded(uri.path()), uri.queryItems(), context.HTTPHeaderFields(),
                                      uri.httpMethod(), context.requestTimeout(), uri.postData());
}

// Checks a list of identifiers as a whole. One empty entry refuses it, while a list without
// entries is accepted.
bool isUsableList(const std::vector<std::string>& identifiers) {
    for (const auto& identifier : identifiers) {
        if (identifier.empty()) return false;
    }
    // The dot names are refused only when they stand alone: {".."} fails, {"..", "1001"} passes. A
    // lone one would be a dot segment, which URL resolution removes from the path.
    return !(identifiers.size() == 1 && (identifiers[0] == "." || identifiers[0] == ".."));
}

}  // namespace detail

using detail::encodedPathResource;

// Neither argument is checked here; an absent channel is passed on as absent.
Endpoint::Made<ShowsIndex> Endpoint::showsList(std::optional<std::string> channel, ShowsFilterType type,
                                               const Context& context) {
    return Resource<ShowsIndex>::make(ShowsIndexURI(type, std::move(channel)), context);
}

Endpoint::Made<Category> Endpoint::category(std::string category, const Context& context) {
    // The check has to come before the move on the next line, which may leave the string empty.
    // The other identifier endpoints keep the same order.
    if (!isUsableSegment(category)) return std::nullopt;
    return encodedPathResource<Category>(CategoryURI(std::move(category)), context);
}

Endpoint::Made<Category> Endpoint::categoryV3(std::string category, bool includeImage, const Context& context) {
    if (!isUsableSegment(category)) return std::nullopt;
    return encodedPathResource<Category>(CategoryV3URI(std::move(category), includeImage), context);
}

// V3 with "plus" gives "v3/channel/plus"; both versions decode to the same page type.
Endpoint::Made<Category> Endpoint::channel(APIVersion apiVersion, std::string channel, const Context& context) {
    if (!isUsableSegment(channel)) return std::nullopt;
    return encodedPathResource<Category>(ChannelURI(apiVersion, std::move(channel)), context);
}

// The short form stands for v2 without the "livestreams" query item.
Endpoint::Made<Category> Endpoint::home(const Context& context) {
    return home(APIVersion::V2, false, context);
}

Endpoint::Made<Category> Endpoint::home(APIVersion apiVersion, bool includeAllLiveStreams, const Context& context) {
    // No caller's text enters this path, so there is nothing to check and no encoded path to
    // protect.
    return Resource<Category>::make(HomeURI(apiVersion, includeAllLiveStreams), context);
}

// Forwards to the longer overload without the highlight item, so the identifier is checked there
// and only once.
Endpoint::Made<MixedCollection> Endpoint::collection(std::string collectionId, const Context& context) {
    return collection(std::move(collectionId), false, context);
}

// Takes whatever CollectionV3Options defaults to, so changing those defaults changes this call as
// well.
Endpoint::Made<MixedCollection> Endpoint::collectionV3(std::string collectionId, const Context& context) {
    return collectionV3(std::move(collectionId), CollectionV3Options{}, context);
}

Endpoint::Made<MixedCollection> Endpoint::collection(std::string collectionId, bool embedHighlightItem,
                                                     const Context& context) {
    if (!isUsableSegment(collectionId)) return std::nullopt;
    return encodedPathResource<MixedCollection>(CollectionURI(std::move(collectionId), embedHighlightItem), context);
}

Endpoint::Made<MixedCollection> Endpoint::collectionV3(std::string collectionId, CollectionV3Options options,
                                                       const Context& context) {
    if (!isUsableSegment(collectionId)) return std::nullopt;
    // The options are unpacked by position into two neighbouring arguments; swapping them would
    // still compile if both are flags.
    return encodedPathResource<MixedCollection>(
        CollectionV3URI(std::move(collectionId), options.embedHighlightItem, options.includesVideoMetadata), context);
}

Endpoint::Made<ProductAlert> Endpoint::productAlert(std::string alertId, const Context& context) {
    if (!isUsableSegment(alertId)) return std::nullopt;
    return encodedPathResource<ProductAlert>(ProductAlertURI(std::move(alertId)), context);
}

// The keyword is free text and not a path identifier, so even an empty one is passed on.
Endpoint::Made<SearchResults> Endpoint::search(std::string keyword, std::optional<std::string> channel,
                                               const Context& context) {
    return Resource<SearchResults>::make(SearchURI(std::move(keyword), std::move(channel)), context);
}

Endpoint::Made<Video> Endpoint::video(std::string houseNumber, const Context& context) {
    if (!isUsableSegment(houseNumber)) return std::nullopt;
    return encodedPathResource<Video>(VideoURI(std::move(houseNumber)), context);
}

// A link from the server is a whole path whose "/" must stay separators, so it is neither checked
// as one segment nor sent through the encoded route.
Endpoint::Made<Video> Endpoint::videoByHref(std::string href, const Context& context) {
    return Resource<Video>::make(orvioHrefURI(std::move(href)), context);
}

Endpoint::Made<VideoList> Endpoint::videos(std::vector<std::string> houseNumbers, const Context& context) {
    // One bad house number refuses the whole request; it is not filtered out of the list.
    if (!detail::isUsableList(houseNumbers)) return std::nullopt;
    return encodedPathResource<VideoList>(VideosURI(std::move(houseNumbers)), context);
}

// No region is a valid choice and is handed on as such.
Endpoint::Made<VideoList> Endpoint::livestreams(std::optional<LivestreamRegion> region, const Context& context) {
    return Resource<VideoList>::make(LivestreamsURI(region), context);
}

// Only the house number is checked; the seek time is a number and cannot alter the path's
// structure.
Endpoint::Made<NowNext> Endpoint::nowNext(std::string houseNumber, std::optional<std::int64_t> seekTime,
                                          const Context& context) {
    if (!isUsableSegment(houseNumber)) return std::nullopt;
    return encodedPathResource<NowNext>(NowNextURI(std::move(houseNumber), seekTime), context);
}

Endpoint::Made<Show> Endpoint::show(std::string showSlugOrId, std::optional<std::uint64_t> selectedSeries,
                                    std::optional<std::string> selectedVideo, bool embedSeries,
                                    std::optional<std::string> channel, const Context& context) {
    if (!isUsableSegment(showSlugOrId)) return std::nullopt;
    // The video is optional, so it is checked only when given. If it is unusable, no request is
    // made at all, rather than one for the show without it. The series is a number and needs no
    // check.
    if (selectedVideo && !isUsableSegment(*selectedVideo)) return std::nullopt;
    return encodedPathResource<Show>(
        ShowURI(std::move(showSlugOrId), selectedSeries, std::move(selectedVideo), embedSeries, std::move(channel)),
        context);
}

// Shares its URI with videoByHref and seriesByHref; only the decoded type differs. A link of the
// wrong kind is therefore not noticed here but when the answer is decoded.
Endpoint::Made<Show> Endpoint::showByHref(std::string href, const Context& context) {
    return Resource<Show>::make(orvioHrefURI(std::move(href)), context);
}

Endpoint::Made<std::vector<Show>> Endpoint::shows(std::vector<std::string> showSlugsOrIds, const Context& context) {
    // Slugs and numeric identifiers may be mixed, since the check looks only at their text.
    if (!detail::isUsableList(showSlugsOrIds)) return std::nullopt;
    return encodedPathResource<std::vector<Show>>(ShowsURI(std::move(showSlugsOrIds)), context);
}

Endpoint::Made<Series> Endpoint::seriesByHref(std::string href, const Context& context) {
    return Resource<Series>::make(orvioHrefURI(std::move(href)), context);
}

// The slug decides whether a request is made; the channel is passed on unchecked.
Endpoint::Made<RelatedShowList> Endpoint::relatedShows(std::string showSlug, std::optional<std::string> channel,
                                                       const Context& context) {
    if (!isUsableSegment(showSlug)) return std::nullopt;
    return encodedPathResource<RelatedShowList>(RelatedShowsURI(std::move(showSlug), std::move(channel)), context);
}

Endpoint::Made<NavigationList> Endpoint::navigation(NavigationType type, const Context& context) {
    return Resource<NavigationList>::make(NavigationURI(type), context);
}

// Both strings go to the URI as given, so a caller joins several channels itself, as in
// "main,kids".
Endpoint::Made<NavigationMainMenuList> Endpoint::navigationMainMenuList(std::string channels, std::string flags,
                                                                        const Context& context) {
    return Resource<NavigationMainMenuList>::make(NavigationMainMenuItemURI(std::move(channels), std::move(flags)),
                                                  context);
}

Endpoint::Made<Remap> Endpoint::remap(std::string path, QueryItems queryItems, const Context& context) {
    // The path is a whole page path such as "/tv-shows/harbour-lights/episodes", so the
    // one-segment check is not applied. It still takes the encoded route, which relies on RemapURI
    // having encoded it.
    return encodedPathResource<Remap>(RemapURI(path, std::move(queryItems)), context);
}

Endpoint::Made<BrowseList> Endpoint::browse(const Context& context) {
    return Resource<BrowseList>::make(BrowseURI(), context);
}

// The answer is decoded as a bare list of messages, without a wrapping record.
Endpoint::Made<std::vector<Message>> Endpoint::messages(MessagesAppId appId, bool loggedIn, const Context& context) {
    return Resource<std::vector<Message>>::make(MessagesURI(appId, loggedIn), context);
}

Endpoint::Made<std::vector<Image>> Endpoint::avatars(const Context& context) {
    return Resource<std::vector<Image>>::make(AvatarURI(), context);
}

// The answer is a single number, in seconds, so it needs no model type.
Endpoint::Made<double> Endpoint::time(const Context& context) {
    return Resource<double>::make(TimeURI(), context);
}

}  // namespace restkit
