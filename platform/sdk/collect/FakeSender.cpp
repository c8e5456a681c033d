/*
 * Records requests under a mutex that reading and clearing take too; `requests` returns a copy, so
 * a list already fetched is unaffected by later sends or a clear.
 */
#include "collect/FakeSender.h"

#include <utility>

namespace collect {

void FakeSender::send(foundation::URLRequest request) {
    std::lock_guard lock(mutex_);
    requests_.push_back(std::move(request));
}

std::vector<foundation::URLRequest> FakeSender::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::size_t FakeSender::requestCount() const {
    std::lock_guard lock(mutex_);
    return requests_.size();
}

void FakeSender::clear() {
    std::lock_guard lock(mutex_);
    requests_.clear();
}

}  // namespace collect
