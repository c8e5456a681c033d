#pragma once
// A published property: `get`, `set` and a publisher that sends the current value synchronously at
// subscription and then every assignment, equal values included. It never completes.
//
// Unlike the original property wrapper, which emits before it stores, `set` stores first and then emits: a
// subscriber that reads the property during the emission sees the new value.
#include <memory>

#include "rx/Cancellable.h"
#include "rx/Publisher.h"
#include "rx/detail/SubjectCore.h"

namespace rx {

template <class T>
class Published {
public:
    explicit Published(T initial = T()) : core_(std::make_shared<detail::SubjectCore<T, Never>>(std::move(initial))) {}
    Published(const Published&) = delete;
    Published& operator=(const Published&) = delete;

    T get() const { return core_->value(); }
    void set(const T& value) { core_->send(value, true); }

    Publisher<T, Never> publisher() const {
        return Publisher<T, Never>([weak = std::weak_ptr(core_)](detail::ObserverPtr<T, Never> down) {
            if (auto core = weak.lock()) return core->subscribe(std::move(down), true);
            return Cancellable();
        });
    }

private:
    template <class, class>
    friend class Publisher;

    std::shared_ptr<detail::SubjectCore<T, Never>> core_;
    CancellableSet assigned_;  // subscriptions made by Publisher::assign(*this); after core_, released first
};

template <class T, class E>
void Publisher<T, E>::assign(Published<T>& target) const requires std::is_same_v<E, Never> {
    sink([weak = std::weak_ptr(target.core_)](const T& value) {
        if (auto core = weak.lock()) core->send(value, true);
    }).store(target.assigned_);
}

}  // namespace rx
