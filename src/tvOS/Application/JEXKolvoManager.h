#pragma once
// The user-data interaction layer over the Kolvo client: its user is the active profile, every request goes
// through an OrvioKolvoContext for that user, catalogue look-ups through an OrvioAPIContext. Safe from any thread.
// Each operation takes its user when called, then moves to the manager's own serial queue before it asks the
// client (which may wait there for a token refresh), so the caller, usually the main thread, never blocks.
// A video's progress saves go one at a time per user and house number: while one is under way the newest asked
// since waits and any it replaces is dropped, completing with the outcome of the save that replaced it. The manager
// remembers the places it was asked to save this session and lays them over the progress it reads, so a read the
// service answered before a save reached it cannot bring the old place back.
// The writes (progress, watchlist, history, the favourite live channels) are counted from the call to the end of their
// completion in the app's registry of user-data writes (shared/UserData/UserDataWrites.h), which the profiles' writes
// share, so that quitting can let those under way finish first (`writesUnderWay`).
#include <chrono>
#include <cstdint>
#include <map>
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
    std::uint64_t progressSaveMark() const override;
    std::map<std::string, ProgressValue> progressSavedSince(std::uint64_t mark) const override;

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

    /// The places asked to be saved this session, per user and house number (upper-cased); shared with the
    /// completions. `clock` orders asks, successful saves and marks.
    struct Places {
        struct Place {
            std::string houseNumber;
            ProgressValue value;
            std::uint64_t asked = 0;
            /// When its save succeeded; none while under way, waiting or failed.
            std::optional<std::uint64_t> saved;
        };
        mutable std::mutex mutex;
        std::uint64_t clock = 0;
        std::map<std::pair<std::string, std::string>, Place> byKey;

        /// The place is asked for: answers the moment of asking, which its save reports back.
        std::uint64_t ask(const std::string& uid, const std::string& houseNumber, ProgressValue value);
        void saveEnded(const std::string& uid, const std::string& houseNumber, std::uint64_t asked, bool succeeded);
        std::map<std::string, ProgressValue> since(const std::string& uid, std::uint64_t mark) const;
        void forget(const std::string& uid);
    };
    /// One progress save as asked, with the completions it answers (its own and those of the saves it replaced).
    struct ProgressSave {
        std::pair<std::string, std::string> key;
        std::string houseNumber;
        std::int64_t showId = 0;
        std::uint64_t progress = 0;
        bool isDone = false;
        std::shared_ptr<const restkit::KolvoContext> context;
        std::uint64_t asked = 0;
        /// Ends its count of writes under way.
        Completion<bool> counter;
        std::vector<Completion<bool>> completions;
    };
    /// A video's saves: one under way, the newest waiting.
    struct ProgressSaves {
        bool underWay = false;
        std::optional<ProgressSave> waiting;
    };
    void sendProgress(ProgressSave save);
    void progressSaveEnded(ProgressSave& save, const core::Result<bool, JEXKolvoInteractError>& result);
    /// `completion` given the answer with the places of `uid` laid over it that a read asked at `mark` may lack;
    /// `onlyListed`: only over house numbers the answer lists.
    Completion<JEXProgressValuesModel> withSavedPlaces(std::string uid, std::uint64_t mark, bool onlyListed,
                                                       Completion<JEXProgressValuesModel> completion) const;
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
    const std::shared_ptr<Places> places_ = std::make_shared<Places>();
    std::mutex progressMutex_;
    std::map<std::pair<std::string, std::string>, ProgressSaves> progressSaves_;
};

}  // namespace orvio
