/*
 * Carries paths from a source to the update handler. The base class holds the life cycle: start
 * records the queue and calls begin, the source calls publish for each path it obtains, and
 * publish passes on the first path and later changes through the queue. The source here reads the
 * interface tree on its own serial queue and books the next reading after each one. Cancelling
 * sets a flag that both the source and pending updates check.
 */
#include "reachability/PathMonitor.h"

#include <utility>

#include "dispatch/Queue.h"

namespace reachability {
namespace {

// Reads the interface tree on a serial queue of its own, at start and then every kPollInterval seconds.
class SysfsPathMonitor final : public PathMonitor {
public:
    explicit SysfsPathMonitor(std::filesystem::path root)
        : root_(std::move(root)), reader_(dispatch::SerialQueue::make("reachability.path-monitor")) {}

protected:
    void begin() override { scheduleRead(0); }

    void end() override {
        std::lock_guard lock(mutex_);
        next_.cancel();
    }

private:
    void scheduleRead(double delay) {
        // Queued work holds a weak reference, so a pending reading does not keep a released
        // monitor alive; root and queue are copied because they are needed before the monitor is
        // locked.
        std::weak_ptr<PathMonitor> weak = weak_from_this();
        auto read = [weak, root = root_, reader = reader_] {
            reader.async([weak, root] {
                auto self = std::static_pointer_cast<SysfsPathMonitor>(weak.lock());
                if (!self || self->isCancelled()) return;
                self->publish(readInterfaces(root));
                self->scheduleRead(kPollInterval);
            });
        };
        if (delay <= 0) {
            read();
            return;
        }
        // cancel sets its flag before end takes this mutex. Either the check below sees the flag,
        // or the work is stored in time for end to cancel it, so no reading stays booked after a
        // cancel.
        std::lock_guard lock(mutex_);
        if (isCancelled()) return;
        next_ = dispatch::Queue::main().asyncAfterCancellable(delay, read);
    }

    const std::filesystem::path root_;
    const dispatch::Queue reader_;
    std::mutex mutex_;
    dispatch::ScheduledWork next_;
};

}  // namespace

std::shared_ptr<PathMonitor> PathMonitor::make(std::filesystem::path root) {
    return std::make_shared<SysfsPathMonitor>(std::move(root));
}

void PathMonitor::setPathUpdateHandler(UpdateHandler handler) {
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
}

void PathMonitor::start(dispatch::Queue queue) {
    {
        std::lock_guard lock(mutex_);
        // The recorded queue doubles as the started mark and is not cleared by cancel, so a
        // monitor cannot be started twice.
        if (queue_ || cancelled_) return;
        queue_ = std::move(queue);
    }
    // Called without the lock, because begin may publish at once and publish locks the same
    // non-recursive mutex.
    begin();
}

void PathMonitor::cancel() {
    bool wasStarted = false;
    {
        std::lock_guard lock(mutex_);
        if (cancelled_) return;
        cancelled_ = true;
        wasStarted = queue_.has_value();
    }
    if (wasStarted) end();
}

Path PathMonitor::currentPath() const {
    std::lock_guard lock(mutex_);
    return current_;
}

std::optional<dispatch::Queue> PathMonitor::queue() const {
    std::lock_guard lock(mutex_);
    return queue_;
}

bool PathMonitor::isStarted() const {
    std::lock_guard lock(mutex_);
    return queue_.has_value();
}

bool PathMonitor::isCancelled() const {
    std::lock_guard lock(mutex_);
    return cancelled_;
}

void PathMonitor::publish(Path path) {
    std::lock_guard lock(mutex_);
    if (cancelled_ || !queue_) return;
    // Without published_, a first path equal to the default (unsatisfied, no interfaces) would
    // look unchanged and not be delivered.
    if (published_ && path == current_) return;
    published_ = true;
    current_ = path;
    // The handler is read when the update runs, on the queue, so that every delivery sees the latest handler.
    std::weak_ptr<PathMonitor> weak = weak_from_this();
    // Queued while the lock is held, so updates enter the queue in the order in which current_
    // changed.
    queue_->async([weak, path = std::move(path)] {
        auto self = weak.lock();
        if (!self) return;
        UpdateHandler handler;
        {
            std::lock_guard lock(self->mutex_);
            // Checked again at delivery, which drops an update that was queued before cancel.
            if (self->cancelled_) return;
            handler = self->handler_;
        }
        // Runs on a copy with the lock released, so the handler may call cancel, currentPath or
        // setPathUpdateHandler on its monitor.
        if (handler) handler(path);
    });
}

}  // namespace reachability
