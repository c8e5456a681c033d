/*
 * Keeps numbered writes in a mutex-guarded map: begin() adds an entry and returns its ticket,
 * whose end removes it. Tickets hold the registry weakly, so ending one after the registry is gone
 * does nothing.
 */
#include "shared/UserData/UserDataWrites.h"

namespace orvio {

std::shared_ptr<UserDataWrites> UserDataWrites::make() {
    return std::shared_ptr<UserDataWrites>(new UserDataWrites());
}

std::shared_ptr<UserDataWrites::Ticket> UserDataWrites::begin(std::string what) {
    std::uint64_t number = 0;
    {
        std::lock_guard lock(mutex_);
        number = next_++;
        underWay_.emplace(number, std::move(what));
    }
    return std::shared_ptr<Ticket>(new Ticket(weak_from_this(), number));
}

void UserDataWrites::Ticket::end() {
    // Of several racing calls, one gets the nonzero number and the rest get 0; numbers start at 1,
    // which leaves 0 free to mean ended.
    const std::uint64_t number = number_.exchange(0);
    if (number == 0) return;
    if (auto writes = writes_.lock()) writes->end(number);
}

void UserDataWrites::end(std::uint64_t number) {
    std::lock_guard lock(mutex_);
    underWay_.erase(number);
}

std::vector<std::string> UserDataWrites::underWay() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    out.reserve(underWay_.size());
    for (const auto& [number, what] : underWay_) out.push_back(what);
    return out;
}

bool UserDataWrites::idle() const {
    std::lock_guard lock(mutex_);
    return underWay_.empty();
}

}  // namespace orvio
