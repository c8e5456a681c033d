/*
 * Tracks the single current load in `state_`, guarded by `mutex_`. `begin` records and queues a
 * load, `start` marks it as running and `finish` clears it, while `cancel` can clear it only
 * before `start`. Each load carries its own generation number, so a late call from a dropped load
 * changes nothing.
 */
#include "rest-kit/Core/Loader.h"

#include "dispatch/Queue.h"

namespace restkit {

LoaderCore::LoaderCore(std::shared_ptr<Serviceable> service, std::optional<dispatch::Queue> queue)
    : dispatchque_(queue ? std::move(*queue) : dispatch::SerialQueue::make("tv.orvio.JEXRestKit.Loader")),
      service_(std::move(service)) {}

bool LoaderCore::isBusy() const {
    std::lock_guard lock(mutex_);
    return state_.has_value();
}

void LoaderCore::cancel() {
    std::optional<dispatch::WorkItem> dropped;
    {
        std::lock_guard lock(mutex_);
        if (!state_ || state_->started) return;
        state_->item.cancel();
        dropped.emplace(std::move(state_->item));
        state_.reset();
    }
    // The item (and the resource its closure holds) is released outside the lock.
}

bool LoaderCore::begin(const std::function<dispatch::WorkItem(Generation)>& makeItem) {
    std::optional<dispatch::WorkItem> item;
    {
        std::lock_guard lock(mutex_);
        if (state_) return false;
        const Generation generation = nextGeneration_++;
        item.emplace(makeItem(generation));
        state_.emplace(Loading{generation, *item, false});
    }
    // Submitted after the lock is released: an item that ran at once would call `start`, which
    // takes the same non-recursive mutex.
    dispatchque_.async(*item);
    return true;
}

bool LoaderCore::start(Generation generation) {
    std::lock_guard lock(mutex_);
    // If load 1 was cancelled and load 2 accepted, `start(1)` finds generation 2 and returns
    // false.
    if (!state_ || state_->generation != generation) return false;
    state_->started = true;
    return true;
}

void LoaderCore::finish(Generation generation) {
    // Receives the state so that the work item and its captures are destroyed after the lock is
    // released.
    std::optional<Loading> dropped;
    {
        std::lock_guard lock(mutex_);
        if (!state_ || state_->generation != generation) return;
        dropped = std::move(state_);
        state_.reset();
    }
}

}  // namespace restkit
