/*
 * Three observers stand between an upstream and `down_` and turn values and completions into work
 * for a scheduler instead of passing them straight on. The queued work holds its state by shared
 * pointer, so the state lives on after it has dropped the upstream link on completion. A cancel
 * sets `cancelled_` before it drops the link, and the work checks that flag before it delivers.
 * Delay and debounce also keep handles of timed work under a mutex, which they release before
 * calling downstream or the scheduler.
 */
#pragma once
// State of the operators that deliver on a scheduler: receiveOn, delay and debounce. Everything they send
// downstream goes through the scheduler, and a cancelled subscription drops what is still queued.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <utility>

#include "dispatch/Queue.h"
#include "rx/Scheduler.h"
#include "rx/detail/Observer.h"

namespace rx::detail {

template <class T, class E>
class ReceiveOnState final : public Observer<T, E>, public std::enable_shared_from_this<ReceiveOnState<T, E>> {
public:
    ReceiveOnState(ObserverPtr<T, E> down, Scheduler scheduler)
        : down_(std::move(down)), scheduler_(std::move(scheduler)) {}

    UpstreamLink link;

    void receive(const T& value) override {
        scheduler_.schedule([self = this->shared_from_this(), value] {
            if (!self->cancelled_) self->down_->receive(value);
        });
    }

    void complete(const Completion<E>& completion) override {
        scheduler_.schedule([self = this->shared_from_this(), completion] {
            if (!self->cancelled_) self->down_->complete(completion);
        });
        // Drops the upstream only: `cancelled_` stays false, so values and the completion already
        // queued still arrive.
        link.cancel();
    }

    void cancel() {
        cancelled_ = true;
        link.cancel();
    }

private:
    ObserverPtr<T, E> down_;
    Scheduler scheduler_;
    // Atomic because the work reads it on the scheduler while `cancel` may set it from another
    // thread, with no mutex here.
    std::atomic<bool> cancelled_{false};
};

template <class T, class E>
class DelayState final : public Observer<T, E>, public std::enable_shared_from_this<DelayState<T, E>> {
public:
    DelayState(ObserverPtr<T, E> down, double seconds, Scheduler scheduler)
        : down_(std::move(down)), seconds_(seconds), scheduler_(std::move(scheduler)) {}

    UpstreamLink link;

    void receive(const T& value) override {
        later([value](Observer<T, E>& down) { down.receive(value); });
    }

    void complete(const Completion<E>& completion) override {
        later([completion](Observer<T, E>& down) { down.complete(completion); });
        link.cancel();
    }

    void cancel() {
        std::map<std::uint64_t, dispatch::ScheduledWork> pending;
        {
            std::lock_guard lock(mutex_);
            // Set in the same locked step as the swap, so a `later` that has scheduled but not yet
            // stored its handle sees the flag and lets the work go.
            cancelled_ = true;
            pending.swap(pending_);
        }
        link.cancel();
        // `pending` releases its handles here: work that has not started is dropped.
    }

private:
    // The work may run before or after its handle is stored. Usually id 1 is put in `pending_`
    // first and the work takes it out again. If the work wins, it notes 1 in `ranEarly_`; the
    // erase at the end then returns 1 and the handle is not stored, so no entry stays behind for
    // finished work.
    template <class Deliver>
    void later(Deliver deliver) {
        std::uint64_t id = 0;
        {
            std::lock_guard lock(mutex_);
            if (cancelled_) return;
            id = ++lastId_;
        }
        auto work = scheduler_.scheduleAfter(seconds_, [self = this->shared_from_this(), id, deliver] {
            dispatch::ScheduledWork own;  // released when this work ends
            {
                std::lock_guard lock(self->mutex_);
                if (self->cancelled_) return;
                auto it = self->pending_.find(id);
                if (it != self->pending_.end()) {
                    // Moved out rather than erased in place, so the handle lives until `deliver`
                    // has returned.
                    own = std::move(it->second);
                    self->pending_.erase(it);
                } else {
                    self->ranEarly_.insert(id);  // ran before its handle was stored
                }
            }
            // Called without the lock, so the downstream may cancel this subscription from inside
            // the call without deadlock.
            deliver(*self->down_);
        });
        std::lock_guard lock(mutex_);
        if (cancelled_ || ranEarly_.erase(id) > 0) return;  // `work` is released after the lock
        pending_.emplace(id, std::move(work));
    }

