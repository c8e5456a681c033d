#pragma once
#include <functional>
#include <memory>

#include "dispatch/Queue.h"

namespace dispatch {

enum class WaitResult { success, timedOut };

/// A dispatch group: a count of outstanding work. Copies share the same group.
class Group {
public:
    Group();
    void enter() const;
    /// An extra leave (count below 0) is a misuse.
    void leave() const;
    /// Blocks until the count is 0.
    void wait() const;
    /// Blocks at most `seconds` on the installed clock (see the timed-wait rules of the virtual clock).
    WaitResult wait(double seconds) const;
    /// Runs fn once on `queue`, asynchronously, when the count reaches 0 (in a later turn when it is 0 already).
    /// May be registered many times.
    void notify(const Queue& queue, std::function<void()> fn) const;
    /// The same, holding the owner weakly as `Queue::async(owner, fn)` does: `fn(owner)` (or the member function
    /// with its arguments) runs only while the owner lives.
    template <class Owner, class Fn, class... Args>
    void notify(const Queue& queue, std::weak_ptr<Owner> owner, Fn fn, Args... args) const {
        notify(queue, detail::weakOwnerCall<Owner>(std::move(owner), std::move(fn), std::move(args)...));
    }

private:
    struct State;
    std::shared_ptr<State> state_;
};

/// A counting semaphore. Copies share the same semaphore.
class Semaphore {
public:
    explicit Semaphore(long value = 0);
    void signal() const;
    void wait() const;
    WaitResult wait(double seconds) const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace dispatch
