#include "rx/Cancellable.h"

namespace rx {

Cancellable& Cancellable::operator=(Cancellable&& other) noexcept {
    if (this != &other) {
        auto old = std::exchange(handle_, std::move(other.handle_));
        if (old) old->cancel();
    }
    return *this;
}

Cancellable::~Cancellable() {
    cancel();
}

void Cancellable::cancel() {
    // Taken out first so that a handle cancelled again from inside its own onCancel does nothing.
    if (auto handle = std::move(handle_)) handle->cancel();
}

void Cancellable::store(CancellableSet& set) && {
    set.insert(std::move(*this));
}

CancellableSet::~CancellableSet() {
    cancelAll();
}

void CancellableSet::insert(Cancellable cancellable) {
    std::lock_guard lock(mutex_);
    items_.push_back(std::move(cancellable));
}

void CancellableSet::cancelAll() {
    std::vector<Cancellable> items;
    {
        std::lock_guard lock(mutex_);
        items.swap(items_);
    }
    // Cancelled outside the lock: a subscriber's cancellation may insert into this set again.
    for (auto& item : items) item.cancel();
}

std::size_t CancellableSet::size() const {
    std::lock_guard lock(mutex_);
    return items_.size();
}

namespace detail {

void UpstreamLink::attach(Cancellable upstream) {
    {
        std::lock_guard lock(mutex_);
        if (!cancelled_) {
            upstream_ = std::move(upstream);
            return;
        }
    }
    upstream.cancel();
}

void UpstreamLink::cancel() {
    Cancellable upstream;
    {
        std::lock_guard lock(mutex_);
        cancelled_ = true;
        upstream = std::move(upstream_);
    }
    upstream.cancel();
}

bool UpstreamLink::isCancelled() const {
    std::lock_guard lock(mutex_);
    return cancelled_;
}

}  // namespace detail
}  // namespace rx
