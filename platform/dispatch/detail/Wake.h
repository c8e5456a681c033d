#pragma once
// One process-wide "something changed" signal: posts to the main queue, pool completions, activity changes and
// stop requests bump it. The main loop, settle() and runUntil() sleep on it instead of polling.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace dispatch::detail {

class Wake {
public:
    static Wake& shared();

    void notify();
    std::uint64_t generation() const;
    /// Sleeps until the generation differs from `seen` or `until` passes.
    void waitFor(std::uint64_t seen, std::chrono::steady_clock::time_point until);

private:
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::uint64_t generation_ = 0;
};

}  // namespace dispatch::detail
