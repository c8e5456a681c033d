/*
 * Every queue kind is a QueueImpl behind a copyable Queue handle, and they differ in where enqueue
 * sends the work: the main run loop, the shared pool directly, the pool through a strand, or a
 * list that a caller empties by hand. Delayed work of every kind is timed by the main loop, which
 * at the deadline runs it or passes it on to the target queue. Items taken from the pool or a
 * manual list run inside a CurrentQueueScope, which is how isCurrent and the deadlock check in
 * sync recognise their own queue.
 */
#include "dispatch/Queue.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "core/Misuse.h"
#include "dispatch/Clock.h"
#include "dispatch/RunLoop.h"
#include "dispatch/WorkItem.h"
#include "dispatch/detail/Pool.h"
#include "dispatch/detail/RunLoopImpl.h"

namespace dispatch {

namespace {

// The queues whose items this thread is running, innermost last.
thread_local std::vector<const detail::QueueImpl*> tlCurrentQueues;

// Marks a queue as current for the length of a block, also when the item leaves by an exception.
// Copying is deleted because a second destructor would pop an entry that belongs to an outer
// scope.
class CurrentQueueScope {
public:
    explicit CurrentQueueScope(const detail::QueueImpl* queue) { tlCurrentQueues.push_back(queue); }
    ~CurrentQueueScope() { tlCurrentQueues.pop_back(); }
    CurrentQueueScope(const CurrentQueueScope&) = delete;
    CurrentQueueScope& operator=(const CurrentQueueScope&) = delete;
};

// Searches the whole stack, not just the top: if an item of a serial queue calls runNext on a
// manual queue, both queues count as current inside the manual item.
bool runningOn(const detail::QueueImpl* queue) {
    return std::find(tlCurrentQueues.begin(), tlCurrentQueues.end(), queue) != tlCurrentQueues.end();
}

// Needs no CurrentQueueScope, because being current is decided by the thread alone. It is
// therefore true on the main thread even outside any item.
class MainQueueImpl final : public detail::QueueImpl {
public:
    void enqueue(std::function<void()> fn) override { detail::mainLoop().impl().post(std::move(fn)); }
    const std::string& label() const override { return label_; }
    bool isMain() const override { return true; }
    bool isCurrent() const override { return isMainThread(); }

private:
    std::string label_ = "main";
};

class GlobalQueueImpl final : public detail::QueueImpl {
public:
    void enqueue(std::function<void()> fn) override {
        // Captures a bare `this`, which holds because the one instance belongs to the Queue that
        // Queue::global() allocates and does not delete.
        detail::Pool::shared().submit(label_, [this, fn = std::move(fn)] {
            CurrentQueueScope scope(this);
            fn();
        });
    }
    const std::string& label() const override { return label_; }
    bool isCurrent() const override { return runningOn(this); }

private:
    std::string label_ = "global";
};

// A strand: at most one pool task drains the queue at a time, so items run one by one, in order.
class SerialQueueImpl final : public detail::QueueImpl, public std::enable_shared_from_this<SerialQueueImpl> {
public:
    explicit SerialQueueImpl(std::string label) : label_(std::move(label)) {}

    void enqueue(std::function<void()> fn) override {
        bool start = false;
        {
            std::lock_guard lock(mutex_);
            items_.push_back(std::move(fn));
            // Only the call that turns draining_ from false to true submits a task. Later calls
            // just append, since the task under way will reach their items.
            start = !draining_;
            draining_ = true;
        }
        if (start) submitDrain();
    }
    const std::string& label() const override { return label_; }
    bool isCurrent() const override { return runningOn(this); }

private:
    // Items per pool task before the strand yields its thread to other queues.
    static constexpr int kBatch = 32;

    void submitDrain() {
        // The task shares ownership, so items still queued run even after the last Queue handle
        // has gone. This requires the object to be held by a shared_ptr, as SerialQueue::make
        // does.
        detail::Pool::shared().submit(label_, [self = shared_from_this()] { self->drain(); });
    }

    void drain() {
        CurrentQueueScope scope(this);
        for (int n = 0; n < kBatch; ++n) {
            std::function<void()> fn;
            {
                std::lock_guard lock(mutex_);
                // The empty check and the clearing of draining_ share one lock. If they were
                // split, an enqueue in between would see draining_ still true, submit nothing and
                // leave its item stranded.
                if (items_.empty()) {
                    draining_ = false;
                    return;
                }
                fn = std::move(items_.front());
                items_.pop_front();
            }
            // Runs without the lock, so an item may enqueue onto its own queue. The function is
            // also destroyed before the next item is taken, which releases its captures on this
            // queue.
            fn();
        }
        {
            std::lock_guard lock(mutex_);
            if (items_.empty()) {
                draining_ = false;
                return;
            }
        }
        // draining_ stays true across the hand-over, so a concurrent enqueue cannot start a second
        // drain. With 70 items waiting, three tasks run 32, 32 and 6.
        submitDrain();
    }

    std::string label_;
    std::mutex mutex_;
    std::deque<std::function<void()>> items_;
    bool draining_ = false;
};

// Hands nothing to the pool or the run loop: items stay in the list until runNext takes one, and
// they run on the thread that calls it.
class ManualQueueImpl final : public detail::QueueImpl {
public:
    explicit ManualQueueImpl(std::string label) : label_(std::move(label)) {}

