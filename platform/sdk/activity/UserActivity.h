#pragma once
// User activities: what the viewer is doing, offered to the system (the app marks the programme playing with its
// external media content identifier). A registry answers the current and the invalidated activities for tests.
// Main thread.
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace activity {

class UserActivity : public std::enable_shared_from_this<UserActivity> {
public:
    static std::shared_ptr<UserActivity> make(std::string activityType);
    explicit UserActivity(std::string activityType) : activityType_(std::move(activityType)) {}

    const std::string& activityType() const { return activityType_; }
    const std::optional<std::string>& externalMediaContentIdentifier() const { return externalMediaContentIdentifier_; }
    void setExternalMediaContentIdentifier(std::optional<std::string> identifier) {
        externalMediaContentIdentifier_ = std::move(identifier);
    }
    std::optional<std::string> title;

    /// Makes this the current activity (the previous one stops being current). An invalidated activity cannot
    /// become current again.
    void becomeCurrent();
    /// Stops being current for good.
    void invalidate();
    bool isInvalidated() const { return invalidated_; }

private:
    std::string activityType_;
    std::optional<std::string> externalMediaContentIdentifier_;
    bool invalidated_ = false;
};

class UserActivityRegistry {
public:
    static UserActivityRegistry& shared();
    std::shared_ptr<UserActivity> current() const;
    /// Invalidated activities, oldest first.
    std::vector<std::shared_ptr<UserActivity>> invalidated() const;
    /// Forgets everything (test set-up).
    void reset();

private:
    friend class UserActivity;
    std::shared_ptr<UserActivity> current_;
    std::vector<std::shared_ptr<UserActivity>> invalidated_;
};

}  // namespace activity
