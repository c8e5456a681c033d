#pragma once
// Every screen the app can show, one case per screen with the data that screen needs to load: a tagged union of
// 25 case records, a value type. Copies of the profile-step cases share their edited-profile record (the screen
// context holds it by reference), so every step works on the same pending edits.
//
// Equality follows the case on the left: show compares its path components (in order), player its house number
// and query text, channel, category and collection their identifiers; reconsent, subprofiles and the eleven cases
// without payload compare by case alone. For the remaining cases (asked by nobody) the identifying payload is
// compared: the profile's uid, the context's kind and record (by identity), the playlist's collection and channel.
#include <any>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "analytics/Core/Content/LinkReferrer.h"
#include "device-link/LinkedAccountConsent.h"
#include "rest-kit/kolvo/Dataset/Subprofile.h"
#include "rest-kit/orvio/Image/Image.h"
#include "shared/Player/JEXPlayerInfo.h"
#include "shared/Routing/JEXRoutingPresentType.h"
#include "shared/Routing/SubprofileScreenContext.h"

namespace orvio {

/// The avatar step's payload, and the user information of its link.
using SubprofileAvatarListInfo = std::pair<SubprofileScreenContext, std::vector<restkit::Image>>;

class JEXScreenType {
public:
    // MARK: Cases, in declaration order

    struct Show {
        /// The show path's components: the show id or slug, then optionally "series" and a series and/or "video"
        /// and a video id.
        std::vector<std::string> components;
        std::optional<analytics::LinkReferrer> linkReferrer;
    };
    struct Player {
        JEXPlayerInfo info;
    };
    struct Channel {
        std::string channelId;
        /// The page's title until it has loaded.
        std::optional<std::string> defaultTitle;
        /// Whether the page is the root of a tab.
        bool isTabbarItem = false;
    };
    struct Category {
        std::string categoryId;
    };
    struct Collection {
        std::string collectionId;
    };
    struct Reconsent {
        devicelink::LinkedAccountConsent consent;
    };
    struct Subprofiles {
        bool shouldCheckViewCountToSkipForSingleProfileUser = false;
    };
    struct EditSubprofile {
        restkit::Subprofile subprofile;
    };
    struct SubprofileNameInput {
        SubprofileScreenContext context;
    };
    struct SubprofileAvatarList {
        SubprofileScreenContext context;
        std::vector<restkit::Image> avatars;
    };
    struct SubprofileType {
        SubprofileScreenContext context;
    };
    struct SubprofileYOBInput {
        SubprofileScreenContext context;
    };
    struct SubprofileChannelFilter {
        SubprofileScreenContext context;
    };
    struct PlaylistDetail {
        std::string collectionId;
        std::optional<std::string> channelId;
        std::optional<analytics::LinkReferrer> linkReferrer;
    };
    struct Home {};
    struct Search {};
    struct ChannelsCategories {};
    struct LiveTV {};
    struct Settings {};
    struct LinkAccount {};
    struct WatchLive {};
    struct PlayerSetting {};
    struct Watchlist {};
    struct ContinueWatching {};
    struct LoginUplift {};

    using Case =
        std::variant<Show, Player, Channel, Category, Collection, Reconsent, Subprofiles, EditSubprofile,
                     SubprofileNameInput, SubprofileAvatarList, SubprofileType, SubprofileYOBInput,
                     SubprofileChannelFilter, PlaylistDetail, Home, Search, ChannelsCategories, LiveTV, Settings,
                     LinkAccount, WatchLive, PlayerSetting, Watchlist, ContinueWatching, LoginUplift>;

    /// The case tag, in declaration order (the variant's index).
    enum class Tag {
        show,
        player,
        channel,
        category,
        collection,
        reconsent,
        subprofiles,
        editSubprofile,
        subprofileNameInput,
        subprofileAvatarList,
        subprofileType,
        subprofileYOBInput,
        subprofileChannelFilter,
        playlistDetail,
        home,
        search,
        channelsCategories,
        liveTV,
        settings,
        linkAccount,
        watchLive,
        playerSetting,
        watchlist,
        continueWatching,
        loginUplift
    };

