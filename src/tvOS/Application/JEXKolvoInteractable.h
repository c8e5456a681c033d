#pragma once
// The user-data operations the screens and the player call: watchlist, favourite live streams, viewing history
// and progress. Every operation completes in one way only: later, off the main thread (on a networking thread or
// the manager's queue), never before the call returns, and the caller hops to main. Without a current user it
// fails with `userNotLoggedIn` and sends nothing. A call never blocks its caller.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/Result.h"
#include "foundation/Text.h"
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
    /// The same over the history of one show. Both answers carry this session's places (below) that the service
    /// may not have had yet when it was asked.
    virtual void listShowVideoProgressTimes(std::int64_t showId, Completion<JEXProgressValuesModel> completion) = 0;
    /// Emits the favourite live streams once, or fails (`general` for service failures).
    virtual SavedPublisher listLivestreams() = 0;
    /// Favours the live stream and emits the saved live streams.
    virtual SavedPublisher addLivestream(std::string houseNumber) = 0;
    /// Saves a video's progress (whole seconds) and done flag: true, or `general`. One video's saves go one at a
    /// time: while one is under way only the newest of those asked since waits, and the ones it replaced complete
    /// with its outcome.
    virtual void updateVideoProgress(std::string houseNumber, std::int64_t showId, std::uint64_t progress, bool isDone,
                                     Completion<bool> completion) = 0;

    // The places this session has asked to save (the progress and done flag last asked for, per user and house
    // number), so that a screen holding progress it read earlier shows where the viewer has just stopped.

    /// A moment of the session's saving: take it just before asking for progress.
    virtual std::uint64_t progressSaveMark() const { return 0; }
    /// The current user's places, per house number, that a progress read asked for at `mark` may not show: those
    /// asked for since, and those whose save had not succeeded by then. Lay them over that read's answer.
    virtual std::map<std::string, ProgressValue> progressSavedSince(std::uint64_t mark) const {
        (void)mark;
        return {};
    }
    /// Deletes the viewing history of the profile (of the current user when none is given).
    virtual void clearAllVideoProgress(std::optional<restkit::Subprofile> subprofile, Completion<bool> completion) = 0;
};

/// Lays `places` over the values of `model` (house numbers compared without regard to letter case); true when a
/// value changed.
inline bool layProgressOver(JEXProgressValuesModel& model, const std::map<std::string, ProgressValue>& places) {
    bool changed = false;
    for (const auto& [houseNumber, value] : places) {
        auto& values = model.progressValues;
        auto it = values.begin();
        while (it != values.end() && !foundation::text::caseInsensitiveEqual(it->first, houseNumber)) ++it;
        if (it != values.end() && it->second == value) continue;
        if (it != values.end()) values.erase(it);
        values[houseNumber] = value;
        changed = true;
    }
    return changed;
}

}  // namespace orvio
