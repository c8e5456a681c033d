#pragma once
// Path monitors for tests, driven by a settable path instead of the interface tree.
//
//     auto network = reachability::FakeNetwork::make(reachability::FakeNetwork::wifi());
//     auto monitor = network->makeMonitor();         // or Reachability::make(network->monitorFactory())
//     monitor->setPathUpdateHandler(...);
//     monitor->start(dispatch::Queue::main());        // delivers the current path in a later turn
//     network->setPath(reachability::FakeNetwork::offline());  // every started monitor delivers the change
//
// Monitors behave as the real one does (first path once started, then only changes, on their queue, silence
// after cancel), without any clock: a path set is delivered at once (asynchronously, on the monitor's queue).
#include <memory>
#include <mutex>
#include <vector>

#include "reachability/PathMonitor.h"

namespace reachability {

class FakeNetwork;

class FakePathMonitor final : public PathMonitor {
public:
    /// A monitor on its own, starting from `path`.
    static std::shared_ptr<FakePathMonitor> make(Path path = {});
    explicit FakePathMonitor(Path path) : path_(std::move(path)) {}

    /// Changes the path; a started monitor delivers it when it differs from the last one delivered.
    void setPath(Path path);

protected:
    void begin() override;

private:
    std::mutex pathMutex_;
    Path path_;
};

/// One settable path shared by every monitor it makes.
class FakeNetwork : public std::enable_shared_from_this<FakeNetwork> {
public:
    /// A network on Wi-Fi.
    static std::shared_ptr<FakeNetwork> make();
    static std::shared_ptr<FakeNetwork> make(Path path);

    // Paths tests use.
    static Path wifi(std::string name = "wlan0");
    static Path wired(std::string name = "eth0");
    static Path cellular(std::string name = "wwan0");
    static Path offline();

    void setPath(Path path);
    Path path() const;

    /// A monitor following this network (not started).
    std::shared_ptr<PathMonitor> makeMonitor();
    /// `makeMonitor` as a factory (what `Reachability::make` takes).
    std::function<std::shared_ptr<PathMonitor>()> monitorFactory();
    /// How many monitors were made.
    std::size_t monitorsMade() const;

private:
    mutable std::mutex mutex_;
    Path path_;
    std::vector<std::weak_ptr<FakePathMonitor>> monitors_;
    std::size_t made_ = 0;
};

}  // namespace reachability