    template <class C, class = std::enable_if_t<std::is_constructible_v<Case, C&&>>>
    JEXScreenType(C&& value) : value_(std::forward<C>(value)) {}  // NOLINT: implicit from a case record

    // Copied, moved and destroyed in one place: the 25 cases' copy, move and destruction are compiled once, not in
    // every file that passes a screen type along.
    JEXScreenType(const JEXScreenType& other);
    JEXScreenType(JEXScreenType&& other) noexcept(std::is_nothrow_move_constructible_v<Case>);
    JEXScreenType& operator=(const JEXScreenType& other);
    JEXScreenType& operator=(JEXScreenType&& other) noexcept(std::is_nothrow_move_assignable_v<Case>);
    ~JEXScreenType();

    // MARK: Factories (lowerCamel, one per case with a payload)

    static JEXScreenType show(std::vector<std::string> components,
                              std::optional<analytics::LinkReferrer> linkReferrer = std::nullopt) {
        return Show{std::move(components), std::move(linkReferrer)};
    }
    static JEXScreenType player(JEXPlayerInfo info) { return Player{std::move(info)}; }
    static JEXScreenType channel(std::string channelId, std::optional<std::string> defaultTitle = std::nullopt,
                                 bool isTabbarItem = false) {
        return Channel{std::move(channelId), std::move(defaultTitle), isTabbarItem};
    }
    static JEXScreenType category(std::string id) { return Category{std::move(id)}; }
    static JEXScreenType collection(std::string id) { return Collection{std::move(id)}; }

    Tag tag() const { return static_cast<Tag>(value_.index()); }
    const Case& value() const { return value_; }
    /// The case record when this is that case; null otherwise.
    template <class C>
    const C* as() const {
        return std::get_if<C>(&value_);
    }
    template <class C>
    bool is() const {
        return std::holds_alternative<C>(value_);
    }

    friend bool operator==(const JEXScreenType& a, const JEXScreenType& b);

    /// The payload that identifies the screen, type-erased: show → `std::vector<std::string>` (the components),
    /// player → `JEXPlayerInfo`, channel, category and collection → `std::string` (the identifier), subprofiles →
    /// `bool`, playlistDetail → `PlaylistDetail`; empty for every other case.
    std::any components() const;

    /// The presentation the screen insists on, over the caller's: a full-screen modal without navigation for the
    /// content and tab screens; none for channel, category, link-your-TV, the login prompt and the profile screens.
    std::optional<JEXRoutingPresentType> preferredPresentationMode() const;

    // MARK: Parameters of the show and player cases

    /// Query keys read by `toPlayerParams` (the resolver has lower-cased the link by then).
    static constexpr const char* playParam = "play";
    static constexpr const char* resumetimeParam = "resumetime";

    /// "?play=" + "1"/"0", then "&resumeTime=" and the seconds when given.
    static std::string playerQueryString(bool shouldPlay = true,
                                         std::optional<std::uint64_t> resumeTime = std::nullopt);

    struct PlayerParams {
        bool shouldPlay = false;
        std::optional<std::int64_t> resumeTime;
        friend bool operator==(const PlayerParams&, const PlayerParams&) = default;
    };
    /// The play flag and resume time of a player's query; none for other cases, without query, or when the query
    /// sets no key.
    std::optional<PlayerParams> toPlayerParams() const;

    /// Whether the query, lower-cased, has "play" = "0" or "1".
    static bool containsAppleTvAppParams(const std::optional<std::string>& query);

    struct ShowSeriesVideoIds {
        std::string show;
        std::optional<std::string> series;
        std::optional<std::string> videoId;
        friend bool operator==(const ShowSeriesVideoIds&, const ShowSeriesVideoIds&) = default;
    };
    /// The show id, series and video id of a show path (shapes s, s/series/n, s/video/v, s/series/n/video/v;
    /// further components ignored); none for other cases and other shapes.
    std::optional<ShowSeriesVideoIds> toShowSeriesVideoIds() const;

private:
    Case value_;
};

}  // namespace orvio
