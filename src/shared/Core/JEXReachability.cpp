/*
 * Keeps a Wi-Fi flag up to date from a path monitor. `make` connects the monitor's handler to the
 * instance, `start` sets the monitor running on a serial queue, and each path then goes through
 * `update` into an atomic flag. Building with the constructor alone connects no handler, so the
 * flag would stay false.
 */
#include "shared/Core/JEXReachability.h"

#include <utility>

#include "core/InstalledSlot.h"
#include "dispatch/Queue.h"
#include "reachability/PathMonitor.h"

namespace orvio {

std::shared_ptr<JEXReachability> JEXReachability::shared() {
    return core::InstalledSlot<JEXReachability>::get(
        "JEXReachability::shared(): none is installed: the app environment installs it "
        "(shared/Environment/AppEnvironment.h), at launch or in a test's fixture");
}

std::shared_ptr<JEXReachability> JEXReachability::installShared(std::shared_ptr<JEXReachability> monitor) {
    return core::InstalledSlot<JEXReachability>::exchange(std::move(monitor));
}

std::shared_ptr<JEXReachability> JEXReachability::make(std::shared_ptr<reachability::PathMonitor> monitor) {
    auto made = std::make_shared<JEXReachability>(std::move(monitor));
    std::weak_ptr<JEXReachability> weak = made;
    // The instance owns the monitor and the monitor keeps this handler, so a strong capture would
    // form a cycle and neither would end. A path arriving after the instance has ended is ignored.
    made->pathMonitor_->setPathUpdateHandler([weak](const reachability::Path& path) {
        if (auto self = weak.lock()) self->update(path);
    });
    return made;
}

void JEXReachability::start() {
    if (pathMonitor_->isStarted()) return;
    // A serial queue: on the concurrent global queue two path changes could be applied out of order and leave
    // the flag on the older path.
    pathMonitor_->start(dispatch::SerialQueue::make("orvio.reachability"));
}

JEXReachability::JEXReachability(std::shared_ptr<reachability::PathMonitor> monitor)
    : pathMonitor_(std::move(monitor)) {}

void JEXReachability::update(const reachability::Path& path) {
    // Both conditions count: a Wi-Fi path that still requires a connection gives false. Relaxed
    // order is enough because no other data is published through the flag.
    usingWiFi_.store(
        path.status == reachability::PathStatus::satisfied && path.usesInterfaceType(reachability::InterfaceType::wifi),
        std::memory_order_relaxed);
}

}  // namespace orvio
