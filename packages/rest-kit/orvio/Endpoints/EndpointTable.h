#pragma once
// The catalogue API's table of typed resources: one static factory per resource. A factory builds the
// resource's URI from its parameters and returns the typed resource over the context (a new plain decoder
// each), or none when no request can be built. Nothing is requested until the caller loads it.
//
// Identifiers put into a path (house numbers, slugs and ids, channels, categories, collections, alerts) stand
// as exactly one segment each: "/", "?", "#" and "%" inside them are percent-encoded, and an empty, "." or ".."
// identifier builds no resource. Server-given hrefs are requested below "v2/" as received.
//
// The records stay declared only: include the headers of the records you load ("rest-kit/orvio/Show/Show.h" for
// Endpoint::show), so one endpoint does not cost every record's header.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/URLRequest.h"
#include "rest-kit/Core/Context.h"
#include "rest-kit/Core/Resource.h"
#include "rest-kit/orvio/Endpoints/CatalogueURIs.h"

namespace restkit {

struct BrowseList;
struct Category;
struct Image;
class MixedCollection;
struct Message;
struct NavigationList;
struct NavigationMainMenuList;
struct NowNext;
struct ProductAlert;
struct RelatedShowList;
struct Remap;
struct SearchResults;
class Series;
class Show;
struct ShowsIndex;
class Video;
struct VideoList;
enum class LivestreamRegion;
enum class MessagesAppId;
enum class NavigationType;
enum class ShowsFilterType;

namespace detail {

/// The request of an endpoint whose path holds segments encoded here: the URL builder appends that encoded path
/// as it stands, so "a/b" travels as "a%2Fb", one segment.
std::optional<foundation::URLRequest> encodedPathRequest(const ResourceURI& uri, const Context& context);

template <class T>
std::optional<Resource<T>> encodedPathResource(const ResourceURI& uri, const Context& context) {
    auto request = encodedPathRequest(uri, context);
    if (!request) return std::nullopt;
    return Resource<T>::withService(context.service(*request), JSONDecoder{});
}

/// A list of identifiers joined into one segment may be empty, but holds no empty identifier and is never "." or
/// "..".
bool isUsableList(const std::vector<std::string>& identifiers);

}  // namespace detail

struct Endpoint {
    template <class T>
    using Made = std::optional<Resource<T>>;

    static Made<ShowsIndex> showsList(std::optional<std::string> channel, ShowsFilterType type, const Context& context);
    static Made<Category> category(std::string category, const Context& context);
    static Made<Category> categoryV3(std::string category, bool includeImage, const Context& context);
    static Made<Category> channel(APIVersion apiVersion, std::string channel, const Context& context);
    /// Version 2, the primary live streams only.
    static Made<Category> home(const Context& context);
    static Made<Category> home(APIVersion apiVersion, bool includeAllLiveStreams, const Context& context);
    static Made<MixedCollection> collection(std::string collectionId, const Context& context);
    static Made<MixedCollection> collection(std::string collectionId, bool embedHighlightItem, const Context& context);
    static Made<MixedCollection> collectionV3(std::string collectionId, const Context& context);
    /// What a version-3 collection embeds.
    struct CollectionV3Options {
        bool embedHighlightItem = false;
        bool includesVideoMetadata = false;
    };
    static Made<MixedCollection> collectionV3(std::string collectionId, CollectionV3Options options,
                                              const Context& context);
    static Made<ProductAlert> productAlert(std::string alertId, const Context& context);
    static Made<SearchResults> search(std::string keyword, std::optional<std::string> channel, const Context& context);
    static Made<Video> video(std::string houseNumber, const Context& context);
    static Made<Video> videoByHref(std::string href, const Context& context);
    static Made<VideoList> videos(std::vector<std::string> houseNumbers, const Context& context);
    static Made<VideoList> livestreams(std::optional<LivestreamRegion> region, const Context& context);
    static Made<NowNext> nowNext(std::string houseNumber, std::optional<std::int64_t> seekTime, const Context& context);
    /// `embedSeries` asks for the selected series and the series list beside the highlight video.
    static Made<Show> show(std::string showSlugOrId, std::optional<std::uint64_t> selectedSeries,
                           std::optional<std::string> selectedVideo, bool embedSeries,
                           std::optional<std::string> channel, const Context& context);
    /// The same with the series embedded (the default).
    static Made<Show> show(std::string showSlugOrId, std::optional<std::uint64_t> selectedSeries,
                           std::optional<std::string> selectedVideo, std::optional<std::string> channel,
                           const Context& context) {
        return show(std::move(showSlugOrId), selectedSeries, std::move(selectedVideo), true, std::move(channel),
                    context);
    }
    static Made<Show> showByHref(std::string href, const Context& context);
    static Made<std::vector<Show>> shows(std::vector<std::string> showSlugsOrIds, const Context& context);
    static Made<Series> seriesByHref(std::string href, const Context& context);
    static Made<RelatedShowList> relatedShows(std::string showSlug, std::optional<std::string> channel,
                                              const Context& context);
    static Made<NavigationList> navigation(NavigationType type, const Context& context);
    static Made<NavigationMainMenuList> navigationMainMenuList(std::string channels, std::string flags,
                                                               const Context& context);
    static Made<Remap> remap(std::string path, QueryItems queryItems, const Context& context);
    static Made<BrowseList> browse(const Context& context);
    static Made<std::vector<Message>> messages(MessagesAppId appId, bool loggedIn, const Context& context);
    static Made<std::vector<Image>> avatars(const Context& context);
    /// Any record the href names.
    template <class T>
    static Made<T> resourceEndpoint(std::string href, const Context& context) {
        return Resource<T>::make(orvioHrefURI(std::move(href)), context);
    }
    /// The server's clock, seconds since 1970.
    static Made<double> time(const Context& context);
};

}  // namespace restkit
