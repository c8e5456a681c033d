#pragma once
// The user-data interaction layer over the Kolvo client: its user is the active profile, every request goes
// through an OrvioKolvoContext for that user, catalogue look-ups through an OrvioAPIContext. Safe from any thread.
// Each operation takes its user when called, then moves to the manager's own serial queue before it asks the
// client (which may wait there for a token refresh), so the caller, usually the main thread, never blocks.
// The writes (progress, watchlist, history, the favourite live channels) are counted from the call to the end of their
// completion in the app's registry of user-data writes (shared/UserData/UserDataWrites.h), which the profiles' writes
// share, so that quitting can let those under way finish first (`writesUnderWay`).
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "dispatch/Queue.h"
#include "rest-kit/kolvo/History/HistoryData.h"
#include "rest-kit/kolvo/KolvoContext.h"
#include "shared/Config/JEXConfig.h"
#include "shared/UserData/UserDataWrites.h"
#include "tvOS/Application/JEXKolvoInteractable.h"

namespace restkit {
class Kolvo;
}

namespace orvio {

struct KolvoUser {
    std::string uid;
    std::string signature;
    std::string timestamp;
    friend bool operator==(const KolvoUser&, const KolvoUser&) = default;
};

class JEXKolvoManager final : public JEXKolvoInteractable, public std::enable_shared_from_this<JEXKolvoManager> {
public:
    /// The app's manager (tvOS/Application/AppManagers.h), made at launch with no user; its `resetUser` is the
    /// user-data user reset that the profiles model runs after each change of the active profile
    /// (shared/Config/ActiveSubprofile.h).
    static std::shared_ptr<JEXKolvoManager> shared();
    /// Over the shared Kolvo client; the configuration defaults to the shared one, the registry its writes are
    /// counted in to one of its own.
    static std::shared_ptr<JEXKolvoManager> make(std::shared_ptr<JEXConfig> config = nullptr,
                                                 std::shared_ptr<UserDataWrites> writes = nullptr);

    std::optional<KolvoUser> user() const;
    void setUser(std::optional<KolvoUser> user);
    /// The user becomes the active profile (empty signature and time stamp), or none when no profile is active.
    void resetUser();

    void addWatchlistShow(std::int64_t showId, Completion<bool> completion) override;
    void removeWatchlistShow(std::int64_t showId, Completion<bool> completion) override;
    void listWatchlistShowIds(Completion<std::vector<std::string>> completion) override;
    void listWatchlistEntries(Completion<Items> completion) override;
    void listRecentVideoEntries(std::uint64_t limit, std::optional<bool> markedAsDone,
                                Completion<JEXProgressValuesModel> completion) override;
    void listShowVideoProgressTimes(std::int64_t showId, Completion<JEXProgressValuesModel> completion) override;
    SavedPublisher listLivestreams() override;
    SavedPublisher addLivestream(std::string houseNumber) override;
    void updateVideoProgress(std::string houseNumber, std::int64_t showId, std::uint64_t progress, bool isDone,
                             Completion<bool> completion) override;
    void clearAllVideoProgress(std::optional<restkit::Subprofile> subprofile, Completion<bool> completion) override;

    /// The writes asked for whose completion has not run yet, oldest first, each in words ("the progress of
    /// HRBL0301 at 300 s", "the watchlist's show 1001 added"), the profiles' too when they share the registry. Safe
    /// from any thread.
    std::vector<std::string> writesUnderWay() const;
    /// On the main thread: turns the main loop (completions may hop to it) until no write is under way or
    /// `realLimit` has passed; answers the writes still under way then.
    std::vector<std::string> finishWrites(std::chrono::milliseconds realLimit) const;

    JEXKolvoManager(std::shared_ptr<JEXConfig> config, std::shared_ptr<UserDataWrites> writes);
    const std::shared_ptr<UserDataWrites>& writes() const { return writes_; }

private:
    /// Runs the operation on the queue with the context; without a context fails with `userNotLoggedIn` there.
    template <class T, class Operation>
    void onQueue(std::shared_ptr<const restkit::KolvoContext> context, Completion<T> completion, Operation operation);
    /// A publisher built on the queue when subscribed, its failures mapped to `general`.
    template <class Build>
    SavedPublisher builtOnQueue(std::shared_ptr<const restkit::KolvoContext> context, Build build);
    /// The context of the current user; null when there is none.
    std::shared_ptr<const restkit::KolvoContext> contextOrNone() const;
    void progressModel(const std::vector<restkit::HistoryData>& history,
                       Completion<JEXProgressValuesModel> completion) const;

    /// Counts the write `what` as under way and answers `completion` wrapped to count it done once it has run.
    Completion<bool> counted(std::string what, Completion<bool> completion);

    std::shared_ptr<JEXConfig> config_;
    restkit::Kolvo& kolvo_;
    dispatch::Queue queue_;
    mutable std::mutex mutex_;
    std::optional<KolvoUser> user_;
    /// Where the writes under way are counted; shared with the completions, which may outlive the manager.
    const std::shared_ptr<UserDataWrites> writes_;
};

}  // namespace orvio
