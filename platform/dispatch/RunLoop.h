#pragma once
#include <chrono>
#include <functional>
#include <memory>

namespace dispatch {

class RunLoop;
namespace detail {
RunLoop& mainLoop();
}  // namespace detail

/// The main run loop. A turn runs the items queued when it began (FIFO), then the timers and delayed items that
/// are due (deadline order, FIFO on ties), then the end-of-turn hooks. Work posted during a turn runs in the next.
/// The main thread is the thread that first calls `RunLoop::main()` (or `bindToCurrentThread`).
class RunLoop {
public:
    static RunLoop& main();

    /// Runs until `stop()`; sleeps between turns until work arrives or the next deadline (the app).
    void run();
    /// One turn; returns true when it ran anything.
    bool runOnce();
    /// Turns until no item is queued and no timer is due (does not wait for other threads).
    void runUntilIdle();
    /// Turns (waiting for work from other threads) until `condition` holds or `realLimit` real time passes, however
    /// much work keeps arriving (the limit is read after every turn); returns whether the condition held. Does not
    /// move a virtual clock.
    bool runUntil(const std::function<bool()>& condition,
                  std::chrono::milliseconds realLimit = std::chrono::milliseconds(5000));
    void stop();

    /// Installs a hook run at the end of every turn (layout, pending focus updates). Returns its id.
    int addEndOfTurnHook(std::function<void()> hook);
    void removeEndOfTurnHook(int id);

    /// Makes the calling thread the main thread (tests with their own harness thread).
    void bindToCurrentThread();

    /// Number of queued items plus timers/delays registered (due or not).
    std::size_t pendingItemCount() const;
    std::size_t scheduledCount() const;
    /// The deadline (clock monotonic nanos) of the earliest timer or delayed item, or -1 when none.
    std::int64_t earliestDeadline() const;

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    friend RunLoop& detail::mainLoop();
    RunLoop();
    std::unique_ptr<Impl> impl_;
};

}  // namespace dispatch
