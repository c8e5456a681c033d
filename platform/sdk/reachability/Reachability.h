#pragma once
// Reachability of the network, with change notifications, on top of the path monitor.
//
//     auto reachability = reachability::Reachability::make();   // absent when it cannot be made
//     reachability->setWhenReachable([](reachability::Reachability& r) { ... r.connection() ... });
//     reachability->setWhenUnreachable([](reachability::Reachability&) { ... });
//     if (auto started = reachability->startNotifier(); !started) { ... started.error() ... }
//
// Once the notifier runs, the callbacks run on the notification queue (main by default): one for the first path,
// then one each time the connection changes (whenReachable for Wi-Fi or cellular, whenUnreachable otherwise). A
// wired or other non-cellular link counts as Wi-Fi. `stopNotifier` stops the monitor; nothing more arrives when it
// is called on the notification queue. Releasing the object stops it too. The callbacks do not keep it alive.
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>

#include "core/Result.h"
#include "dispatch/Queue.h"
#include "reachability/PathMonitor.h"

namespace reachability {

enum class Connection {
    unavailable,
    wifi,
    cellular,
    /// Kept for callers that compare against it; never produced.
    none,
};
const char* toString(Connection connection);

/// The connection a path gives: unavailable unless satisfied; cellular when that is its only kind of link; Wi-Fi
/// otherwise (wired and other links included).
Connection connectionOf(const Path& path);

enum class ReachabilityError {
    /// The monitor refused to start (it had been cancelled elsewhere).
    unableToStartMonitor,
};
const char* describe(ReachabilityError error);

class Reachability : public std::enable_shared_from_this<Reachability> {
public:
    using Callback = std::function<void(Reachability&)>;
    using MonitorFactory = std::function<std::shared_ptr<PathMonitor>()>;

    struct Options {
        /// Where the interfaces are listed.
        std::filesystem::path root = kSysClassNet;
        /// Where the callbacks run.
        dispatch::Queue notificationQueue = dispatch::Queue::main();
    };

    /// Over the interface tree; absent when the tree cannot be read (not a directory).
    static std::shared_ptr<Reachability> make();
    static std::shared_ptr<Reachability> make(Options options);
    /// Over monitors from `factory` (a fresh one for each start of the notifier); absent without a factory.
    static std::shared_ptr<Reachability> make(MonitorFactory factory,
                                              dispatch::Queue notificationQueue = dispatch::Queue::main());

    ~Reachability();
    Reachability(const Reachability&) = delete;
    Reachability& operator=(const Reachability&) = delete;

    void setWhenReachable(Callback callback);
    void setWhenUnreachable(Callback callback);

    /// Starts the monitor; starting a running notifier does nothing.
    core::Result<core::Void, ReachabilityError> startNotifier();
    void stopNotifier();
    bool isNotifierRunning() const;

    /// The connection of the latest path; unavailable until the notifier has read one.
    Connection connection() const;

    /// Use `make`.
    Reachability(MonitorFactory factory, dispatch::Queue queue);

private:
    void update(const Path& path);

    const MonitorFactory factory_;
    const dispatch::Queue queue_;
    mutable std::mutex mutex_;
    Callback whenReachable_;
    Callback whenUnreachable_;
    std::shared_ptr<PathMonitor> monitor_;
    Connection connection_ = Connection::unavailable;
    bool notified_ = false;  // whether the running notifier has called back yet
};

}  // namespace reachability
