/*
 * Moves activities through a process-wide registry that holds at most one current activity and a
 * list of invalidated ones. Both transitions assert the main thread, as the registry has no lock,
 * and use `shared_from_this`, so a shared pointer must own the activity.
 */
#include "activity/UserActivity.h"

#include "core/Misuse.h"
#include "dispatch/Queue.h"

namespace activity {

std::shared_ptr<UserActivity> UserActivity::make(std::string activityType) {
    return std::make_shared<UserActivity>(std::move(activityType));
}

void UserActivity::becomeCurrent() {
    dispatch::assertMainThread("activity::UserActivity::becomeCurrent");
    if (invalidated_) {
        core::misuse("activity::UserActivity: an invalidated activity cannot become current");
        return;
    }
    UserActivityRegistry::shared().current_ = shared_from_this();
}

void UserActivity::invalidate() {
    dispatch::assertMainThread("activity::UserActivity::invalidate");
    // Without this, a second call would list the activity twice.
    if (invalidated_) return;
    invalidated_ = true;
    auto& registry = UserActivityRegistry::shared();
    // Another activity may have become current since then; it keeps its place.
    if (registry.current_.get() == this) registry.current_.reset();
    registry.invalidated_.push_back(shared_from_this());
}

UserActivityRegistry& UserActivityRegistry::shared() {
    static UserActivityRegistry instance;
    return instance;
}

std::shared_ptr<UserActivity> UserActivityRegistry::current() const {
    return current_;
}

std::vector<std::shared_ptr<UserActivity>> UserActivityRegistry::invalidated() const {
    return invalidated_;
}

void UserActivityRegistry::reset() {
    current_.reset();
    invalidated_.clear();
}

}  // namespace activity
