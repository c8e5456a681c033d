#pragma once
// Executors: the main queue, serial queues (strands over one shared pool), the concurrent global queue and a
// manual queue for tests. `Queue` is a cheap copyable handle; every API that takes a queue takes a `Queue`.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

namespace dispatch {

class WorkItem;
class ScheduledWork;

namespace detail {
class QueueImpl {
public:
    virtual ~QueueImpl() = default;
    virtual void enqueue(std::function<void()> fn) = 0;
    virtual const std::string& label() const = 0;
    virtual bool isMain() const { return false; }
    /// True when the calling thread is currently running an item of this queue.
    virtual bool isCurrent() const = 0;
};

/// What the weak forms call with the live owner: `fn(owner)`, or `(owner.*fn)(args...)` for a member function.
template <class Owner, class Fn, class... Args>
auto ownerCall(Fn fn, Args... args) {
    if constexpr (std::is_member_function_pointer_v<Fn>) {
        static_assert(std::is_invocable_v<Fn, Owner&, Args&...>,
                      "the member function must be callable on the owner's type with these arguments");
        return [fn, ... args = std::move(args)](Owner& owner) mutable { (owner.*fn)(args...); };
    } else {
        static_assert(sizeof...(Args) == 0, "arguments are for the member-function form only");
        return fn;
    }
}

/// The work of a weak form: the call made while the owner lives, dropped once it has gone. The strong reference
/// taken for the call is released where the work runs.
template <class Owner, class Fn, class... Args>
std::function<void()> weakOwnerCall(std::weak_ptr<Owner> owner, Fn fn, Args... args) {
    return [owner = std::move(owner), call = ownerCall<Owner>(std::move(fn), std::move(args)...)]() mutable {
        if (auto strong = owner.lock()) call(*strong);
    };
}
}  // namespace detail

class Queue {
public:
    /// The main queue: runs on the main run loop, always asynchronously (also when called from the main
    /// thread). This is what "hop to main" means everywhere.
    static Queue main();
    /// The concurrent queue over the shared pool.
    static Queue global();

    explicit Queue(std::shared_ptr<detail::QueueImpl> impl) : impl_(std::move(impl)) {}

    void async(std::function<void()> fn) const;
    void async(const WorkItem& item) const;
    /// Runs `fn(owner)` on this queue if the owner still lives then; otherwise drops the call. The owner is held
    /// weakly until the call runs, and the strong reference taken for the call is released on this queue. This is
    /// the hop to main of every result that reaches a view model, view or coordinator:
    ///
    ///     dispatch::Queue::main().async(weak_from_this(), [page](Screen& screen) { screen.show(page); });
    ///
    /// With a member function and its arguments (copied now, passed as lvalues when the call runs):
    ///
    ///     dispatch::Queue::main().async(weak, &Screen::reload);
    ///     dispatch::Queue::main().async(weak, &Screen::show, page);
    template <class Owner, class Fn, class... Args>
    void async(std::weak_ptr<Owner> owner, Fn fn, Args... args) const {
        async(detail::weakOwnerCall<Owner>(std::move(owner), std::move(fn), std::move(args)...));
    }
    /// Runs `fn(owner)` on this queue in every case: `owner` points at the owner while it lives and is null once it
    /// has gone. For a hop whose work must happen either way (leaving a group, answering a completion); the strong
    /// reference taken for the call is released on this queue:
    ///
    ///     dispatch::Queue::main().asyncAlways(weak, [group, r](Screen* screen) {
    ///         if (screen) screen->store(r);
    ///         group.leave();
    ///     });
    template <class Owner, class Fn>
    void asyncAlways(std::weak_ptr<Owner> owner, Fn fn) const {
        async(std::function<void()>([owner = std::move(owner), fn = std::move(fn)]() mutable {
            const auto strong = owner.lock();
            fn(strong.get());
        }));
    }

