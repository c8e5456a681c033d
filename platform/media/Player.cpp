/*
 * Simulates playback: the front of items_ is the current item, and its time is computed from the
 * clock and a rate, not counted by a ticking timer. A change of queue, rate, readiness or position
 * re-plans one pending main-queue event for the next instant that matters. When it fires,
 * onClockEvent compares lastNanos_ with the time then to call observers, offer a proposal or end
 * the item. Queue changes claim or release items first and then run currentChanged, which starts
 * loading and timing for the new front. Callbacks may re-enter the player, so state is checked
 * again after them.
 */
#include "media/Player.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/Misuse.h"
#include "dispatch/Clock.h"
#include "foundation/NotificationCenter.h"
#include "media/Notifications.h"
#include "media/detail/StreamLoader.h"

namespace media {
namespace {

// Rounds towards negative infinity, where plain division rounds towards zero: -7 / 5 gives -1 and
// is corrected to -2. Interval boundaries are thus evenly spaced on both sides of zero. `b` must
// not be 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

/// Clock nanoseconds for `mediaNanos` of media time at `rate` (> 0), rounded up.
std::int64_t clockDelay(std::int64_t mediaNanos, double rate) {
    // A point already reached needs no wait. Otherwise rounding up keeps the event from coming
    // before the media time it waits for: 5 ns at rate 2 is 2.5, so 3 ns of clock.
    if (mediaNanos <= 0) return 0;
    if (rate == 1) return mediaNanos;
    return static_cast<std::int64_t>(std::ceil(static_cast<double>(mediaNanos) / rate));
}

std::int64_t clockNow() {
    return dispatch::currentClock()->monotonicNanos();
}

}  // namespace

// MARK: - Tokens

TimeObserverToken::TimeObserverToken(TimeObserverToken&& other) noexcept
    : player_(std::move(other.player_)), id_(std::exchange(other.id_, 0)) {}

// The registration held so far is dropped before the other one is taken over, otherwise its
// observer would stay in the player with no token to remove it. The self check keeps `token =
// std::move(token)` from unregistering itself.
TimeObserverToken& TimeObserverToken::operator=(TimeObserverToken&& other) noexcept {
    if (this != &other) {
        remove();
        player_ = std::move(other.player_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

TimeObserverToken::~TimeObserverToken() {
    remove();
}

// May be called repeatedly: id 0 means no registration, and the player hands out ids from 1. If
// the player is already gone, its observers went with it and just the token is cleared.
void TimeObserverToken::remove() {
    if (id_ == 0) return;
    if (auto player = player_.lock()) player->removeObserver(id_);
    id_ = 0;
    player_.reset();
}

// MARK: - Making and the queue

Player::Player() = default;

// Items can outlive the player, so each one is unlinked and its unfinished loading is stopped.
Player::~Player() {
    for (const auto& item : items_) {
        item->player_.reset();
        item->load_.reset();
        item->scripted_.cancel();
        item->loading_ = false;
    }
}

// The constructor is protected, which rules out std::make_shared here. The player must be owned by
// a shared_ptr before an item is added, because claim() and the scheduled blocks rely on
// weak_from_this().
std::shared_ptr<Player> Player::make() {
    return std::shared_ptr<Player>(new Player());
}

std::shared_ptr<Player> Player::make(const foundation::URL& url) {
    return make(PlayerItem::make(url));
}

std::shared_ptr<Player> Player::make(PlayerItemPtr item) {
    auto player = make();
    player->replaceCurrentItem(std::move(item));
    return player;
}

// An item points back to its player weakly, so an owner that has been destroyed no longer counts.
// Claiming an item this player already holds is allowed.
void Player::claim(const PlayerItemPtr& item) {
    auto owner = item->player_.lock();
    if (owner && owner.get() != this) core::misuse("media::Player: an item cannot be in two players at a time");
    item->player_ = weak_from_this();
}

// Undoes claim() for an item that has left the queue. The time line is rebased at rate 0, so the
// item's time stops advancing with the clock. A seek still waiting for readiness will not be
// applied, so its completion gets false, in a later turn so that it can't re-enter the queue
// change under way.
void Player::release(const PlayerItemPtr& item) {
    const auto now = clockNow();
    item->rebase(now, 0);
    item->player_.reset();
    // An item that leaves before it loaded stops loading (it loads again when it is current again).
    if (item->loading_) {
        item->load_.reset();
        item->scripted_.cancel();
        item->loading_ = false;
    }
    item->keepUpChanges_.clear();
    if (item->seekBeforeReady_) {
        auto pending = std::move(*item->seekBeforeReady_);
        item->seekBeforeReady_.reset();
        if (pending.completion)
            dispatch::Queue::main().async([completion = std::move(pending.completion)] { completion(false); });
    }
}

void Player::replaceCurrentItem(PlayerItemPtr item) {
    dispatch::assertMainThread("media::Player::replaceCurrentItem");
    PlayerItemPtr previous = currentItem();
    if (item == previous) return;
    // The queue holds an item at most once; lookups by pointer, such as those in removeItem and
    // insertItem, depend on that.
    if (item && std::find(items_.begin(), items_.end(), item) != items_.end()) {
        core::misuse("media::Player: the item is already in this player's queue");
        return;
    }
    if (item) claim(item);
    if (!items_.empty()) {
        items_.erase(items_.begin());
        release(previous);
    }
    if (item) items_.insert(items_.begin(), item);
    currentChanged(previous);
}

// Without `after` the item is appended. The checks come before claim(), so a rejected item is not
// bound to this player. Inserting into a queue that already has a front leaves the current item
// alone, since a new item can land at the earliest just behind `after`.
void Player::insertItem(PlayerItemPtr item, const PlayerItemPtr& after) {
    dispatch::assertMainThread("media::QueuePlayer::insert");
    if (!item) return;
    if (std::find(items_.begin(), items_.end(), item) != items_.end()) {
        core::misuse("media::QueuePlayer: the item is already in the queue");
        return;
    }
    auto position = items_.end();
    if (after) {
        position = std::find(items_.begin(), items_.end(), after);
        if (position == items_.end()) {
            core::misuse("media::QueuePlayer: insert after an item that is not in the queue");
            return;
        }
        ++position;
    }
    claim(item);
    const bool wasEmpty = items_.empty();
    items_.insert(position, std::move(item));
    if (wasEmpty) currentChanged(nullptr);
}

void Player::removeItem(const PlayerItemPtr& item) {
    auto it = std::find(items_.begin(), items_.end(), item);
    if (it == items_.end()) return;
    // Has to be worked out before the erase, which invalidates the iterator.
    const bool wasCurrent = it == items_.begin();
    items_.erase(it);
    release(item);
    if (wasCurrent) currentChanged(item);
}

void Player::removeAll() {
    if (items_.empty()) return;
    PlayerItemPtr previous = items_.front();
    // The queue is emptied before the items are released, and `removed` keeps them alive
    // meanwhile. The explicit clear() is needed because a moved-from vector has no guaranteed
    // content.
    auto removed = std::move(items_);
    items_.clear();
    for (const auto& item : removed) release(item);
    currentChanged(previous);
}

void Player::advance() {
    if (items_.empty()) return;
    // This copy keeps the item alive after the erase, which may drop the queue's reference to it.
    PlayerItemPtr previous = items_.front();
    items_.erase(items_.begin());
    release(previous);
    currentChanged(previous);
}

// The common last step of every queue change, called once items_ has its new content; it does
// nothing if the front is still the same item. current_ is set before the observable so that
// observers calling currentItem() already see the new item. lastNanos_ restarts from the new
// item's own time, or the next clock event would measure crossings from the previous item's
// position.
void Player::currentChanged(const PlayerItemPtr& previous) {
    PlayerItemPtr current = items_.empty() ? nullptr : items_.front();
    if (current == previous) return;
    nextEvent_.cancel();
    lastNanos_ = current ? current->timeNanos(clockNow()) : 0;
    current_ = current;
    currentItem_.set(current);
    // An observer may have changed the queue again; that change did the rest.
    if ((items_.empty() ? nullptr : items_.front()) != current) return;
    if (current) {
        // The status is read again after loading starts. An item that failed before it became
        // current is dropped from here, as itemFailed() ignores items that are not current.
        if (current->status() == PlayerItemStatus::Unknown) current->startLoading();
        if (current->status() == PlayerItemStatus::Failed) removeFailed(current);
    }
    retime();
    postTimeToObservers();
}

// MARK: - Queue player

std::shared_ptr<QueuePlayer> QueuePlayer::make() {
    return std::shared_ptr<QueuePlayer>(new QueuePlayer());
}

std::shared_ptr<QueuePlayer> QueuePlayer::make(std::vector<PlayerItemPtr> items) {
    auto player = make();
    // The first item becomes current during this loop, before the others are queued. Null entries
    // are skipped by insertItem.
    for (auto& item : items) player->insert(std::move(item));
    return player;
}

void QueuePlayer::insert(PlayerItemPtr item, const PlayerItemPtr& after) {
    insertItem(std::move(item), after);
}
void QueuePlayer::remove(const PlayerItemPtr& item) {
    removeItem(item);
}
void QueuePlayer::removeAllItems() {
    removeAll();
}
void QueuePlayer::advanceToNextItem() {
    advance();
}

// MARK: - Rate and time

double Player::effectiveRate() const {
    // The rate time really advances at, as opposed to the requested rate_. While the item is
    // loading or stalled this is 0 and rate_ is kept, so playback resumes by itself once retime()
    // runs again.
    const auto& item = current_;
    if (!item || item->status() != PlayerItemStatus::ReadyToPlay || !item->isPlaybackLikelyToKeepUp()) return 0;
    return rate_.get();
}

void Player::setRate(float rate) {
    dispatch::assertMainThread("media::Player::setRate");
    // Setting the same rate must not restart the time line or post extra time callbacks.
    if (rate == rate_.get()) return;
    rate_.set(rate);
    retime();
    postTimeToObservers();
}

Time Player::currentTime() const {
    auto item = currentItem();
    return item ? item->currentTime() : Time::zero();
}

// Needed whenever the effective rate may have changed. lastNanos_ moves along with the rebased
// time line, so the next clock event measures from this moment. For an item that isn't ready,
// schedule() merely cancels the planned event.
void Player::retime() {
    auto item = currentItem();
    const auto now = clockNow();
    if (item && item->status() == PlayerItemStatus::ReadyToPlay) {
        item->rebase(now, effectiveRate());
        lastNanos_ = item->timeNanos(now);
    }
    schedule(now);
}

void Player::schedule() {
    schedule(clockNow());
}

// Plans a single event for the earliest of the next observer boundaries, the end, the proposal
// transition and, for live items, the moment the window start reaches the playhead. Any earlier
// plan is replaced, so it can be called freely after a change.
void Player::schedule(std::int64_t now) {
    nextEvent_.cancel();
    const auto& item = current_;
    if (!item || item->status() != PlayerItemStatus::ReadyToPlay) return;
    const std::int64_t t = item->timeNanos(now);
    double rate = item->rate_;
    // A live playhead held at the edge moves with the clock, whatever the rate.
    if (item->live_ && rate > 1 && item->rawTimeNanos(now) >= item->rangeNanos(now).second) rate = 1;
    std::int64_t best = std::numeric_limits<std::int64_t>::max();
    if (rate > 0) {
        for (const auto& [id, observer] : timeObservers_) {
            // The next boundary strictly after `t`. With a 1 s interval and t = 2.3 s it is 3 s,
            // which at rate 2 is 0.35 s away; at exactly 3 s it is 4 s, so a boundary just
            // reported is not planned again.
            const std::int64_t boundary = (floorDiv(t, observer->intervalNanos) + 1) * observer->intervalNanos;
            best = std::min(best, clockDelay(boundary - t, rate));
        }
        if (!item->live_) best = std::min(best, clockDelay(item->durationNanos_ - t, rate));
        if (const auto& proposal = item->nextContentProposal(); proposal && !proposalObservers_.empty()) {
            const std::int64_t transition = proposal->transitionTime().nanoseconds();
            // A transition already reached needs no event, since checkProposal() wants a move from
            // before it.
            if (t < transition) best = std::min(best, clockDelay(transition - t, rate));
        }
    }
    if (item->live_) {
        // The window start catches up with a playhead that moves slower than the clock.
        const std::int64_t start = item->rangeNanos(now).first;
        // Once the playhead is clear of the window start, a later catch-up counts as a new time
        // jump.
        if (t > start) item->pinnedToStart_ = false;
        // The start advances with the clock and the playhead at `rate`, so the gap closes at 1 -
        // rate: 3 s takes 6 s at rate 0.5 and 3 s when paused. This stands outside the `rate > 0`
        // block because a paused playhead is caught too.
        if (t > start && rate < 1) best = std::min(best, clockDelay(t - start, 1 - rate));
    }
    if (best == std::numeric_limits<std::int64_t>::max()) return;
    std::weak_ptr<Player> weak = weak_from_this();
    // The extra half nanosecond leans the wait towards late, against rounding in the conversion to
    // seconds. The weak pointer keeps a planned event from prolonging the player's life.
    nextEvent_ = dispatch::Queue::main().asyncAfterCancellable((static_cast<double>(best) + 0.5) / 1e9, [weak] {
        if (auto self = weak.lock()) self->onClockEvent();
    });
}

void Player::onClockEvent() {
    auto item = currentItem();
    if (!item || item->status() != PlayerItemStatus::ReadyToPlay) return;
    const auto now = clockNow();
    const std::int64_t from = lastNanos_;
    // pinnedToStart_ limits this to one report per catch-up; while the playhead stays at the
    // moving start, later events take the normal path below.
    if (item->live_ && item->rate_ < 1 && !item->pinnedToStart_ &&
        item->rawTimeNanos(now) <= item->rangeNanos(now).first) {
        // The window start caught up with the playhead: it drops to the start, a time jump.
        item->pinnedToStart_ = true;
        item->rebase(now, item->rate_);
        lastNanos_ = item->timeNanos(now);
        const Time time = Time::nanoseconds(lastNanos_);
        // Callbacks may add or remove observers, which would upset iteration over the map. The
        // copies keep each observer alive, and `removed` skips one that an earlier callback
        // unregistered.
        std::vector<std::shared_ptr<TimeObserver>> all;
        for (const auto& [id, observer] : timeObservers_) all.push_back(observer);
        for (const auto& observer : all) {
            if (!observer->removed) observer->callback(time);
        }
        if (current_ == item) schedule(now);
        return;
    }
    const std::int64_t t = item->timeNanos(now);
    if (item->rate_ > 0) {
        fireCrossings(from, t);
        // A callback that changed the current item has already caused new planning through
        // currentChanged(), so the values held here are stale.
        if (current_ != item) return;
        if (!proposalObservers_.empty()) checkProposal(from, t, false);
        if (current_ != item) return;
    }
    // The time is read again because a callback may have sought or paused. A seek back made at the
    // last moment therefore prevents the end handling below.
    lastNanos_ = item->timeNanos(now);
    if (!item->live_ && item->rate_ > 0 && lastNanos_ >= item->durationNanos_) return playedToEnd(item);
    schedule(now);
}

// Calls an observer at most once per move, with the time reached and not the boundary: going from
// 0.9 s to 3.2 s with a 1 s interval gives one call with 3.2 s. A move backwards or no move gives
// none.
void Player::fireCrossings(std::int64_t from, std::int64_t to) {
    if (to <= from || timeObservers_.empty()) return;
    const Time time = Time::nanoseconds(to);
    if (timeObservers_.size() == 1) {
        // The common case, without a snapshot: the callback may remove its own observer, so hold it.
        auto observer = timeObservers_.begin()->second;
        if (floorDiv(to, observer->intervalNanos) > floorDiv(from, observer->intervalNanos)) observer->callback(time);
        return;
    }
    std::vector<std::shared_ptr<TimeObserver>> due;
    for (const auto& [id, observer] : timeObservers_) {
        if (floorDiv(to, observer->intervalNanos) > floorDiv(from, observer->intervalNanos)) due.push_back(observer);
    }
    for (const auto& observer : due) {
        if (!observer->removed) observer->callback(time);
    }
}

void Player::checkProposal(std::int64_t from, std::int64_t to, bool deferred) {
    auto item = currentItem();
    if (!item || proposalObservers_.empty()) return;
    auto proposal = item->nextContentProposal();
    if (!proposal || !proposal->transitionTime().isValid()) return;
    const std::int64_t transition = proposal->transitionTime().nanoseconds();
    // The transition must lie after `from` and not after `to`. For one at 90 s, 89 to 90 counts
    // and 90 to 91 does not, so consecutive moves don't offer it twice; seeking back before it
    // makes it due again.
    if (!(from < transition && to >= transition)) return;
    std::vector<std::uint64_t> ids;
    for (const auto& [id, callback] : proposalObservers_) ids.push_back(id);
    // Used for seeks: the callbacks run in a later turn, and by then the item may have been
    // replaced or an observer removed, so both are checked again.
    if (deferred) {
        std::weak_ptr<Player> weak = weak_from_this();
        std::weak_ptr<PlayerItem> weakItem = item;
        dispatch::Queue::main().async([weak, weakItem, proposal, ids] {
            auto self = weak.lock();
            auto item = weakItem.lock();
            if (!self || !item || self->currentItem() != item) return;
            for (auto id : ids) {
                auto it = self->proposalObservers_.find(id);
                if (it == self->proposalObservers_.end()) continue;
                auto callback = it->second;
                callback(item, proposal);
            }
        });
        return;
    }
    for (auto id : ids) {
        auto it = proposalObservers_.find(id);
        if (it == proposalObservers_.end()) continue;
        // Called through a copy, because the callback may remove its own observer and destroy the
        // stored function while it runs.
        auto callback = it->second;
        callback(item, proposal);
    }
}

// The time is fixed now but delivered in a later turn. Each observer is looked up by id at that
// point, so one removed in between is not called.
void Player::postTimeToObservers() {
    if (timeObservers_.empty()) return;
    const Time time = currentTime();
    std::weak_ptr<Player> weak = weak_from_this();
    for (const auto& [id, observer] : timeObservers_) {
        dispatch::Queue::main().async([weak, id = id, time] {
            auto self = weak.lock();
            if (!self) return;
            auto it = self->timeObservers_.find(id);
            if (it == self->timeObservers_.end()) return;
            auto observer = it->second;
            observer->callback(time);
        });
    }
}

// MARK: - End and failure

void Player::playedToEnd(const PlayerItemPtr& item) {
    // Posted before the item is taken out, so that observers still find it current and can seek,
    // queue another item or move on themselves.
    foundation::NotificationCenter::defaultCenter()->post(std::string(kPlayerItemDidPlayToEndTimeNotification),
                                                          std::any(item), {}, item.get());
    if (items_.empty() || items_.front() != item) return;  // an observer already moved on
    items_.erase(items_.begin());
    release(item);
    currentChanged(item);
    // Checked after currentChanged(), whose observers may have queued another item; in that case
    // the rate is kept and playback goes on.
    if (items_.empty()) setRate(0);
}

// Removal waits a turn so that status observers can first append a replacement. The front is
// compared again then, which also makes a second request for the same removal harmless. The rate
// is not touched.
void Player::removeFailed(const PlayerItemPtr& item) {
    std::weak_ptr<Player> weak = weak_from_this();
    std::weak_ptr<PlayerItem> weakItem = item;
    dispatch::Queue::main().async([weak, weakItem] {
        auto self = weak.lock();
        auto item = weakItem.lock();
        if (!self || !item || self->items_.empty() || self->items_.front() != item) return;
        self->items_.erase(self->items_.begin());
        self->release(item);
        self->currentChanged(item);
    });
}

void Player::itemFailed(const PlayerItemPtr& item) {
    if (currentItem() == item) removeFailed(item);
}

void Player::itemBecameReady(const PlayerItemPtr& item) {
    if (currentItem() != item) return;
    retime();
    // The seek is applied after retime() because its target can be clamped to the item's range
    // only now. It is taken out of the item first, so it cannot be applied twice.
    if (item->seekBeforeReady_) {
        auto pending = std::move(*item->seekBeforeReady_);
        item->seekBeforeReady_.reset();
        applySeek(item, pending.to, std::move(pending.completion));
    }
}

void Player::itemKeepUpChanged(const PlayerItemPtr& item) {
    if (currentItem() == item) retime();
}

// MARK: - Seeks

void Player::seek(Time to, std::function<void(bool)> completion) {
    dispatch::assertMainThread("media::Player::seek");
    auto item = currentItem();
    if (!item) {
        // With no current item there is nothing to move: seek observers are not told, and the
        // completion still arrives in a later turn, as for other seeks.
        if (completion) dispatch::Queue::main().async([completion = std::move(completion)] { completion(false); });
        return;
    }
    seekItem(item, to, std::move(completion));
}

void Player::notifySeek(SeekPhase phase) {
    if (seekObservers_.empty()) return;
    const Time time = currentTime();
    std::vector<std::uint64_t> ids;
    for (const auto& [id, callback] : seekObservers_) ids.push_back(id);
    for (auto id : ids) {
        auto it = seekObservers_.find(id);
        if (it == seekObservers_.end()) continue;
        auto callback = it->second;
        callback(phase, time);
    }
}

void Player::seekItem(const PlayerItemPtr& item, Time to, std::function<void(bool)> userCompletion) {
    notifySeek(SeekPhase::Began);
    std::weak_ptr<Player> weak = weak_from_this();
    // The wrapper is set even without a user completion, so seek observers get Ended for
    // superseded and cancelled seeks too, provided the player still exists. They hear it before
    // the user's completion runs.
    std::function<void(bool)> completion = [weak, userCompletion = std::move(userCompletion)](bool finished) {
        if (auto self = weak.lock()) self->notifySeek(SeekPhase::Ended);
        if (userCompletion) userCompletion(finished);
    };
    switch (item->status()) {
        case PlayerItemStatus::Failed:
            if (completion) dispatch::Queue::main().async([completion = std::move(completion)] { completion(false); });
            return;
        case PlayerItemStatus::Unknown:
            // Before readiness just the newest target is kept; the one it replaces completes with
            // false.
            if (item->seekBeforeReady_ && item->seekBeforeReady_->completion) {
                dispatch::Queue::main().async(
                    [older = std::move(item->seekBeforeReady_->completion)] { older(false); });
            }
            item->seekBeforeReady_ = PlayerItem::PendingSeek{to, std::move(completion)};
            return;
        case PlayerItemStatus::ReadyToPlay:
            applySeek(item, to, std::move(completion));
            return;
    }
}

// Moves a ready item's time at once and reports completion in a later turn. It also accepts an
// item that is not current, for which the observer and scheduling steps at the end are skipped.
void Player::applySeek(const PlayerItemPtr& item, Time to, std::function<void(bool)> completion) {
    const auto now = clockNow();
    const std::int64_t from = item->timeNanos(now);
    if (item->seekCompletion_) {
        dispatch::Queue::main().async([older = std::move(item->seekCompletion_)] { older(false); });
        item->seekCompletion_ = nullptr;
    }
    const auto [start, end] = item->rangeNanos(now);
    // With a range of 0 to 60 s, a seek to 75 s lands on 60 s. An invalid or indefinite time
    // leaves the playhead where it is, and the seek still completes.
    const std::int64_t target = to.isValid() && !to.isIndefinite() ? std::clamp(to.nanoseconds(), start, end) : from;
    item->baseNanos_ = target;
    item->anchorNanos_ = now;
    const bool finished = StreamScripts::shared().takeSeekOutcome(item->source_);
    // Tells the queued blocks of successive seeks apart. If seeks 1 and 2 come in the same turn,
    // seek 1 has been completed with false above, and its block finds generation 2 and returns;
    // without the check it would complete seek 2 with the wrong outcome.
    const std::uint64_t generation = ++item->seekGeneration_;
    item->seekCompletion_ = std::move(completion);
    std::weak_ptr<PlayerItem> weakItem = item;
    dispatch::Queue::main().async([weakItem, generation, finished] {
        auto item = weakItem.lock();
        if (!item || item->seekGeneration_ != generation || !item->seekCompletion_) return;
        // Taken out of the item before the call, so a seek made inside the completion doesn't
        // treat it as an older pending one.
        auto done = std::move(item->seekCompletion_);
        item->seekCompletion_ = nullptr;
        done(finished);
    });
    item->publishSeekable();
    if (currentItem() != item) return;
    // Crossings are counted from the target onwards. The jump itself is reported once to every
    // periodic observer, whatever boundaries it skipped.
    lastNanos_ = target;
    postTimeToObservers();
    checkProposal(from, target, true);
    schedule();
}

// MARK: - Observers

TimeObserverToken Player::addPeriodicTimeObserver(Time interval, std::function<void(Time)> callback) {
    dispatch::assertMainThread("media::Player::addPeriodicTimeObserver");
    const std::int64_t nanos = interval.nanoseconds();
    // Boundaries are found by dividing by the interval, so zero must be kept out. A rejected call
    // returns an inactive token.
    if (!interval.isValid() || interval.isIndefinite() || nanos <= 0 || !callback) {
        core::misuse("media::Player::addPeriodicTimeObserver: the interval must be a positive time");
        return {};
    }
    const auto id = nextObserverId_++;
    timeObservers_.emplace(id, std::make_shared<TimeObserver>(TimeObserver{nanos, std::move(callback), false}));
    // The event already planned may lie beyond the new observer's first boundary. Registering does
    // not call the observer by itself.
    schedule();
    return TimeObserverToken(weak_from_this(), id);
}

TimeObserverToken Player::addContentProposalObserver(
    std::function<void(const PlayerItemPtr&, const ContentProposalPtr&)> callback) {
    const auto id = nextObserverId_++;
    proposalObservers_.emplace(id, std::move(callback));
    // schedule() takes a transition into account only while there are proposal observers, so the
    // first one needs a new plan.
    schedule();
    return TimeObserverToken(weak_from_this(), id);
}

TimeObserverToken Player::addSeekObserver(std::function<void(SeekPhase, Time)> callback) {
    // The three kinds of observer share one counter, so an id belongs to a single map and
    // removeObserver() can simply try them all.
    const auto id = nextObserverId_++;
    seekObservers_.emplace(id, std::move(callback));
    return TimeObserverToken(weak_from_this(), id);
}

void Player::removeTimeObserver(TimeObserverToken& token) {
    token.remove();
}

void Player::removeObserver(std::uint64_t id) {
    if (auto it = timeObservers_.find(id); it != timeObservers_.end()) {
        // Reaches snapshots already taken by a running loop, which erasing from the map cannot.
        // The planned event is left alone: if nothing is due when it fires, it just plans the next
        // one.
        it->second->removed = true;
        timeObservers_.erase(it);
    }
    proposalObservers_.erase(id);
    seekObservers_.erase(id);
}

}  // namespace media
