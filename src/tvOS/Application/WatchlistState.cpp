/*
 * Converts between a watchlist state, the link of its button and the user-data call behind it. The
 * two path constants join both directions: asJEXLink writes one of them, and asWatchlistState
 * compares against the same pair, so a link it made reads back as an equal state.
 */
#include "tvOS/Application/WatchlistState.h"

#include "design-system/common/Assets/VELImageAsset.h"
#include "tvOS/Application/JEXKolvoManager.h"

namespace orvio {
namespace {

// Each path names the action offered, not the state: a watched show carries the remove path.
constexpr const char* watchedPath = "/watchlist/remove";
constexpr const char* notWatchedPath = "/watchlist/add";

}  // namespace

std::int64_t WatchlistState::associatedValue() const {
    // One generic lambda serves both alternatives because each has a showId field; a new
    // alternative needs one too.
    return std::visit([](const auto& s) { return s.showId; }, value_);
}

JEXLink WatchlistState::asJEXLink(bool isFromPlayer) const {
    const bool watched = isWatched();
    std::string image;
    if (isFromPlayer) {
        image = watched ? design::VELImageAsset::Tick::vector().name : design::VELImageAsset::Plus::vector().name;
    } else {
        image = watched ? design::VELImageAsset::PlaylistAddTick::vector().name
                        : design::VELImageAsset::PlaylistAdd::vector().name;
    }
    return JEXLink(watched ? watchedPath : notWatchedPath, std::move(image),
                   std::string(watched ? "Remove from Watchlist" : "Add to Watchlist"),
                   std::string(watched ? "Remove from Watch list" : "Add to Watch list"), associatedValue());
}

WatchlistState::KolvoCall WatchlistState::asKolvoFunction() const {
    // The returned function captures this shared pointer, so it keeps the manager alive and goes
    // on using it even if the shared instance is later replaced.
    std::shared_ptr<JEXKolvoManager> manager = JEXKolvoManager::shared();
    KolvoFunction function;
    if (isWatched()) {
        function = [manager](std::int64_t showId, JEXKolvoInteractable::Completion<bool> completion) {
            manager->removeWatchlistShow(showId, std::move(completion));
        };
    } else {
        function = [manager](std::int64_t showId, JEXKolvoInteractable::Completion<bool> completion) {
            manager->addWatchlistShow(showId, std::move(completion));
        };
    }
    return {associatedValue(), std::move(function)};
}

std::optional<WatchlistState> asWatchlistState(const JEXLink& link) {
    // The id must be stored as std::int64_t, the type associatedValue() gives asJEXLink; text such
    // as "7" gives no state.
    const auto* showId = link.userInfoAs<std::int64_t>();
    if (!showId) return std::nullopt;
    if (link.path() == watchedPath) return WatchlistState::watched(*showId);
    if (link.path() == notWatchedPath) return WatchlistState::notWatched(*showId);
    return std::nullopt;
}

bool isNotWatchedPath(const JEXLink& link) {
    return link.path() == notWatchedPath;
}

}  // namespace orvio
