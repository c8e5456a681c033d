#include "dispatch/Activity.h"

#include <atomic>
#include <map>
#include <mutex>
#include <utility>

#include "core/Misuse.h"
#include "dispatch/Queue.h"
#include "dispatch/RunLoop.h"
#include "dispatch/detail/Pool.h"
#include "dispatch/detail/RunLoopImpl.h"
#include "dispatch/detail/Waiting.h"
#include "dispatch/detail/Wake.h"

namespace dispatch {

namespace {

using Source = std::function<std::vector<PendingRequest>()>;

struct Registry {
    std::mutex mutex;
    std::map<int, std::shared_ptr<Source>> sources;
    int nextId = 1;
    std::function<void(const std::string&)> failureHandler;
    std::atomic<long long> guardMillis{2000};
    std::atomic<bool> expireAtOnce{false};
    std::size_t expectedHeld = 0;  // main thread only
};

Registry& registry() {
    static Registry* r = new Registry();
    return *r;
}

void unregister(int id) {
    if (id == 0) return;
    std::shared_ptr<Source> dropped;
    {
        std::lock_guard lock(registry().mutex);
        auto it = registry().sources.find(id);
        if (it == registry().sources.end()) return;
        dropped = std::move(it->second);
        registry().sources.erase(it);
    }
    detail::Wake::shared().notify();
}

std::vector<std::shared_ptr<Source>> sourcesSnapshot() {
    std::lock_guard lock(registry().mutex);
    std::vector<std::shared_ptr<Source>> list;
    list.reserve(registry().sources.size());
    for (const auto& [id, source] : registry().sources) list.push_back(source);
    return list;
}

/// Labels of everything still pending; empty when idle. Sources first, then the pool, then the main loop: work
/// moves only in that direction, so nothing handed on during the check is missed. Quiet requests count only
/// beyond the number expected to be held; when they count, all of them are named.
std::vector<std::string> pendingLabels() {
    std::vector<std::string> labels;
    std::vector<std::string> quiet;
    for (const auto& source : sourcesSnapshot()) {
        for (auto& request : (*source)()) {
            (request.quiet ? quiet : labels).push_back(std::move(request.label));
        }
    }
    if (quiet.size() > registry().expectedHeld) {
        for (auto& label : quiet) labels.push_back(std::move(label) + " (silent)");
    }
    for (auto& label : detail::Pool::shared().busyLabels()) labels.push_back("queue " + label);
    auto& loop = detail::mainLoop().impl();
    if (const auto queued = loop.queuedCount(); queued > 0) {
        labels.push_back("main queue (" + std::to_string(queued) + " items)");
    } else if (loop.hasWork()) {
        labels.push_back("main loop (due timers)");
    }
    return labels;
}

std::string join(const std::vector<std::string>& labels) {
    std::string out;
    for (const auto& label : labels) {
        if (!out.empty()) out += ", ";
        out += label;
    }
    return out;
}

}  // namespace

ActivityRegistration& ActivityRegistration::operator=(ActivityRegistration&& o) noexcept {
    if (this != &o) {
        unregister(id_);
        id_ = std::exchange(o.id_, 0);
    }
    return *this;
}

ActivityRegistration::~ActivityRegistration() {
    unregister(id_);
}

ActivityRegistration registerRequestSource(std::function<std::vector<PendingRequest>()> pending) {
    int id = 0;
    {
        std::lock_guard lock(registry().mutex);
        id = registry().nextId++;
        registry().sources.emplace(id, std::make_shared<Source>(std::move(pending)));
    }
    return ActivityRegistration(id);
}

ActivityRegistration registerActivitySource(std::function<std::vector<std::string>()> pending) {
    return registerRequestSource([pending = std::move(pending)] {
        std::vector<PendingRequest> work;
        for (auto& label : pending()) work.push_back({std::move(label), false});
        return work;
    });
}

ExpectHeldRequests::ExpectHeldRequests(std::size_t count) : previous_(registry().expectedHeld) {
    assertMainThread("dispatch::ExpectHeldRequests");
    registry().expectedHeld = count;
}

ExpectHeldRequests::~ExpectHeldRequests() {
    registry().expectedHeld = previous_;
}

void notifyActivityChanged() {
    detail::Wake::shared().notify();
}

bool settle(std::chrono::milliseconds realGuard) {
    using std::chrono::steady_clock;
    assertMainThread("dispatch::settle");
    auto& loop = detail::mainLoop();
    auto& wake = detail::Wake::shared();
    const auto limit = steady_clock::now() + realGuard;
    for (;;) {
        loop.runUntilIdle();
        const auto seen = wake.generation();
        const auto labels = pendingLabels();
        // Idle only if nothing moved while we looked: a task finishing mid-check bumps the generation.
        if (labels.empty() && wake.generation() == seen) return true;
        const auto now = steady_clock::now();
        if (now >= limit) {
            if (labels.empty()) return true;  // idle at a glance; something keeps signalling
            std::function<void(const std::string&)> handler;
            {
                std::lock_guard lock(registry().mutex);
                handler = registry().failureHandler;
            }
            const std::string description =
                "still pending after " + std::to_string(realGuard.count()) + " ms: " + join(labels);
            if (handler) {
                handler(description);
            } else {
                core::misuse("settle: " + description);
            }
            return false;
        }
        if (!labels.empty()) {
            // Sources need not notify; the short slice bounds how long a quiet change goes unseen.
            wake.waitFor(seen, std::min(limit, now + std::chrono::milliseconds(5)));
        }
    }
}

void setSettleFailureHandler(std::function<void(const std::string& description)> handler) {
    std::lock_guard lock(registry().mutex);
    registry().failureHandler = std::move(handler);
}

void setTimedWaitRealGuard(std::chrono::milliseconds guard) {
    registry().guardMillis.store(guard.count());
}

void expireTimedWaitsAtOnce(bool value) {
    registry().expireAtOnce.store(value);
}

namespace detail {

std::chrono::milliseconds timedWaitRealGuard() {
    return std::chrono::milliseconds(registry().guardMillis.load());
}

bool timedWaitsExpireAtOnce() {
    return registry().expireAtOnce.load();
}

bool mainThreadWaitLooksDeadlocked() {
    if (!isMainThread()) return false;
    if (mainLoop().impl().queuedCount() == 0) return false;
    if (!Pool::shared().idle()) return false;
    // A request in flight is answered by its server on the network thread, not by the main queue: however long it
    // has been silent (a slow server), the wait may still end. Only with nothing in flight is the main queue the
    // one place the answer can come from.
    for (const auto& source : sourcesSnapshot()) {
        if (!(*source)().empty()) return false;
    }
    return true;
}

}  // namespace detail

}  // namespace dispatch
