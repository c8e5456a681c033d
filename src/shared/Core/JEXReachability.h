#pragma once
// Whether the device reaches the network over Wi-Fi now: the path monitor's latest path, satisfied and using a
// Wi-Fi interface. Made and started once (the app coordinator reads `shared()` at construction), never cancelled;
// false until the first path arrives. Readers (the player's media analytics) read the flag from any thread while
// path updates write it, in order, on a background serial queue.
#include <atomic>
#include <memory>

#include "core/ScopedOverride.h"

namespace reachability {
class PathMonitor;
struct Path;
}  // namespace reachability

namespace orvio {

class JEXReachability : public std::enable_shared_from_this<JEXReachability> {
public:
    /// The process's instance: made on first use over the system's path monitor, and started.
    static std::shared_ptr<JEXReachability> shared();
    [[nodiscard]] static core::ScopedOverride<JEXReachability> overrideForTest(
        std::shared_ptr<JEXReachability> replacement);
    /// An instance over `monitor`, started on a background serial queue of its own.
    static std::shared_ptr<JEXReachability> make(std::shared_ptr<reachability::PathMonitor> monitor);

    bool isUsingWiFi() const { return usingWiFi_.load(std::memory_order_relaxed); }
    const std::shared_ptr<reachability::PathMonitor>& pathMonitor() const { return pathMonitor_; }

    explicit JEXReachability(std::shared_ptr<reachability::PathMonitor> monitor);

private:
    void update(const reachability::Path& path);

    std::shared_ptr<reachability::PathMonitor> pathMonitor_;
    std::atomic<bool> usingWiFi_{false};
};

}  // namespace orvio
