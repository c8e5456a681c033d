#include "shared/Core/JEXReachability.h"

#include "dispatch/Queue.h"
#include "reachability/PathMonitor.h"

namespace orvio {

namespace {
core::SingletonSlot<JEXReachability>& slot() {
    static core::SingletonSlot<JEXReachability> instance(
        +[] { return JEXReachability::make(reachability::PathMonitor::make()); });
    return instance;
}
}  // namespace

std::shared_ptr<JEXReachability> JEXReachability::shared() {
    return slot().get();
}

core::ScopedOverride<JEXReachability> JEXReachability::overrideForTest(std::shared_ptr<JEXReachability> replacement) {
    return core::ScopedOverride<JEXReachability>(slot(), std::move(replacement));
}

std::shared_ptr<JEXReachability> JEXReachability::make(std::shared_ptr<reachability::PathMonitor> monitor) {
    auto made = std::make_shared<JEXReachability>(std::move(monitor));
    std::weak_ptr<JEXReachability> weak = made;
    made->pathMonitor_->setPathUpdateHandler([weak](const reachability::Path& path) {
        if (auto self = weak.lock()) self->update(path);
    });
    // A serial queue: on the concurrent global queue two path changes could be applied out of order and leave
    // the flag on the older path.
    made->pathMonitor_->start(dispatch::SerialQueue::make("orvio.reachability"));
    return made;
}

JEXReachability::JEXReachability(std::shared_ptr<reachability::PathMonitor> monitor)
    : pathMonitor_(std::move(monitor)) {}

void JEXReachability::update(const reachability::Path& path) {
    usingWiFi_.store(
        path.status == reachability::PathStatus::satisfied && path.usesInterfaceType(reachability::InterfaceType::wifi),
        std::memory_order_relaxed);
}

}  // namespace orvio
