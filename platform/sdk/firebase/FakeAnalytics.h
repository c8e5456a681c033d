/*
 * Stores events under a mutex and hands them out as copies, so a test can compare them while other
 * threads still log.
 */
#pragma once
// Analytics for tests: keeps every logged event, in order, from any thread.
#include <mutex>
#include <vector>

#include "firebase/Analytics.h"

namespace firebase {

struct LoggedEvent {
    std::string name;
    EventParameters parameters;
    // Memberwise equality lets a test compare a whole list of events at once.
    friend bool operator==(const LoggedEvent&, const LoggedEvent&) = default;
};

class FakeAnalytics final : public Analytics {
public:
    void log(const std::string& name, const EventParameters& parameters) override {
        std::lock_guard lock(mutex_);
        events_.push_back({name, parameters});
    }
    std::vector<LoggedEvent> events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }
    // Lets one fake serve several phases of a test without earlier events in the way.
    void clear() {
        std::lock_guard lock(mutex_);
        events_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<LoggedEvent> events_;
};

}  // namespace firebase