    void enqueue(std::function<void()> fn) override {
        std::lock_guard lock(mutex_);
        items_.push_back(std::move(fn));
    }
    const std::string& label() const override { return label_; }
    bool isCurrent() const override { return runningOn(this); }

    bool runNext() {
        std::function<void()> fn;
        {
            std::lock_guard lock(mutex_);
            if (items_.empty()) return false;
            fn = std::move(items_.front());
            items_.pop_front();
        }
        CurrentQueueScope scope(this);
        fn();
        return true;
    }

    std::size_t pendingCount() const {
        std::lock_guard lock(mutex_);
        return items_.size();
    }

private:
    std::string label_;
    mutable std::mutex mutex_;
    std::deque<std::function<void()>> items_;
};

}  // namespace

// --- Queue ---

Queue Queue::main() {
    // Allocated once and not deleted, so the handle can still be copied by destructors that run
    // during static destruction.
    static const Queue* queue = new Queue(std::make_shared<MainQueueImpl>());
    return *queue;
}

Queue Queue::global() {
    static const Queue* queue = new Queue(std::make_shared<GlobalQueueImpl>());
    return *queue;
}

void Queue::async(std::function<void()> fn) const {
    impl_->enqueue(std::move(fn));
}

void Queue::async(const WorkItem& item) const {
    impl_->enqueue([item] { item.perform(); });
}

void Queue::asyncAfter(double seconds, std::function<void()> fn) const {
    auto& loop = detail::mainLoop().impl();
    const std::int64_t deadline = detail::deadlineAfter(seconds);
    if (isMain()) {
        loop.schedule(deadline, std::move(fn));
    } else {
        // The main loop acts only as the timer here: at the deadline it enqueues onto the target,
        // so the item still waits behind whatever that queue already holds.
        loop.schedule(deadline, [impl = impl_, fn = std::move(fn)]() mutable { impl->enqueue(std::move(fn)); });
    }
}

void Queue::asyncAfter(double seconds, const WorkItem& item) const {
    auto& loop = detail::mainLoop().impl();
    const std::int64_t deadline = detail::deadlineAfter(seconds);
    // Lets the loop discard a cancelled entry before its deadline instead of keeping it and its
    // captures until then.
    auto cancelled = [item] { return item.isCancelled(); };
    if (isMain()) {
        loop.schedule(
            deadline, [item] { item.perform(); }, cancelled);
    } else {
        loop.schedule(
            deadline, [impl = impl_, item] { impl->enqueue([item] { item.perform(); }); }, cancelled);
    }
}

ScheduledWork Queue::asyncAfterCancellable(double seconds, std::function<void()> fn) const {
    auto item = std::make_shared<WorkItem>(std::move(fn));
    // The schedule gets a copy of the item while the handle keeps the original, so cancelling
    // relies on copies of a WorkItem sharing their state.
    asyncAfter(seconds, *item);
    return ScheduledWork(std::move(item));
}

void Queue::sync(const std::function<void()>& fn) const {
    if (isMain() ? isMainThread() : isCurrent()) {
        core::misuse("Queue::sync onto '" + label() + "' from its own thread would deadlock");
        fn();  // release builds go on: run it here rather than hang
        return;
    }
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
    impl_->enqueue([&] {
        fn();
        std::lock_guard lock(mutex);
        done = true;
        // Notifies while the lock is held: the waiter cannot return and destroy the mutex and
        // condition variable, which live on its stack, until this block lets go.
        cv.notify_all();
    });
    detail::BlockingScope blocking;
    std::unique_lock lock(mutex);
    cv.wait(lock, [&] { return done; });
}

// --- SerialQueue, ManualQueue ---

Queue SerialQueue::make(std::string label) {
    return Queue(std::make_shared<SerialQueueImpl>(std::move(label)));
}

ManualQueue::ManualQueue(std::string label) : queue_(std::make_shared<ManualQueueImpl>(std::move(label))) {}

bool ManualQueue::runNext() {
    // The cast holds because the constructor fills queue_ with a ManualQueueImpl and gives out
    // copies of the handle only.
    return static_cast<ManualQueueImpl&>(*queue_.impl()).runNext();
}

std::size_t ManualQueue::drain() {
    std::size_t count = 0;
    while (runNext()) ++count;
    return count;
}

std::size_t ManualQueue::pendingCount() const {
    return static_cast<const ManualQueueImpl&>(*queue_.impl()).pendingCount();
}

// --- ScheduledWork ---

ScheduledWork::ScheduledWork(std::shared_ptr<WorkItem> item) : item_(std::move(item)) {}

// Leaves the source empty, so its destructor cancels nothing and the work stays scheduled under
// the new handle.
ScheduledWork::ScheduledWork(ScheduledWork&& other) noexcept : item_(std::move(other.item_)) {}

ScheduledWork& ScheduledWork::operator=(ScheduledWork&& other) noexcept {
    // Without this check, assigning a handle to itself would cancel the work it holds.
    if (this != &other) {
        cancel();
        item_ = std::move(other.item_);
    }
    return *this;
}

ScheduledWork::~ScheduledWork() {
    cancel();
}

void ScheduledWork::cancel() {
    if (item_) item_->cancel();
}

bool ScheduledWork::isCancelled() const {
    // An empty handle, whether default-constructed or moved from, reports cancelled because it has
    // no work that could still run.
    return !item_ || item_->isCancelled();
}

// --- threads ---

void assertMainThread(const char* what) {
    if (!isMainThread()) core::misuse(std::string(what) + " must be called on the main thread");
}

}  // namespace dispatch
