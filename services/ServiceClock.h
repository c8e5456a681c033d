#pragma once
// The one clock of the stand-in services: the system clock or a function given by the embedder (tests pass their
// virtual clock), plus an offset the control API can move. Safe to read from any server thread.
#include <functional>
#include <mutex>

namespace orvio::services {

class ServiceClock {
public:
    /// `base` returns epoch seconds; empty means the system clock.
    explicit ServiceClock(std::function<double()> base = {});

    double now() const;
    double offsetSeconds() const;
    void setOffsetSeconds(double offset);
    /// Moves the offset so that now() reads `epochSeconds`.
    void setNow(double epochSeconds);

    static double systemNow();

private:
    std::function<double()> base_;
    mutable std::mutex mutex_;
    double offset_ = 0;
};

}  // namespace orvio::services
