#include "services/ServiceClock.h"

#include <chrono>

namespace orvio::services {

ServiceClock::ServiceClock(std::function<double()> base) : base_(std::move(base)) {
    if (!base_) base_ = &ServiceClock::systemNow;
}

double ServiceClock::systemNow() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

double ServiceClock::now() const {
    double base = base_();
    std::lock_guard lock(mutex_);
    return base + offset_;
}

double ServiceClock::offsetSeconds() const {
    std::lock_guard lock(mutex_);
    return offset_;
}

void ServiceClock::setOffsetSeconds(double offset) {
    std::lock_guard lock(mutex_);
    offset_ = offset;
}

void ServiceClock::setNow(double epochSeconds) {
    double base = base_();
    std::lock_guard lock(mutex_);
    offset_ = epochSeconds - base;
}

}  // namespace orvio::services
