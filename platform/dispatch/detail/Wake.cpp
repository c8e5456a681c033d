#include "dispatch/detail/Wake.h"

namespace dispatch::detail {

Wake& Wake::shared() {
    // Never destroyed: pool threads may still signal while the process exits.
    static Wake* wake = new Wake();
    return *wake;
}

void Wake::notify() {
    {
        std::lock_guard lock(mutex_);
        ++generation_;
    }
    cv_.notify_all();
}

std::uint64_t Wake::generation() const {
    std::lock_guard lock(mutex_);
    return generation_;
}

void Wake::waitFor(std::uint64_t seen, std::chrono::steady_clock::time_point until) {
    std::unique_lock lock(mutex_);
    cv_.wait_until(lock, until, [&] { return generation_ != seen; });
}

}  // namespace dispatch::detail
