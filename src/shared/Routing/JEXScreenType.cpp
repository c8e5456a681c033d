/*
 * Implements the behaviour that depends on which screen a JEXScreenType holds: equality, the
 * type-erased payload, the preferred presentation, and the reading of player queries and show
 * paths. The variant's index is the single source of the case; the tag is that index cast to an
 * enum, so the assertions below tie both lists together. Equality and payload visit the variant
 * with a catch-all for the remaining cases, while the presentation switches over the tag. Parsing
 * gives an empty optional for a wrong case or an unusable shape instead of failing.
 */
#include "shared/Routing/JEXScreenType.h"

#include "core/Overloaded.h"
#include "foundation/Text.h"
#include "shared/Utilities/StringExtensions.h"

namespace orvio {

namespace {

// Shared by the five profile-step cases. Only the kind and the edited profile count, so two avatar
// steps with different avatar lists are still equal.
bool sameContext(const SubprofileScreenContext& a, const SubprofileScreenContext& b) {
    return a.kind() == b.kind() && a.editedSubprofile() == b.editedSubprofile();
}

/// The key of a show path component, matched in lower case.
enum class ShowPathKeyType { series, video };

// Gives none for an index past the end as well as for an unknown word, so callers can compare the
// result with a key without checking the length first.
std::optional<ShowPathKeyType> showPathKey(const std::vector<std::string>& components, std::size_t i) {
    if (i >= components.size()) return std::nullopt;
    const std::string key = foundation::text::lowercased(components[i]);
    if (key == "series") return ShowPathKeyType::series;
    if (key == "video") return ShowPathKeyType::video;
    return std::nullopt;
}

// Each tag is its case's position in the variant: a case added to one and not the other, or at another place,
// does not compile.
template <JEXScreenType::Tag tag, class C>
constexpr bool tagNames =
    std::is_same_v<std::variant_alternative_t<static_cast<std::size_t>(tag), JEXScreenType::Case>, C>;
using T = JEXScreenType::Tag;
// loginUplift sits at position 24, so the right side is 25. A case appended after it becomes the
// new last tag and has to be named here instead.
static_assert(std::variant_size_v<JEXScreenType::Case> == static_cast<std::size_t>(T::loginUplift) + 1,
              "every case of JEXScreenType::Case has its Tag, the last one last");
// tag() casts the index without a lookup, so two swapped entries would make it report the wrong
// screen. A new case needs its own line here to have its position checked.
static_assert(tagNames<T::show, JEXScreenType::Show> && tagNames<T::player, JEXScreenType::Player> &&
                  tagNames<T::channel, JEXScreenType::Channel> && tagNames<T::category, JEXScreenType::Category> &&
                  tagNames<T::collection, JEXScreenType::Collection> &&
                  tagNames<T::reconsent, JEXScreenType::Reconsent> &&
                  tagNames<T::subprofiles, JEXScreenType::Subprofiles> &&
                  tagNames<T::editSubprofile, JEXScreenType::EditSubprofile> &&
                  tagNames<T::subprofileNameInput, JEXScreenType::SubprofileNameInput> &&
                  tagNames<T::subprofileAvatarList, JEXScreenType::SubprofileAvatarList> &&
                  tagNames<T::subprofileType, JEXScreenType::SubprofileType> &&
                  tagNames<T::subprofileYOBInput, JEXScreenType::SubprofileYOBInput> &&
                  tagNames<T::subprofileChannelFilter, JEXScreenType::SubprofileChannelFilter> &&
                  tagNames<T::playlistDetail, JEXScreenType::PlaylistDetail> &&
                  tagNames<T::home, JEXScreenType::Home> && tagNames<T::search, JEXScreenType::Search> &&
                  tagNames<T::channelsCategories, JEXScreenType::ChannelsCategories> &&
                  tagNames<T::liveTV, JEXScreenType::LiveTV> && tagNames<T::settings, JEXScreenType::Settings> &&
                  tagNames<T::linkAccount, JEXScreenType::LinkAccount> &&
                  tagNames<T::watchLive, JEXScreenType::WatchLive> &&
                  tagNames<T::playerSetting, JEXScreenType::PlayerSetting> &&
                  tagNames<T::watchlist, JEXScreenType::Watchlist> &&
                  tagNames<T::continueWatching, JEXScreenType::ContinueWatching> &&
                  tagNames<T::loginUplift, JEXScreenType::LoginUplift>,
              "JEXScreenType::Tag lists the cases in the variant's order");

}  // namespace

JEXScreenType::JEXScreenType(const JEXScreenType& other) = default;
// A member defaulted outside its class does not get an implied noexcept, so the condition is
// written out and must match the declaration. Standard containers such as std::vector rely on it
// to move elements rather than copy them when they grow.
JEXScreenType::JEXScreenType(JEXScreenType&& other) noexcept(std::is_nothrow_move_constructible_v<Case>) = default;
JEXScreenType& JEXScreenType::operator=(const JEXScreenType& other) = default;
JEXScreenType& JEXScreenType::operator=(JEXScreenType&& other) noexcept(std::is_nothrow_move_assignable_v<Case>) =
    default;
JEXScreenType::~JEXScreenType() = default;

bool operator==(const JEXScreenType& a, const JEXScreenType& b) {
    // Every handler below dereferences b.as<...>() unchecked, which is valid only because both
    // sides are known to hold the same case from here on.
    if (a.value_.index() != b.value_.index()) return false;
    using S = JEXScreenType;
    // Overload resolution prefers an exact handler to the generic one at the end. A new case with
    // a payload therefore compiles without a handler of its own, but then any two of its values
    // compare equal.
    return std::visit(
        core::Overloaded{
            [&](const S::Show& l) { return l.components == b.as<S::Show>()->components; },
            [&](const S::Player& l) {
                // The query is compared as text, not as parsed parameters: "play=1&resumetime=5"
                // and "resumetime=5&play=1" are different screens.
                const auto& r = b.as<S::Player>()->info;
                return l.info.houseNumber == r.houseNumber && l.info.queryParams == r.queryParams;
            },
            [&](const S::Channel& l) { return l.channelId == b.as<S::Channel>()->channelId; },
            [&](const S::Category& l) { return l.categoryId == b.as<S::Category>()->categoryId; },
            [&](const S::Collection& l) { return l.collectionId == b.as<S::Collection>()->collectionId; },
            [&](const S::EditSubprofile& l) { return l.subprofile == b.as<S::EditSubprofile>()->subprofile; },
            [&](const S::SubprofileNameInput& l) {
                return sameContext(l.context, b.as<S::SubprofileNameInput>()->context);
            },
            [&](const S::SubprofileAvatarList& l) {
                return sameContext(l.context, b.as<S::SubprofileAvatarList>()->context);
            },
            [&](const S::SubprofileType& l) { return sameContext(l.context, b.as<S::SubprofileType>()->context); },
            [&](const S::SubprofileYOBInput& l) {
                return sameContext(l.context, b.as<S::SubprofileYOBInput>()->context);
            },
            [&](const S::SubprofileChannelFilter& l) {
                return sameContext(l.context, b.as<S::SubprofileChannelFilter>()->context);
            },
            [&](const S::PlaylistDetail& l) {
                // The referrer is left out, as it is for a show: where the viewer came from does
                // not make it another screen.
                const auto& r = *b.as<S::PlaylistDetail>();
                return l.collectionId == r.collectionId && l.channelId == r.channelId;
            },
            // reconsent, subprofiles and the cases without payload: the case decides.
            [](const auto&) { return true; },
        },
        a.value_);
}

// Wraps the payload in the exact type stored, so a reader must cast to that type. Show gives only
// its components and channel only its identifier, while a playlist gives its whole record,
// referrer included.
std::any JEXScreenType::components() const {
    // std::visit needs one return type from all handlers, hence the explicit std::any on each.
    return std::visit(
        core::Overloaded{
            [](const Show& s) -> std::any { return s.components; },
            [](const Player& p) -> std::any { return p.info; },
            [](const Channel& c) -> std::any { return c.channelId; },
            [](const Category& c) -> std::any { return c.categoryId; },
            [](const Collection& c) -> std::any { return c.collectionId; },
            [](const Subprofiles& s) -> std::any { return s.shouldCheckViewCountToSkipForSingleProfileUser; },
            [](const PlaylistDetail& p) -> std::any { return p; },
            [](const auto&) -> std::any { return {}; },
        },
        value_);
}

// None leaves the choice to the caller. The switch has no default label, so compilers that check
// enum switches can warn when a new tag has no decision here.
std::optional<JEXRoutingPresentType> JEXScreenType::preferredPresentationMode() const {
    switch (tag()) {
        case Tag::channel:
        case Tag::category:
        case Tag::subprofiles:
        case Tag::editSubprofile:
        case Tag::subprofileNameInput:
        case Tag::subprofileAvatarList:
        case Tag::subprofileType:
        case Tag::subprofileYOBInput:
        case Tag::subprofileChannelFilter:
        case Tag::linkAccount:
        case Tag::loginUplift:
            return std::nullopt;
        case Tag::show:
        case Tag::player:
        case Tag::collection:
        case Tag::reconsent:
        case Tag::playlistDetail:
        case Tag::home:
        case Tag::search:
        case Tag::channelsCategories:
        case Tag::liveTV:
        case Tag::settings:
        case Tag::watchLive:
        case Tag::playerSetting:
        case Tag::watchlist:
        case Tag::continueWatching:
            return JEXRoutingPresentType::modal(ModalPresentationStyle::fullScreen, false);
    }
    // Reached only if the tag matches no enumerator; it gives the function a result on every path.
    return std::nullopt;
}

// The text starts with "?", so it can be appended directly to a path that has no query yet. With
// false and 3725 it is "?play=0&resumeTime=3725".
std::string JEXScreenType::playerQueryString(bool shouldPlay, std::optional<std::uint64_t> resumeTime) {
    std::string text = std::string("?play=") + (shouldPlay ? "1" : "0");
    if (resumeTime) text += "&resumeTime=" + std::to_string(*resumeTime);
    return text;
}

// Keys are looked up exactly as written, and the resume key is all lower case, so the stored query
// must already be lower-cased: "resumeTime=30" as playerQueryString writes it would not be found.
std::optional<JEXScreenType::PlayerParams> JEXScreenType::toPlayerParams() const {
    const auto* player = as<Player>();
    if (!player || !player->info.queryParams) return std::nullopt;
    const auto params = toParams(*player->info.queryParams);
    if (!params) return std::nullopt;
    PlayerParams result;
    // Only the exact text "1" means play. A missing key keeps the default of false, so
    // "resumetime=30" gives a paused start at 30.
    if (auto it = params->find(playParam); it != params->end()) result.shouldPlay = it->second == "1";
    if (auto it = params->find(resumetimeParam); it != params->end()) {
        result.resumeTime = foundation::text::parseInt64(it->second);
    }
    return result;
}

// Unlike toPlayerParams, this lowers the case itself, so "Play=1" passes for a query taken
// straight from a link. Lowering also affects the values, which is harmless for "0" and "1";
// "play=2" and "play=true" fail.
bool JEXScreenType::containsAppleTvAppParams(const std::optional<std::string>& query) {
    if (!query) return false;
    const auto params = toParams(foundation::text::lowercased(*query));
    if (!params) return false;
    const auto it = params->find(playParam);
    return it != params->end() && (it->second == "0" || it->second == "1");
}

// Reads identifiers by position: the show at 0, then a key and its identifier at 1 and 2, and at 3
// and 4. Keys match in any case, while the identifiers are returned unchanged.
std::optional<JEXScreenType::ShowSeriesVideoIds> JEXScreenType::toShowSeriesVideoIds() const {
    const auto* show = as<Show>();
    if (!show) return std::nullopt;
    const auto& c = show->components;
    const auto has = [&](std::size_t i) { return i < c.size(); };
    const auto key1 = showPathKey(c, 1);
    // The longest shape is tried first, because s/series/2/video/v also satisfies the shorter
    // series test below, which would lose the video id.
    if (has(0) && has(2) && has(4) && key1 == ShowPathKeyType::series && showPathKey(c, 3) == ShowPathKeyType::video) {
        return ShowSeriesVideoIds{c[0], c[2], c[4]};
    }
    // Also takes s/series/2/video, where the identifier after "video" is missing: the result is
    // series 2 without a video.
    if (has(0) && has(2) && key1 == ShowPathKeyType::series) return ShowSeriesVideoIds{c[0], c[2], std::nullopt};
    if (has(0) && has(2) && key1 == ShowPathKeyType::video) return ShowSeriesVideoIds{c[0], std::nullopt, c[2]};
    // A bare show must be exactly one component. "s/series" without a number, or an unknown key
    // such as "s/other/x", falls through to none, and so does an empty list.
    if (c.size() == 1) return ShowSeriesVideoIds{c[0], std::nullopt, std::nullopt};
    return std::nullopt;
}

}  // namespace orvio