    ObserverPtr<T, E> down_;
    const double seconds_;
    Scheduler scheduler_;
    std::mutex mutex_;
    bool cancelled_ = false;
    std::uint64_t lastId_ = 0;
    std::map<std::uint64_t, dispatch::ScheduledWork> pending_;
    std::set<std::uint64_t> ranEarly_;
};

template <class T, class E>
class DebounceState final : public Observer<T, E>, public std::enable_shared_from_this<DebounceState<T, E>> {
public:
    DebounceState(ObserverPtr<T, E> down, double seconds, Scheduler scheduler)
        : down_(std::move(down)), seconds_(seconds), scheduler_(std::move(scheduler)) {}

    UpstreamLink link;

    // Each value replaces the waiting one and restarts the wait. With 0.5 seconds, values at 0.0
    // and 0.3 make generations 1 and 2; the first timer is cancelled and only the second value
    // goes out, at about 0.8.
    void receive(const T& value) override {
        std::uint64_t generation = 0;
        dispatch::ScheduledWork previous;
        {
            std::lock_guard lock(mutex_);
            if (cancelled_ || upstreamDone_) return;
            pending_ = value;
            generation = ++generation_;
            previous = std::move(work_);
        }
        previous.cancel();
        auto work = scheduler_.scheduleAfter(seconds_,
                                             [self = this->shared_from_this(), generation] { self->fire(generation); });
        std::lock_guard lock(mutex_);
        // Another value may have arrived while the lock was free; storing this older handle would
        // then overwrite the newer one.
        if (!cancelled_ && generation_ == generation) work_ = std::move(work);
    }

    /// Finished: the value still waiting goes out at once, then the completion. Failure drops it.
    void complete(const Completion<E>& completion) override {
        dispatch::ScheduledWork previous;
        {
            std::lock_guard lock(mutex_);
            if (cancelled_ || upstreamDone_) return;
            // From here on `fire` returns early, which leaves the waiting value to the work
            // scheduled below, so it cannot go out twice.
            upstreamDone_ = true;
            previous = std::move(work_);
            if (completion.isFailure()) pending_.reset();
        }
        previous.cancel();
        scheduler_.schedule([self = this->shared_from_this(), completion] {
            std::optional<T> last;
            {
                std::lock_guard lock(self->mutex_);
                if (self->cancelled_) return;
                last.swap(self->pending_);
            }
            if (last) self->down_->receive(*last);
            self->down_->complete(completion);
        });
        link.cancel();
    }

    void cancel() {
        dispatch::ScheduledWork work;
        {
            std::lock_guard lock(mutex_);
            cancelled_ = true;
            work = std::move(work_);
            pending_.reset();
        }
        work.cancel();
        link.cancel();
    }

private:
    void fire(std::uint64_t generation) {
        std::optional<T> value;
        {
            std::lock_guard lock(mutex_);
            // Catches a timer that had already started when it was cancelled: its generation is
            // behind, so the newer value keeps its full wait.
            if (cancelled_ || upstreamDone_ || generation != generation_) return;
            value.swap(pending_);
        }
        if (value) down_->receive(*value);
    }

    ObserverPtr<T, E> down_;
    const double seconds_;
    Scheduler scheduler_;
    std::mutex mutex_;
    bool cancelled_ = false;
    bool upstreamDone_ = false;
    std::uint64_t generation_ = 0;
    std::optional<T> pending_;
    dispatch::ScheduledWork work_;
};

}  // namespace rx::detail
