/*
 * Turns a link into a screen type and a screen type back into a link. A link's path is first given
 * a scheme, then lower-cased and split into an action and components, which a chain of tests maps
 * to a screen. Paths that no test accepts go on to a remap request, and show paths that name a
 * video may need a show request. Both requests go through one blocking helper that shares a locked
 * cell and a semaphore with the answer's thread. Lookup closures hold copies and the configuration
 * rather than the resolver, because they can outlive the call that started them.
 */
#include "shared/Routing/JEXScreenTypeResolver.h"

#include <functional>
#include <mutex>

#include "core/Overloaded.h"
#include "dispatch/Group.h"
#include "dispatch/Queue.h"
#include "foundation/Console.h"
#include "foundation/Text.h"
#include "foundation/URLComponents.h"
#include "rest-kit/orvio/Endpoints/EndpointTable.h"
#include "rest-kit/orvio/Remap/Remap.h"
#include "rest-kit/orvio/Show/Show.h"
#include "shared/Networking/OrvioAPIContext.h"
#include "shared/Routing/QueryText.h"

namespace orvio {

namespace {

using foundation::text::lowercased;

/// The result of one lookup, shared by the waiting caller and the answer's thread (one writer, one reader).
class LookupCell {
public:
    // Stores under the lock because, once the deadline has passed, a late answer can be written
    // while the waiting caller reads.
    void store(std::optional<JEXScreenType> value) {
        std::lock_guard lock(mutex_);
        value_ = std::move(value);
    }
    std::optional<JEXScreenType> value() const {
        std::lock_guard lock(mutex_);
        return value_;
    }

private:
    mutable std::mutex mutex_;
    // Empty both before an answer has come and when the answer led to no screen; callers cannot
    // tell the two apart.
    std::optional<JEXScreenType> value_;
};

using Finish = std::function<void(std::optional<JEXScreenType>)>;

/// Starts the lookup on the global queue and blocks until `finish` has run or the deadline has passed; then reads
/// the cell. Every path of a lookup calls `finish` once.
std::optional<JEXScreenType> waitForLookup(std::function<void(const Finish&)> start) {
    // Shared ownership lets the cell outlive this call: after a timeout the closure still holds
    // it, so a late result is written to live memory that nobody reads.
    auto cell = std::make_shared<LookupCell>();
    const dispatch::Semaphore done(0);
    // Captures by value, since it may run after this function has returned. The semaphore copy has
    // to signal the same count that the wait below uses.
    Finish finish = [cell, done](std::optional<JEXScreenType> result) {
        // The store must come before the signal; in the other order the waiter could wake and read
        // an empty cell.
        cell->store(std::move(result));
        done.signal();
    };
    // Running the start on another thread means that building and sending the request also count
    // against the deadline, not just the answer.
    dispatch::Queue::global().async([start = std::move(start), finish = std::move(finish)] { start(finish); });
    // The outcome of the wait is not needed: after a timeout the cell is normally still empty and
    // reads as none, and a result stored just in time is still used.
    done.wait(JEXScreenTypeResolver::lookupTimeout);
    return cell->value();
}

// The pointer form of any_cast gives null for an empty value or another type instead of throwing.
// The result points into `userInfo` and is valid only as long as that object is.
const analytics::LinkReferrer* referrerIn(const std::any& userInfo) {
    return std::any_cast<analytics::LinkReferrer>(&userInfo);
}

std::optional<analytics::LinkReferrer> optionalReferrer(const std::any& userInfo) {
    if (const auto* referrer = referrerIn(userInfo)) return *referrer;
    return std::nullopt;
}

/// The value of the first query item with this name; absent when it has none.
std::optional<std::string> firstQueryValue(const foundation::URL& url, std::string_view name) {
    // Names are compared exactly. The URLs passed in here are already lower-cased, so a parameter
    // constant has to be in lower case to be found.
    const auto items = foundation::URLComponents(url).queryItems();
    if (!items) return std::nullopt;
    for (const auto& item : *items) {
        // The first match ends the search even when it has no value: "?playlist" gives none, and a
        // later item of the same name is not tried.
        if (item.name == name) return item.value;
    }
    return std::nullopt;
}

bool holdsEncodedSlash(std::string_view text) {
    // Percent escapes may use either letter case, so "a%2Fb" and "a%2fb" must both match; a plain
    // "a/b" does not.
    return lowercased(text).find("%2f") != std::string::npos;
}

struct PlaylistInfo {
    std::optional<std::string> playlistCollectionID;
    std::optional<std::string> playlistChannelID;
    std::optional<std::string> queryStringWithoutPlaylist;
};

// Takes the playlist and its channel out of the query. "playlist=p1&channelid=c1&foo=1" gives p1,
// c1 and "foo=1". Without a playlist the query is returned unchanged and a channel parameter stays
// inside it, unread.
PlaylistInfo parsePlaylistInfoFromQueryString(const std::optional<std::string>& query) {
    PlaylistInfo info{std::nullopt, std::nullopt, query};
    if (!query) return info;
    QueryDictionary params = queryDictionary(*query);
    const auto playlist = params.find(JEXConfig::playlistParam);
    if (playlist == params.end()) return info;
    // The value is copied before the erase, which invalidates the iterator.
    info.playlistCollectionID = playlist->second;
    params.erase(playlist);
    if (const auto channel = params.find(JEXConfig::channelIDParam); channel != params.end()) {
        info.playlistChannelID = channel->second;
        params.erase(channel);
    }
    // When the playlist and channel were the whole query, this is an empty string, not an absent
    // one.
    info.queryStringWithoutPlaylist = queryString(params);
    return info;
}

JEXScreenType playerFor(const std::string& videoId, const PlaylistInfo& info,
                        const std::optional<analytics::LinkReferrer>& referrer) {
    // The fields are filled by position, and the referrer stands between the playlist and its
    // channel; two of the neighbours are optional strings, so check the order when the struct
    // changes.
    return JEXScreenType::player(JEXPlayerInfo{videoId, info.queryStringWithoutPlaylist, info.playlistCollectionID,
                                               referrer, info.playlistChannelID});
}

/// The show-video lookup: the show with its highlight video decides between the player and the show page.
std::optional<JEXScreenType> getScreenType(std::shared_ptr<JEXConfig> config, const std::string& showId,
                                           const std::string& videoId, const PlaylistInfo& info,
                                           const std::vector<std::string>& components,
                                           const std::optional<analytics::LinkReferrer>& referrer) {
    // Captures everything by copy, because the caller's references may be gone when the answer
    // arrives after the deadline.
    return waitForLookup([=](const Finish& finish) {
        const OrvioAPIContext context(std::nullopt, config);
        const auto resource = restkit::Endpoint::show(showId, std::nullopt, videoId, false, std::nullopt, context);
        // No request could be built for these identifiers. Finishing here spares the caller from
        // waiting out the whole deadline.
        if (!resource) {
            finish(std::nullopt);
            return;
        }
        resource->load([=](const core::Result<restkit::Show, restkit::LoaderError>& result) {
            if (!result) {
                foundation::console::print(result.error().localizedDescription());
                finish(std::nullopt);
                return;
            }
            const auto& highlight = result->fields().highlightVideo;
            const auto subtype = highlight ? highlight->subtype() : std::nullopt;
            // A livestream goes to the player in any case, another known subtype only with a
            // playlist. So an episode with playlist p1 plays, an episode alone opens the show
            // page, and a highlight without a subtype opens the show page even with a playlist.
            if (subtype && (*subtype == restkit::OrvioSubtype::Livestream || info.playlistCollectionID)) {
                finish(playerFor(videoId, info, referrer));
            } else {
                finish(JEXScreenType::show(components, referrer));
            }
        });
    });
}

}  // namespace

// Brings the path to a form with a scheme but keeps its letter case, because the remap fallback
// sends the path on as written; the lower-casing happens in the mapping step.
std::optional<JEXScreenType> JEXScreenTypeResolver::resolveLinkToScreenType(const JEXLink& link,
                                                                            ResolveOptions options) const {
    std::string path = link.path();
    if (path.empty()) return std::nullopt;
    const auto config = jexConfig();
    if (!pathStartsWithProtocolScheme(path, config->validProtocolSchemes())) {
        if (path.front() == '/') path.erase(0, 1);
        path = std::string(JEXConfig::orvioProtocolScheme) + path;
    }
    return _resolveLinkToScreenTypeMapping_tvOS(path, options.allowApiRemapping, link.userInfo);
}

// Tests the actions in turn and returns at the first match. The URL tested is a lower-cased copy,
// while `path` itself stays as it came for the fallback.
std::optional<JEXScreenType> JEXScreenTypeResolver::_resolveLinkToScreenTypeMapping_tvOS(
    const std::string& path, bool allowApiRemapping, const std::any& userInfo) const {
    const auto url = foundation::URL::parse(lowercased(path));
    if (!url) return std::nullopt;
    const auto found = actionWithComponentsFrom(*url);
    if (!found) return std::nullopt;
    const std::string& action = found->action;
    const auto& c = found->components;
    // Rows that need one identifier also test this, so "/channel/a/b" passes them by and reaches
    // the fallback at the end. Rows without the test, such as home, ignore extra components.
    const bool one = c.size() == 1;

    if (action == "home") return JEXScreenType::Home{};
    if (action == "search") return JEXScreenType::Search{};
    if (action == "channel" && one) return JEXScreenType::channel(c[0]);
    if (action == "category" && one) return JEXScreenType::category(c[0]);
    if (action == "collection" && one) return JEXScreenType::collection(c[0]);
    // Returns whatever the show path gives, none included, so a malformed show link is not sent to
    // the remap lookup.
    if (action == "show") return resolveShowPathEndpoint(*url, optionalReferrer(userInfo));
    if (action == "video" && one) {
        // The query is kept whole here, so a playlist shows up both in the query parameters and in
        // its own field, and the channel is read even without a playlist. The show path strips
        // both instead.
        return JEXScreenType::player(JEXPlayerInfo{c[0], url->query(), firstQueryValue(*url, JEXConfig::playlistParam),
                                                   optionalReferrer(userInfo),
                                                   firstQueryValue(*url, JEXConfig::channelIDParam)});
    }
    if (action == "link-account") return JEXScreenType::LinkAccount{};
    if (action == "player-setting") return JEXScreenType::PlayerSetting{};
    if (action == "watchlist") return JEXScreenType::Watchlist{};
    if (action == "continue-watching") return JEXScreenType::ContinueWatching{};
    // The consent data cannot be rebuilt from the path, so without it the link is treated like an
    // unknown one and may be remapped.
    if (action == "reconsent") {
        if (const auto* consent = std::any_cast<devicelink::LinkedAccountConsent>(&userInfo)) {
            return JEXScreenType::Reconsent{*consent};
        }
        return resolveToOrvioApiEndpointOrWeb(path, allowApiRemapping);
    }
    // This row and the subprofile rows below need user information of one exact type. When it is
    // missing they end with none and do not use the fallback.
    if (action == "subprofiles") {
        if (const auto* flag = std::any_cast<bool>(&userInfo)) return JEXScreenType::Subprofiles{*flag};
        return std::nullopt;
    }
    if (action == "edit-subprofile") {
        if (const auto* profile = std::any_cast<restkit::Subprofile>(&userInfo)) {
            return JEXScreenType::EditSubprofile{*profile};
        }
        return std::nullopt;
    }
    if (action == "loginuplift") return JEXScreenType::LoginUplift{};
    // Null unless the user information holds exactly this type; the four rows that use it test it
    // first.
    const auto* context = std::any_cast<SubprofileScreenContext>(&userInfo);
    if (action == "subprofile-name-input") {
        if (context) return JEXScreenType::SubprofileNameInput{*context};
        return std::nullopt;
    }
    if (action == "subprofile-avatar-list") {
        // Takes the pair of context and avatars; a context by itself is another type and gives
        // none.
        if (const auto* info = std::any_cast<SubprofileAvatarListInfo>(&userInfo)) {
            return JEXScreenType::SubprofileAvatarList{info->first, info->second};
        }
        return std::nullopt;
    }
    if (action == "subprofile-type") {
        if (context) return JEXScreenType::SubprofileType{*context};
        return std::nullopt;
    }
    if (action == "subprofile-yob-input") {
        if (context) return JEXScreenType::SubprofileYOBInput{*context};
        return std::nullopt;
    }
    if (action == "subprofile-channel-filter") {
        if (context) return JEXScreenType::SubprofileChannelFilter{*context};
        return std::nullopt;
    }
    if (action == "watchlive") return JEXScreenType::WatchLive{};
    if (action == "playlist" && one) {
        return JEXScreenType::PlaylistDetail{c[0], firstQueryValue(*url, JEXConfig::channelIDParam),
                                             optionalReferrer(userInfo)};
    }
    // Passes the original `path`, not the lower-cased URL, so a remap request for "/Specials/Gone"
    // keeps its capitals.
    return resolveToOrvioApiEndpointOrWeb(path, allowApiRemapping);
}

bool JEXScreenTypeResolver::pathStartsWithProtocolScheme(std::string_view path,
                                                         const std::vector<std::string>& protocolSchemes) {
    const std::string lowerPath = lowercased(path);
    for (const auto& scheme : protocolSchemes) {
        if (lowerPath.starts_with(lowercased(scheme))) return true;
    }
    return false;
}

std::optional<JEXScreenTypeResolver::ActionWithComponents> JEXScreenTypeResolver::actionWithComponentsFrom(
    const foundation::URL& urlPath) const {
    if (urlPath.scheme() == std::string(JEXConfig::orvioScheme)) {
        auto host = urlPath.host();
        if (!host) return std::nullopt;
        return ActionWithComponents{std::move(*host), urlPath.pathSegments()};
    }
    const auto config = jexConfig();
    const auto host = urlPath.host();
    if (pathStartsWithProtocolScheme(urlPath.absoluteString(), config->webProtocolSchemes()) && host &&
        host->find(JEXConfig::orvioWebHost) != std::string::npos) {
        auto segments = urlPath.pathSegments();
        if (segments.empty()) return ActionWithComponents{"home", {}};
        // The action is moved out before the erase shifts the remaining segments down to become
        // the components.
        std::string action = std::move(segments.front());
        segments.erase(segments.begin());
        return ActionWithComponents{std::move(action), std::move(segments)};
    }
    return std::nullopt;
}

std::optional<JEXScreenType> JEXScreenTypeResolver::resolveToOrvioApiEndpointOrWeb(const std::string& path,
                                                                                   bool allowApiRemapping) const {
    const auto url = foundation::URL::parse(path);
    if (!url) return std::nullopt;
    if (allowApiRemapping) {
        // A remap that yields nothing does not end the search; the web step below still has its
        // turn.
        if (auto remapped = resolveFromUnknownOrvioApiEndpoint(*url)) return remapped;
    }
    return resolvePathToWebExternalScreen(*url);
}

std::optional<JEXScreenType> JEXScreenTypeResolver::resolvePathToWebExternalScreen(const foundation::URL&) const {
    return std::nullopt;
}

// Builds the remap path from the link, asks the catalogue, and resolves the deep link it answers
// with. The link's user information is not a parameter, so a referrer does not travel through a
// remap.
std::optional<JEXScreenType> JEXScreenTypeResolver::resolveFromUnknownOrvioApiEndpoint(
    const foundation::URL& url) const {
    // This URL still has its original letter case, so the scheme test has to ignore case.
    const bool isAppLink = pathStartsWithProtocolScheme(url.absoluteString(), {JEXConfig::orvioProtocolScheme});
    const auto host = url.host();
    if (!host) return std::nullopt;
    if (lowercased(*host).find("orvio.") == std::string::npos && !isAppLink) return std::nullopt;

    // The remap path keeps its "/" separators; an encoded "/" inside a host or segment would become one more
    // separator once decoded, so such a link is not looked up (dot segments are refused by the request builder).
    const foundation::URLComponents parts(url);
    // The host is tested only for app links, since only there does it become part of the remap
    // path.
    if (holdsEncodedSlash(parts.percentEncodedPath()) ||
        (isAppLink && holdsEncodedSlash(parts.percentEncodedHost().value_or("")))) {
        return std::nullopt;
    }
    const std::string remapPath = isAppLink ? *host + url.path() : url.path();
    const restkit::QueryItems queryItems = parts.queryItems().value_or(restkit::QueryItems{});

    const auto config = jexConfig();
    // Captures the configuration and not `this`, because the adopter may be destroyed before a
    // late answer arrives.
    return waitForLookup([config, remapPath, queryItems](const Finish& finish) {
        const OrvioAPIContext context(std::nullopt, config);
        const auto resource = restkit::Endpoint::remap(remapPath, queryItems, context);
        if (!resource) {
            finish(std::nullopt);
            return;
        }
        resource->load([config, finish](const core::Result<restkit::Remap, restkit::LoaderError>& result) {
            // The result is tested first, as the status can be read only from a successful one.
            // Any status but "ok" gives none, even with a deep link present.
            if (!result || result->status != "ok") {
                finish(std::nullopt);
                return;
            }
            // The deep link may need a show-video lookup, which blocks until its answer arrives on the session's
            // callback queue: resolve it on the global queue, never on that callback queue.
            dispatch::Queue::global().async([config, finish, deeplink = result->deeplinkHref] {
                // Forbidding a second remap stops an answer that points to another unknown path
                // from starting a chain of requests. An inner show lookup has its own deadline,
                // but the outer caller still leaves at the first one.
                finish(ConfiguredScreenTypeResolver(config).resolveLinkToScreenType(JEXLink(deeplink),
                                                                                    {.allowApiRemapping = false}));
            });
        });
    });
}

std::optional<JEXScreenType> JEXScreenTypeResolver::resolveShowPathEndpoint(
    const foundation::URL& showURL, const std::optional<analytics::LinkReferrer>& userInfo) const {
    const auto found = actionWithComponentsFrom(showURL);
    if (!found) return std::nullopt;
    // The show screen is built first because it knows how to read identifiers out of the
    // components: {"abc"} has no video and is returned as it is, while {"abc", "extra", "x"}
    // yields no identifiers and gives none.
    const JEXScreenType show = JEXScreenType::show(found->components, userInfo);
    const auto ids = show.toShowSeriesVideoIds();
    if (!ids) return std::nullopt;
    if (!ids->videoId) return show;
    return resolveShowPathIsForPlayerScreen(ids->show, ids->videoId, showURL.query(), found->components, userInfo);
}

std::optional<JEXScreenType> JEXScreenTypeResolver::resolveShowPathIsForPlayerScreen(
    const std::string& showId, const std::optional<std::string>& videoId, const std::optional<std::string>& queryString,
    const std::vector<std::string>& components, const std::optional<analytics::LinkReferrer>& userInfo) const {
    if (!videoId) return JEXScreenType::show(components, userInfo);
    const PlaylistInfo info = parsePlaylistInfoFromQueryString(queryString);
    // Tests the query as it came, before anything was stripped. "play=0&playlist=p1&channelid=c1"
    // goes straight to the player with "play=0", p1 and c1, and no request is made.
    if (JEXScreenType::containsAppleTvAppParams(queryString)) return playerFor(*videoId, info, userInfo);
    return getScreenType(jexConfig(), showId, *videoId, info, components, userInfo);
}

// Puts into the path what can be written as text and attaches the rest as user information. The
// attached type must be the one the mapping casts to, or the link will not resolve back.
JEXLink JEXScreenTypeResolver::generateLink(const JEXScreenType& screenType) const {
    using S = JEXScreenType;
    // One overload a case: a case added to the screen type without its link does not compile.
    return std::visit(
        core::Overloaded{
            [](const S::Show& show) {
                std::string path = "/show";
                // Components are joined in order, so {"abc", "series", "2"} becomes
                // "/show/abc/series/2".
                for (const auto& component : show.components) path += "/" + component;
                if (show.linkReferrer) return JEXLink::withUserInfo(path, *show.linkReferrer);
                return JEXLink(path);
            },
            [](const S::Player& player) {
                const auto& info = player.info;
                std::string query;
                if (info.queryParams) query = "?" + *info.queryParams;
                if (info.playlistCollectionID)
                    query += std::string("&") + JEXConfig::playlistParam + "=" + *info.playlistCollectionID;
                if (info.playlistChannelID)
                    query += std::string("&") + JEXConfig::channelIDParam + "=" + *info.playlistChannelID;
                // The mapping has no "videos" action, so within this resolver such a link can find
                // a screen only through the remap lookup.
                return JEXLink("/videos/" + info.houseNumber + query);
            },
            [](const S::Channel& channel) { return JEXLink("/channel/" + channel.channelId); },
            [](const S::Category& category) { return JEXLink("/category/" + category.categoryId); },
            [](const S::Collection& collection) { return JEXLink("/collection/" + collection.collectionId); },
            [](const S::Reconsent& reconsent) { return JEXLink::withUserInfo("/reconsent", reconsent.consent); },
            [](const S::Subprofiles& subprofiles) {
                // The flag must travel as a bool; the mapping's cast does not convert other types.
                return JEXLink::withUserInfo("/subprofiles",
                                             subprofiles.shouldCheckViewCountToSkipForSingleProfileUser);
            },
            [](const S::EditSubprofile& edit) { return JEXLink::withUserInfo("/edit-subprofile", edit.subprofile); },
            [](const S::SubprofileNameInput& step) {
                return JEXLink::withUserInfo("/subprofile-name-input", step.context);
            },
            [](const S::SubprofileAvatarList& step) {
                // Packs context and avatars into the pair that the avatar row unpacks again.
                return JEXLink::withUserInfo("/subprofile-avatar-list",
                                             SubprofileAvatarListInfo{step.context, step.avatars});
            },
            [](const S::SubprofileType& step) { return JEXLink::withUserInfo("/subprofile-type", step.context); },
            [](const S::SubprofileYOBInput& step) {
                // A path without a leading slash resolves the same, since only the scheme is put
                // in front of it.
                return JEXLink::withUserInfo("subprofile-yob-input", step.context);
            },
            [](const S::SubprofileChannelFilter& step) {
                return JEXLink::withUserInfo("subprofile-channel-filter", step.context);
            },
            [](const S::PlaylistDetail& playlist) {
                // The capital letter does no harm on the way back, because the mapping compares
                // lower-cased text.
                std::string path = "/playList/" + playlist.collectionId;
                if (playlist.channelId)
                    path += std::string("?") + JEXConfig::channelIDParam + "=" + *playlist.channelId;
                if (playlist.linkReferrer) return JEXLink::withUserInfo(path, *playlist.linkReferrer);
                return JEXLink(path);
            },
            [](const S::Home&) { return JEXLink("/home"); },
            [](const S::Search&) { return JEXLink("/search"); },
            [](const S::ChannelsCategories&) { return JEXLink("/channelsCatgories"); },
            [](const S::LiveTV&) { return JEXLink("/video/live"); },
            [](const S::Settings&) { return JEXLink("/settings"); },
            [](const S::LinkAccount&) { return JEXLink("/link-account"); },
            [](const S::WatchLive&) { return JEXLink("/watchLive"); },
            [](const S::PlayerSetting&) { return JEXLink("/player-setting"); },
            [](const S::Watchlist&) { return JEXLink("/watchlist"); },
            [](const S::ContinueWatching&) { return JEXLink("/continue-watching"); },
            [](const S::LoginUplift&) { return JEXLink("/loginuplift"); },
        },
        screenType.value());
}

JEXLink toLink(const JEXScreenType& screenType) {
    // A default resolver is enough: link generation reads nothing from the configuration.
    return JEXScreenTypeResolver().generateLink(screenType);
}

}  // namespace orvio
