#pragma once
// What `settle()` waits for. Every component that runs work off the main loop (the pool, the fake URL session,
// the HTTP transfers, media loads) registers a source that lists its pending work by label.
#include <chrono>
#include <cstddef>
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

/// A request in flight, as a source of requests reports it.
struct PendingRequest {
    std::string label;
    /// In flight and silent for a while (nothing sent or received for 200 ms of real time): its server may be
    /// holding it on purpose, or may just be slow. Only a settle that expects held requests lets it stay.
    bool quiet = false;
};

/// A source of requests in flight (the HTTP transfers): like the form above, with each request's silence.
[[nodiscard]] ActivityRegistration registerRequestSource(std::function<std::vector<PendingRequest>()> pending);

/// Declares, for its lifetime, that up to `count` requests are held by their server on purpose (a held fault
/// rule, a long poll) and stay unanswered until the test acts: settle() and the virtual clock's advance() (which
/// settles) then return with up to that many quiet requests in flight. Without it settle() waits for every request
/// to end, so a slow answer on a busy machine can never pass for a held one. Scopes nest (the innermost counts);
/// main thread only.
class ExpectHeldRequests {
public:
    explicit ExpectHeldRequests(std::size_t count);
    ~ExpectHeldRequests();
    ExpectHeldRequests(const ExpectHeldRequests&) = delete;
    ExpectHeldRequests& operator=(const ExpectHeldRequests&) = delete;

private:
    std::size_t previous_;
};

/// Wakes a thread blocked in `settle()` (call when work finishes so settle need not poll).
void notifyActivityChanged();

/// Drains the main queue and waits until every registered source and the pool are idle and nothing is queued
/// (requests included, except as many quiet ones as an ExpectHeldRequests scope allows). Runs on the main thread. After
/// `realGuard` real time it reports the pending labels through the failure handler and returns false. The guard
/// only catches work that never ends: it is generous, so a loaded machine (loopback answers, image decoding on the
/// pool) is not taken for a hang.
bool settle(std::chrono::milliseconds realGuard = std::chrono::milliseconds(30000));

/// Called when settle gives up (tests install a handler that fails the running test). Default: misuse.
void setSettleFailureHandler(std::function<void(const std::string& description)> handler);

/// Timed blocking waits under a virtual clock wait for a real signal up to this guard, then time out.
void setTimedWaitRealGuard(std::chrono::milliseconds guard);
/// When true, timed waits under a virtual clock time out at once (tests of the time-out path).
void expireTimedWaitsAtOnce(bool value);

}  // namespace dispatch
