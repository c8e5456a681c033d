#pragma once
// The user-data operations the screens and the player call: watchlist, favourite live streams, viewing history
// and progress. Every operation completes in one way only: later, off the main thread (on a networking thread or
// the manager's queue), never before the call returns, and the caller hops to main. Without a current user it
// fails with `userNotLoggedIn` and sends nothing. A call never blocks its caller.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Result.h"
#include "rest-kit/kolvo/Dataset/Subprofile.h"
#include "rest-kit/kolvo/Saved/SavedData.h"
#include "rest-kit/orvio/MixedCollection/MixedCollection.h"
#include "rx/Publisher.h"
#include "shared/Models/JEXProgressValuesModel.h"
#include "tvOS/Application/JEXKolvoInteractError.h"

namespace orvio {

class JEXKolvoInteractable {
public:
    template <class T>
    using Completion = std::function<void(const core::Result<T, JEXKolvoInteractError>&)>;
    using Items = std::vector<restkit::MixedCollection::Item>;
    using SavedPublisher = rx::Publisher<std::vector<restkit::SavedData>, JEXKolvoInteractError>;

    virtual ~JEXKolvoInteractable() = default;

    /// Saves the show on the watchlist: true, or `general` with the service's description.
    virtual void addWatchlistShow(std::int64_t showId, Completion<bool> completion) = 0;
    virtual void removeWatchlistShow(std::int64_t showId, Completion<bool> completion) = 0;
    /// The saved show ids, newest first; `general` on a service failure.
    virtual void listWatchlistShowIds(Completion<std::vector<std::string>> completion) = 0;
    /// The watchlist's shows from the catalogue, in the catalogue's order, without unavailable shows. A service
    /// failure, a catalogue failure or a catalogue request that cannot be made is `orvioError`.
    virtual void listWatchlistEntries(Completion<Items> completion) = 0;
    /// Recent videos (unfinished ones unless `markedAsDone`) as progress values and their catalogue videos
    /// without live streams. A service failure is `general`; a catalogue failure or a catalogue request that
    /// cannot be made is `orvioError`.
    virtual void listRecentVideoEntries(std::uint64_t limit, std::optional<bool> markedAsDone,
                                        Completion<JEXProgressValuesModel> completion) = 0;
    /// The same over the history of one show.
    virtual void listShowVideoProgressTimes(std::int64_t showId, Completion<JEXProgressValuesModel> completion) = 0;
    /// Emits the favourite live streams once, or fails (`general` for service failures).
    virtual SavedPublisher listLivestreams() = 0;
    /// Favours the live stream and emits the saved live streams.
    virtual SavedPublisher addLivestream(std::string houseNumber) = 0;
    /// Saves a video's progress (whole seconds) and done flag: true, or `general`.
    virtual void updateVideoProgress(std::string houseNumber, std::int64_t showId, std::uint64_t progress, bool isDone,
                                     Completion<bool> completion) = 0;
    /// Deletes the viewing history of the profile (of the current user when none is given).
    virtual void clearAllVideoProgress(std::optional<restkit::Subprofile> subprofile, Completion<bool> completion) = 0;
};

}  // namespace orvio
