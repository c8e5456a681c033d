#pragma once
// An observable property: `observe(callback, emitInitial)` calls back synchronously on the thread that sets the
// value (every assignment, equal values included); with `emitInitial`, once at subscription with the current
// value. `publisher()` gives the same stream, starting with the current value.
#include <functional>
#include <memory>

#include "rx/Cancellable.h"
#include "rx/Publisher.h"
#include "rx/detail/SubjectCore.h"

namespace rx {

template <class T>
class Observable {
public:
    explicit Observable(T initial = T()) : core_(std::make_shared<detail::SubjectCore<T, Never>>(std::move(initial))) {}
    Observable(const Observable&) = delete;
    Observable& operator=(const Observable&) = delete;

    T get() const { return core_->value(); }
    void set(const T& value) { core_->send(value, true); }

    [[nodiscard]] Cancellable observe(std::function<void(const T&)> callback, bool emitInitial) const {
        auto p = publisher();
        return (emitInitial ? p : p.dropFirst()).sink(std::move(callback));
    }

    Publisher<T, Never> publisher() const {
        return Publisher<T, Never>([weak = std::weak_ptr(core_)](detail::ObserverPtr<T, Never> down) {
            if (auto core = weak.lock()) return core->subscribe(std::move(down), true);
            return Cancellable();
        });
    }

private:
    std::shared_ptr<detail::SubjectCore<T, Never>> core_;
};

}  // namespace rx
