#pragma once
// Whether the device reaches the network over Wi-Fi now: the path monitor's latest path, satisfied and using a
// Wi-Fi interface. The app environment's instance is made at launch and started by the app coordinator, never
// cancelled; false until the first path arrives. Readers (the player's media analytics) read the flag from any thread
// while path updates write it, in order, on a background serial queue.
#include <atomic>
#include <memory>

namespace reachability {
class PathMonitor;
struct Path;
}  // namespace reachability

namespace orvio {

class JEXReachability : public std::enable_shared_from_this<JEXReachability> {
public:
    /// The app environment's (shared/Environment/AppEnvironment.h).
    static std::shared_ptr<JEXReachability> shared();
    /// Where the app environment installs the monitor shared() answers, and only it; answers the one it replaces.
    static std::shared_ptr<JEXReachability> installShared(std::shared_ptr<JEXReachability> monitor);
    /// An instance over `monitor`, not started yet.
    static std::shared_ptr<JEXReachability> make(std::shared_ptr<reachability::PathMonitor> monitor);
    /// Starts the monitor on a background serial queue of its own; once started, again does nothing.
    void start();

    bool isUsingWiFi() const { return usingWiFi_.load(std::memory_order_relaxed); }
    const std::shared_ptr<reachability::PathMonitor>& pathMonitor() const { return pathMonitor_; }

    explicit JEXReachability(std::shared_ptr<reachability::PathMonitor> monitor);

private:
    void update(const reachability::Path& path);

    std::shared_ptr<reachability::PathMonitor> pathMonitor_;
    std::atomic<bool> usingWiFi_{false};
};

}  // namespace orvio
