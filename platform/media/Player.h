#pragma once
// The simulated system player. `Player` plays one item (hero previews); `QueuePlayer` plays a queue of them.
// Time advances with the main loop's clock (virtual in tests) at the player's rate while the current item is
// ready and likely to keep up. Main thread only; observers of properties run synchronously on change.
//
// Periodic time observers fire when the current item's time crosses a multiple of their interval during
// playback, and once at every time jump (a seek applied, a live playhead dropped to the window start), every
// rate change and every change of current item, with the time then.
//
// End of an on-demand item during playback: (1) "AVPlayerItemDidPlayToEndTime" is posted while the item is still
// current; (2) it is removed and the next item becomes current and starts loading; (3) with none left, the
// current item becomes none and the rate 0. A failed current item is removed in the turn after the failure; the
// next one (possibly appended by a status observer) becomes current; with none, the rate stays as it was.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "dispatch/Queue.h"
#include "foundation/URL.h"
#include "media/Metadata.h"
#include "media/PlayerItem.h"
#include "media/Time.h"
#include "rx/Cancellable.h"
#include "rx/Observable.h"

namespace media {

class Player;

enum class SeekPhase { Began, Ended };

/// Keeps a time or proposal observer registered while alive (or until `Player::removeTimeObserver`).
class TimeObserverToken {
public:
    TimeObserverToken() = default;
    TimeObserverToken(std::weak_ptr<Player> player, std::uint64_t id) : player_(std::move(player)), id_(id) {}
    TimeObserverToken(TimeObserverToken&& other) noexcept;
    TimeObserverToken& operator=(TimeObserverToken&& other) noexcept;
    TimeObserverToken(const TimeObserverToken&) = delete;
    TimeObserverToken& operator=(const TimeObserverToken&) = delete;
    ~TimeObserverToken();
    void remove();
    bool isActive() const { return id_ != 0 && !player_.expired(); }
    std::uint64_t id() const { return id_; }

private:
    std::weak_ptr<Player> player_;
    std::uint64_t id_ = 0;
};

class Player : public std::enable_shared_from_this<Player> {
public:
    static std::shared_ptr<Player> make();
    static std::shared_ptr<Player> make(const foundation::URL& url);
    static std::shared_ptr<Player> make(PlayerItemPtr item);
    virtual ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    /// Replaces the current item (none stops playback of any); a queue player keeps the rest of its queue.
    void replaceCurrentItem(PlayerItemPtr item);
    PlayerItemPtr currentItem() const { return current_; }
    [[nodiscard]] rx::Cancellable observeCurrentItem(std::function<void(const PlayerItemPtr&)> callback,
                                                     bool emitInitial) const {
        return currentItem_.observe(std::move(callback), emitInitial);
    }

    void play() { setRate(1.0F); }
    void pause() { setRate(0.0F); }
    float rate() const { return rate_.get(); }
    /// Observers run on every change (not on setting the same rate).
    void setRate(float rate);
    [[nodiscard]] rx::Cancellable observeRate(std::function<void(const float&)> callback, bool emitInitial) const {
        return rate_.observe(std::move(callback), emitInitial);
    }
    bool isMuted() const { return muted_; }
    void setMuted(bool muted) { muted_ = muted; }

    /// The current item's time; zero without one.
    Time currentTime() const;

    /// Sets the time at once, clamped to [0, duration] or to the live range (before readiness: when ready); time
    /// observers fire; the completion runs in the next turn with true (or the script's outcome); a newer seek
    /// completes an older pending one with false.
    void seek(Time to, std::function<void(bool finished)> completion = nullptr);

    [[nodiscard]] TimeObserverToken addPeriodicTimeObserver(Time interval, std::function<void(Time)> callback);
    void removeTimeObserver(TimeObserverToken& token);

