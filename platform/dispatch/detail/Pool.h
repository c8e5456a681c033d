#pragma once
// The one shared thread pool under every serial queue, the global queue and operation queues: at most one thread
// a core (plus one lent for each blocked waiter), started as work comes. Each task carries the label of the queue
// it belongs to, so settle() can name what is still running.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace dispatch::detail {

class Pool {
public:
    static Pool& shared();

    void submit(std::string label, std::function<void()> fn);
    /// Threads the pool has started and not ended.
    int threadCount() const;

    /// True when nothing is queued or running.
    bool idle() const;
    /// Labels of queued or running tasks, one per label.
    std::vector<std::string> busyLabels() const;

    /// Called around a blocking wait on a pool thread: lends the pool an extra thread while this one is blocked,
    /// so that work the waiter depends on can still run.
    static void beginBlocking();
    static void endBlocking();
    static bool onPoolThread();

private:
    Pool();
    void worker();
    void spawnLocked();

    struct Task {
        std::string label;
        std::function<void()> fn;
    };

    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<Task> tasks_;
    std::map<std::string, int> inFlight_;
    std::size_t inFlightTotal_ = 0;
    const int base_;
    int threads_ = 0;
    int idle_ = 0;
    int blocked_ = 0;
};

/// RAII form of Pool::beginBlocking / endBlocking.
class BlockingScope {
public:
    BlockingScope() { Pool::beginBlocking(); }
    ~BlockingScope() { Pool::endBlocking(); }
    BlockingScope(const BlockingScope&) = delete;
    BlockingScope& operator=(const BlockingScope&) = delete;
};

}  // namespace dispatch::detail
