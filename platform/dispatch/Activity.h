#pragma once
// What `settle()` waits for. Every component that runs work off the main loop (the pool, the fake URL session,
// the HTTP transfers, media loads) registers a source that lists its pending work by label.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dispatch {

/// RAII registration of an activity source; the source is removed when the handle is released.
class ActivityRegistration {
public:
    ActivityRegistration() = default;
    explicit ActivityRegistration(int id) : id_(id) {}
    ActivityRegistration(ActivityRegistration&& o) noexcept : id_(o.id_) { o.id_ = 0; }
    ActivityRegistration& operator=(ActivityRegistration&& o) noexcept;
    ActivityRegistration(const ActivityRegistration&) = delete;
    ActivityRegistration& operator=(const ActivityRegistration&) = delete;
    ~ActivityRegistration();

private:
    int id_ = 0;
};

/// `pending` answers the labels of work still in flight (empty when idle); it is called from the main thread
/// and must be thread-safe.
[[nodiscard]] ActivityRegistration registerActivitySource(std::function<std::vector<std::string>()> pending);

/// Wakes a thread blocked in `settle()` (call when work finishes so settle need not poll).
void notifyActivityChanged();

/// Drains the main queue and waits until every registered source and the pool are idle and nothing is queued.
/// Runs on the main thread. After `realGuard` real time it reports the pending labels through the failure
/// handler and returns false.
bool settle(std::chrono::milliseconds realGuard = std::chrono::milliseconds(5000));

/// Called when settle gives up (tests install a handler that fails the running test). Default: misuse.
void setSettleFailureHandler(std::function<void(const std::string& description)> handler);

/// Timed blocking waits under a virtual clock wait for a real signal up to this guard, then time out.
void setTimedWaitRealGuard(std::chrono::milliseconds guard);
/// When true, timed waits under a virtual clock time out at once (tests of the time-out path).
void expireTimedWaitsAtOnce(bool value);

}  // namespace dispatch
