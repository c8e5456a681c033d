/*
 * Reduces the detailed paths of a monitor to a simple connection kind and calls one of two
 * callbacks when that kind changes. startNotifier asks the factory for a new monitor, attaches a
 * handler and starts it; each path then goes through connectionOf into update, which picks the
 * callback. stopNotifier detaches and cancels the monitor, and a later start makes another. One
 * mutex guards the monitor, the callbacks and the last connection, and is released before
 * callbacks run.
 */
#include "reachability/Reachability.h"

#include <system_error>
#include <utility>

namespace reachability {

const char* toString(Connection connection) {
    switch (connection) {
        case Connection::unavailable:
            return "unavailable";
        case Connection::wifi:
            return "wifi";
        case Connection::cellular:
            return "cellular";
        case Connection::none:
            return "none";
    }
    return "unavailable";
}

// Any interface that is not cellular makes the result wifi, wired Ethernet and tunnels included.
// Cellular is returned only when it is all there is: eth0 with wwan0 gives wifi, wwan0 alone gives
// cellular.
Connection connectionOf(const Path& path) {
    if (path.status != PathStatus::satisfied || path.availableInterfaces.empty()) return Connection::unavailable;
    for (const auto& interface : path.availableInterfaces) {
        if (interface.type != InterfaceType::cellular) return Connection::wifi;
    }
    return Connection::cellular;
}

const char* describe(ReachabilityError error) {
    switch (error) {
        case ReachabilityError::unableToStartMonitor:
            return "The network path monitor could not be started.";
    }
    return "Reachability error.";
}

std::shared_ptr<Reachability> Reachability::make() {
    return make(Options{});
}

std::shared_ptr<Reachability> Reachability::make(Options options) {
    std::error_code ec;
    // A root that is missing or not a directory gives a null pointer here, whereas a monitor made
    // on it would just report an unsatisfied path.
    if (!std::filesystem::is_directory(options.root, ec)) return nullptr;
    return make([root = options.root] { return PathMonitor::make(root); }, std::move(options.notificationQueue));
}

std::shared_ptr<Reachability> Reachability::make(MonitorFactory factory, dispatch::Queue notificationQueue) {
    if (!factory) return nullptr;
    return std::make_shared<Reachability>(std::move(factory), std::move(notificationQueue));
}

Reachability::Reachability(MonitorFactory factory, dispatch::Queue queue)
    : factory_(std::move(factory)), queue_(std::move(queue)) {}

Reachability::~Reachability() {
    // An explicit cancel stops the monitor even if the factory or other code still holds a
    // reference to it.
    if (monitor_) monitor_->cancel();
}

void Reachability::setWhenReachable(Callback callback) {
    std::lock_guard lock(mutex_);
    whenReachable_ = std::move(callback);
}

void Reachability::setWhenUnreachable(Callback callback) {
    std::lock_guard lock(mutex_);
    whenUnreachable_ = std::move(callback);
}

core::Result<core::Void, ReachabilityError> Reachability::startNotifier() {
    std::shared_ptr<PathMonitor> monitor;
    {
        std::lock_guard lock(mutex_);
        // Starting while already running succeeds and changes nothing.
        if (monitor_) return core::Void{};
        // Runs with the mutex held, so the factory must not call back into this object's locking
        // methods.
        monitor = factory_();
        // The monitor must be unused: starting one that was already started or cancelled does
        // nothing, so no update would be sent to queue_.
        if (!monitor || monitor->isStarted() || monitor->isCancelled()) {
            return core::fail(ReachabilityError::unableToStartMonitor);
        }
        monitor_ = monitor;
        // Makes the first path after each start count as a change, even when the connection is the
        // same as before the stop.
        notified_ = false;
    }
    // Both references are weak because the monitor stores this handler: a strong one to the
    // monitor would keep it alive through itself, and one to this object would form a cycle
    // through monitor_.
    std::weak_ptr<Reachability> weak = weak_from_this();
    std::weak_ptr<PathMonitor> weakMonitor = monitor;
    monitor->setPathUpdateHandler([weak, weakMonitor](const Path& path) {
        auto self = weak.lock();
        if (!self) return;
        {
            // An update of a monitor stopped since (a stop and a new start) is dropped.
            std::lock_guard lock(self->mutex_);
            if (!self->monitor_ || self->monitor_ != weakMonitor.lock()) return;
        }
        self->update(path);
    });
    // Started after the lock is released. If stopNotifier cancels the monitor in between, start
    // has no effect on it.
    monitor->start(queue_);
    return core::Void{};
}

void Reachability::stopNotifier() {
    std::shared_ptr<PathMonitor> monitor;
    {
        std::lock_guard lock(mutex_);
        // Detached under the lock and cancelled outside it. From here on the handler's check
        // against monitor_ drops late updates, and connection_ keeps its last value.
        monitor = std::move(monitor_);
        monitor_.reset();
    }
    if (monitor) monitor->cancel();
}

bool Reachability::isNotifierRunning() const {
    std::lock_guard lock(mutex_);
    return monitor_ != nullptr;
}

Connection Reachability::connection() const {
    std::lock_guard lock(mutex_);
    return connection_;
}

void Reachability::update(const Path& path) {
    Callback callback;
    Connection connection = connectionOf(path);
    {
        std::lock_guard lock(mutex_);
        // Compares connection kinds, not paths: a move from wlan0 to eth0 stays wifi and calls
        // nothing, while a move from Wi-Fi to cellular calls whenReachable_ again.
        const bool changed = !notified_ || connection != connection_;
        connection_ = connection;
        if (!changed) return;
        notified_ = true;
        callback = connection == Connection::unavailable ? whenUnreachable_ : whenReachable_;
    }
    // Called on a copy without the lock, so a callback may read connection, replace the callbacks
    // or stop the notifier.
    if (callback) callback(*this);
}

}  // namespace reachability