    /// Called once when the current item's time moves from before to at or after its next content proposal's
    /// transition time (playback or seek): the system player view controller asks its delegate here.
    [[nodiscard]] TimeObserverToken addContentProposalObserver(
        std::function<void(const PlayerItemPtr&, const ContentProposalPtr&)> callback);

    /// Called when a seek is asked (began, with the time it left) and when it completes (ended, with the time
    /// then): what analytics adapters watch.
    [[nodiscard]] TimeObserverToken addSeekObserver(std::function<void(SeekPhase, Time)> callback);

protected:
    Player();
    void setUp() {}

    // The queue (the current item first); a plain player holds at most one.
    std::vector<PlayerItemPtr> items_;

    void insertItem(PlayerItemPtr item, const PlayerItemPtr& after);
    void removeItem(const PlayerItemPtr& item);
    void removeAll();
    void advance();

private:
    friend class PlayerItem;
    friend class TimeObserverToken;

    struct TimeObserver {
        std::int64_t intervalNanos;
        std::function<void(Time)> callback;
        bool removed;
    };
    using ProposalCallback = std::function<void(const PlayerItemPtr&, const ContentProposalPtr&)>;
    using SeekCallback = std::function<void(SeekPhase, Time)>;

    void removeObserver(std::uint64_t id);
    void claim(const PlayerItemPtr& item);
    void release(const PlayerItemPtr& item);
    /// Makes items_.front() (or none) current: time lines, loading, observers.
    void currentChanged(const PlayerItemPtr& previous);
    /// Restarts the current item's time line at the effective rate and plans the next clock event.
    void retime();
    void schedule();
    void schedule(std::int64_t now);
    void onClockEvent();
    void playedToEnd(const PlayerItemPtr& item);
    void removeFailed(const PlayerItemPtr& item);
    void applySeek(const PlayerItemPtr& item, Time to, std::function<void(bool)> completion);
    void seekItem(const PlayerItemPtr& item, Time to, std::function<void(bool)> completion);

    // Hooks from the current item.
    void itemBecameReady(const PlayerItemPtr& item);
    void itemFailed(const PlayerItemPtr& item);
    void itemKeepUpChanged(const PlayerItemPtr& item);

    double effectiveRate() const;
    /// Periodic observers with the time, from the main queue (jumps, rate and item changes).
    void postTimeToObservers();
    void fireCrossings(std::int64_t from, std::int64_t to);
    void notifySeek(SeekPhase phase);
    void checkProposal(std::int64_t from, std::int64_t to, bool deferred);

    rx::Observable<PlayerItemPtr> currentItem_{nullptr};
    PlayerItemPtr current_;  // the observable's value, for the hot paths
    rx::Observable<float> rate_{0.0F};
    bool muted_ = false;
    std::map<std::uint64_t, std::shared_ptr<TimeObserver>> timeObservers_;
    std::map<std::uint64_t, ProposalCallback> proposalObservers_;
    std::map<std::uint64_t, SeekCallback> seekObservers_;
    std::uint64_t nextObserverId_ = 1;
    /// The current item's time when the clock events last looked (for crossings).
    std::int64_t lastNanos_ = 0;
    dispatch::ScheduledWork nextEvent_;
};

class QueuePlayer : public Player {
public:
    static std::shared_ptr<QueuePlayer> make();
    static std::shared_ptr<QueuePlayer> make(std::vector<PlayerItemPtr> items);

    /// Appends (after none) or inserts after `after`; into a player without a current item the item becomes
    /// current at once. An item may be in one player at a time.
    void insert(PlayerItemPtr item, const PlayerItemPtr& after = nullptr);
    void remove(const PlayerItemPtr& item);
    /// The current item becomes none.
    void removeAllItems();
    std::vector<PlayerItemPtr> items() const { return items_; }
    /// The next item becomes current (none after the last).
    void advanceToNextItem();

protected:
    QueuePlayer() = default;
};

using PlayerPtr = std::shared_ptr<Player>;
using QueuePlayerPtr = std::shared_ptr<QueuePlayer>;

}  // namespace media
