#pragma once
// A watchlist toggle for one show as a link: whether the show is on the viewer's watchlist, the link of the button
// that toggles it (label, icon and spoken text of the action offered), the state read back from such a link, and
// the user-data call that performs the action.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "shared/Routing/JEXLink.h"
#include "tvOS/Application/JEXKolvoInteractable.h"

namespace orvio {

class WatchlistState {
public:
    /// The show is on the watchlist: the action offered is to remove it.
    struct Watched {
        std::int64_t showId;
    };
    /// The show is not on the watchlist: the action offered is to add it.
    struct NotWatched {
        std::int64_t showId;
    };

    static WatchlistState watched(std::int64_t showId) { return WatchlistState(Watched{showId}); }
    static WatchlistState notWatched(std::int64_t showId) { return WatchlistState(NotWatched{showId}); }

    bool isWatched() const { return std::holds_alternative<Watched>(value_); }
    /// The show identifier.
    std::int64_t associatedValue() const;

    /// "/watchlist/remove" or "/watchlist/add", with the action's icon (the player's icon when `isFromPlayer`),
    /// title and spoken text, and the show id (`std::int64_t`) as user information.
    JEXLink asJEXLink(bool isFromPlayer = false) const;

    /// The call that performs the action: the user-data layer's remove (watched) or add (not watched) of a show.
    using KolvoFunction = std::function<void(std::int64_t showId, JEXKolvoInteractable::Completion<bool> completion)>;
    struct KolvoCall {
        std::int64_t showId;
        KolvoFunction function;
    };
    /// The show id and the operation of the user-data layer's shared instance (taken when read).
    KolvoCall asKolvoFunction() const;

    friend bool operator==(const WatchlistState& a, const WatchlistState& b) {
        return a.isWatched() == b.isWatched() && a.associatedValue() == b.associatedValue();
    }

private:
    explicit WatchlistState(std::variant<Watched, NotWatched> value) : value_(value) {}
    std::variant<Watched, NotWatched> value_;
};

/// The state a watchlist link stands for: none without an `std::int64_t` show id as user information, or when the
/// path is neither "/watchlist/remove" nor "/watchlist/add" (compared exactly, case included).
std::optional<WatchlistState> asWatchlistState(const JEXLink& link);
/// Whether the link's path is exactly "/watchlist/add".
bool isNotWatchedPath(const JEXLink& link);

}  // namespace orvio