    /// Runs fn after `seconds` on this queue (deadline = now + seconds truncated to whole nanoseconds;
    /// ≤ 0 and NaN run in the next turn, never inline; +∞ clamps). Cannot be cancelled.
    void asyncAfter(double seconds, std::function<void()> fn) const;
    void asyncAfter(double seconds, const WorkItem& item) const;
    /// The same, holding the owner weakly as `async(owner, fn)` and `async(owner, method, args...)` do.
    template <class Owner, class Fn, class... Args>
    void asyncAfter(double seconds, std::weak_ptr<Owner> owner, Fn fn, Args... args) const {
        asyncAfter(seconds, detail::weakOwnerCall<Owner>(std::move(owner), std::move(fn), std::move(args)...));
    }
    /// The same, running in every case as `asyncAlways(owner, fn)` does.
    template <class Owner, class Fn>
    void asyncAfterAlways(double seconds, std::weak_ptr<Owner> owner, Fn fn) const {
        asyncAfter(seconds, std::function<void()>([owner = std::move(owner), fn = std::move(fn)]() mutable {
                       const auto strong = owner.lock();
                       fn(strong.get());
                   }));
    }
    /// The same, with a handle: releasing or cancelling it drops the work if it has not started.
    [[nodiscard]] ScheduledWork asyncAfterCancellable(double seconds, std::function<void()> fn) const;
    /// The same, holding the owner weakly as `asyncAfter(seconds, owner, fn)` does.
    template <class Owner, class Fn, class... Args>
    [[nodiscard]] ScheduledWork asyncAfterCancellable(double seconds, std::weak_ptr<Owner> owner, Fn fn,
                                                      Args... args) const;

    /// Runs fn on this queue and waits for it. Misuse on the queue's own thread (deadlock) or, for the main
    /// queue, from the main thread.
    void sync(const std::function<void()>& fn) const;

    const std::string& label() const { return impl_->label(); }
    bool isMain() const { return impl_->isMain(); }
    bool isCurrent() const { return impl_->isCurrent(); }

    friend bool operator==(const Queue& a, const Queue& b) { return a.impl_ == b.impl_; }
    const std::shared_ptr<detail::QueueImpl>& impl() const { return impl_; }

private:
    std::shared_ptr<detail::QueueImpl> impl_;
};

/// A serial queue: one item at a time, in order, never on the main thread. Thousands may exist; they hold
/// no thread of their own.
class SerialQueue {
public:
    static Queue make(std::string label);
};

/// A queue that runs nothing until the test says so. Converts to `Queue`.
class ManualQueue {
public:
    explicit ManualQueue(std::string label = "manual");
    operator Queue() const { return queue_; }  // NOLINT(google-explicit-constructor)
    Queue queue() const { return queue_; }
    /// Runs the oldest pending item; false when none.
    bool runNext();
    /// Runs items until none is pending (also those enqueued meanwhile); returns how many ran.
    std::size_t drain();
    std::size_t pendingCount() const;

private:
    Queue queue_;
};

/// Handle of a cancellable delayed item. Releasing it (destruction or assignment) cancels the item.
class ScheduledWork {
public:
    ScheduledWork() = default;
    explicit ScheduledWork(std::shared_ptr<WorkItem> item);
    ScheduledWork(ScheduledWork&&) noexcept;
    ScheduledWork& operator=(ScheduledWork&&) noexcept;
    ScheduledWork(const ScheduledWork&) = delete;
    ScheduledWork& operator=(const ScheduledWork&) = delete;
    ~ScheduledWork();

    void cancel();
    bool isCancelled() const;

private:
    std::shared_ptr<WorkItem> item_;
};

template <class Owner, class Fn, class... Args>
ScheduledWork Queue::asyncAfterCancellable(double seconds, std::weak_ptr<Owner> owner, Fn fn, Args... args) const {
    return asyncAfterCancellable(seconds,
                                 detail::weakOwnerCall<Owner>(std::move(owner), std::move(fn), std::move(args)...));
}

/// True on the thread that runs the main loop.
bool isMainThread();
/// Misuse (see core/Misuse.h) when called off the main thread; `what` names the caller.
void assertMainThread(const char* what);

}  // namespace dispatch
