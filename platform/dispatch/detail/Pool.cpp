#include "dispatch/detail/Pool.h"

#include <algorithm>
#include <thread>

#include "dispatch/detail/Wake.h"

namespace dispatch::detail {

namespace {
thread_local bool tlOnPoolThread = false;
thread_local int tlBlockingDepth = 0;
}  // namespace

Pool& Pool::shared() {
    // Never destroyed: detached workers keep using it until the process exits.
    static Pool* pool = new Pool();
    return *pool;
}

// Threads start when work finds none idle, up to one a core: a process whose queues have little to do keeps few.
Pool::Pool() : base_(std::max(2, static_cast<int>(std::thread::hardware_concurrency()))) {}

void Pool::spawnLocked() {
    ++threads_;
    std::thread([this] { worker(); }).detach();
}

void Pool::submit(std::string label, std::function<void()> fn) {
    std::lock_guard lock(mutex_);
    ++inFlight_[label];
    ++inFlightTotal_;
    tasks_.push_back(Task{std::move(label), std::move(fn)});
    if (idle_ > 0) {
        cv_.notify_one();
    } else if (threads_ < base_ + blocked_) {
        spawnLocked();
    }
}

void Pool::worker() {
    tlOnPoolThread = true;
    std::unique_lock lock(mutex_);
    for (;;) {
        while (tasks_.empty()) {
            if (threads_ > base_ + blocked_) {
                --threads_;  // a thread lent during a blocking wait goes away once not needed
                return;
            }
            ++idle_;
            cv_.wait(lock);
            --idle_;
        }
        Task task = std::move(tasks_.front());
        tasks_.pop_front();
        lock.unlock();
        task.fn();
        task.fn = nullptr;  // captures die before the task counts as finished
        lock.lock();
        auto it = inFlight_.find(task.label);
        if (--it->second == 0) inFlight_.erase(it);
        --inFlightTotal_;
        lock.unlock();
        Wake::shared().notify();
        lock.lock();
    }
}

int Pool::threadCount() const {
    std::lock_guard lock(mutex_);
    return threads_;
}

bool Pool::idle() const {
    std::lock_guard lock(mutex_);
    return inFlightTotal_ == 0;
}

std::vector<std::string> Pool::busyLabels() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> labels;
    labels.reserve(inFlight_.size());
    for (const auto& [label, count] : inFlight_) labels.push_back(label);
    return labels;
}

bool Pool::onPoolThread() {
    return tlOnPoolThread;
}

void Pool::beginBlocking() {
    if (!tlOnPoolThread || tlBlockingDepth++ > 0) return;
    Pool& pool = shared();
    std::lock_guard lock(pool.mutex_);
    ++pool.blocked_;
    if (pool.idle_ == 0 && pool.threads_ < pool.base_ + pool.blocked_) pool.spawnLocked();
}

void Pool::endBlocking() {
    if (!tlOnPoolThread || --tlBlockingDepth > 0) return;
    Pool& pool = shared();
    std::lock_guard lock(pool.mutex_);
    --pool.blocked_;
    if (pool.threads_ > pool.base_ + pool.blocked_) pool.cv_.notify_all();
}

}  // namespace dispatch::detail
