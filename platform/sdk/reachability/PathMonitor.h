#pragma once
// Watches the device's network path. The monitor reads the interfaces when started and every 5 seconds of clock
// time after that (on the installed clock, so tests move it with `advance`), and hands the path to its update
// handler on the queue given to `start`: once with the first path, then whenever the path changes.
//
//     auto monitor = reachability::PathMonitor::make();
//     monitor->setPathUpdateHandler([](const reachability::Path& path) { ... });
//     monitor->start(dispatch::Queue::main());
//
// Like the platform's monitor it starts once: `start` after `start` or `cancel` does nothing. After `cancel`
// returns, the handler is never called again when `cancel` runs on the handler's queue (from another thread an
// update already being delivered may still finish). Releasing the monitor cancels it.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "dispatch/Queue.h"
#include "reachability/Path.h"

namespace reachability {

class PathMonitor : public std::enable_shared_from_this<PathMonitor> {
public:
    using UpdateHandler = std::function<void(const Path&)>;

    /// Seconds between two readings of the interfaces.
    static constexpr double kPollInterval = 5;

    /// A monitor over the interfaces listed under `root` (tests give a tree of their own).
    static std::shared_ptr<PathMonitor> make(std::filesystem::path root = kSysClassNet);

    virtual ~PathMonitor() = default;
    PathMonitor(const PathMonitor&) = delete;
    PathMonitor& operator=(const PathMonitor&) = delete;

    /// The handler of path updates; set it before `start` (a later one gets the later updates only).
    void setPathUpdateHandler(UpdateHandler handler);
    void start(dispatch::Queue queue);
    void cancel();
    /// The latest path; unsatisfied with no interfaces until the first reading. Safe from any thread.
    Path currentPath() const;
    /// The queue given to `start`, if started.
    std::optional<dispatch::Queue> queue() const;
    bool isStarted() const;
    bool isCancelled() const;

protected:
    PathMonitor() = default;

    /// Where paths come from: called once `start` has recorded the queue.
    virtual void begin() = 0;
    /// Called once by `cancel` (or the destructor) when the monitor had started.
    virtual void end() {}
    /// Records `path` and, when it differs from the previous one (or is the first), delivers it on the queue.
    /// Safe from any thread; does nothing once cancelled.
    void publish(Path path);

private:
    mutable std::mutex mutex_;
    UpdateHandler handler_;
    std::optional<dispatch::Queue> queue_;
    Path current_;
    bool published_ = false;
    bool cancelled_ = false;
};

}  // namespace reachability
