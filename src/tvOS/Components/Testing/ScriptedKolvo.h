#pragma once
// Test support: a user-data layer whose answers the test scripts. Like the real one it answers later, on a
// background thread, never before the call returns. The saved live streams can be held until the test releases
// them, to overlap loads.
//
//   auto kolvo = std::make_shared<ScriptedKolvo>();
//   kolvo->watchlist = items;                    // std::nullopt: the call fails
//   kolvo->holdLivestreams = true; ... kolvo->releaseLivestreams();
#include <atomic>
#include <mutex>
#include <optional>
#include <vector>

#include "dispatch/Queue.h"
#include "rx/Future.h"
#include "rx/Sources.h"
#include "tvOS/Application/JEXKolvoInteractable.h"

namespace orvio::testing {

class ScriptedKolvo final : public JEXKolvoInteractable {
public:
    /// The answers; none fails the call (`general`).
    std::optional<Items> watchlist = Items{};
    std::optional<JEXProgressValuesModel> recent = JEXProgressValuesModel{};
    std::optional<std::vector<restkit::SavedData>> livestreams = std::vector<restkit::SavedData>{};
    /// While set, saved-live-stream subscriptions wait for `releaseLivestreams`.
    bool holdLivestreams = false;

    std::atomic<int> watchlistCalls{0};
    std::atomic<int> recentCalls{0};
    std::atomic<int> livestreamCalls{0};
    std::atomic<std::uint64_t> lastRecentLimit{0};

    void listWatchlistEntries(Completion<Items> completion) override {
        ++watchlistCalls;
        answer(watchlist, std::move(completion));
    }
    void listRecentVideoEntries(std::uint64_t limit, std::optional<bool>,
                                Completion<JEXProgressValuesModel> completion) override {
        ++recentCalls;
        lastRecentLimit = limit;
        answer(recent, std::move(completion));
    }
    SavedPublisher listLivestreams() override {
        ++livestreamCalls;
        const bool hold = holdLivestreams;
        auto value = livestreams;
        return rx::Future<Saved, JEXKolvoInteractError>([this, hold, value](SavedPromise promise) {
            if (hold) {
                std::lock_guard lock(mutex_);
                held_.push_back(std::move(promise));
                return;
            }
            dispatch::Queue::global().async([promise, value] { promise(savedResult(value)); });
        });
    }
    /// Answers every held subscription with the current `livestreams`, from a background thread.
    void releaseLivestreams() {
        std::vector<SavedPromise> held;
        {
            std::lock_guard lock(mutex_);
            held.swap(held_);
        }
        auto value = livestreams;
        dispatch::Queue::global().async([held, value] {
            for (const auto& promise : held) promise(savedResult(value));
        });
    }
    std::size_t heldLivestreams() const {
        std::lock_guard lock(mutex_);
        return held_.size();
    }

    void addWatchlistShow(std::int64_t, Completion<bool>) override {}
    void removeWatchlistShow(std::int64_t, Completion<bool>) override {}
    void listWatchlistShowIds(Completion<std::vector<std::string>>) override {}
    void listShowVideoProgressTimes(std::int64_t, Completion<JEXProgressValuesModel>) override {}
    SavedPublisher addLivestream(std::string) override {
        return rx::Fail<std::vector<restkit::SavedData>>(JEXKolvoInteractError::general("not scripted"));
    }
    void updateVideoProgress(std::string, std::int64_t, std::uint64_t, bool, Completion<bool>) override {}
    void clearAllVideoProgress(std::optional<restkit::Subprofile>, Completion<bool>) override {}

private:
    using Saved = std::vector<restkit::SavedData>;
    using SavedPromise = rx::Promise<Saved, JEXKolvoInteractError>;

    static core::Result<Saved, JEXKolvoInteractError> savedResult(const std::optional<Saved>& value) {
        if (value) return *value;
        return core::fail(JEXKolvoInteractError::general("saved failed"));
    }
    template <class T>
    static void answer(const std::optional<T>& value, Completion<T> completion) {
        dispatch::Queue::global().async([value, completion = std::move(completion)] {
            if (value) {
                completion(*value);
            } else {
                completion(core::fail(JEXKolvoInteractError::general("scripted failure")));
            }
        });
    }

    mutable std::mutex mutex_;
    std::vector<SavedPromise> held_;
};

}  // namespace orvio::testing
