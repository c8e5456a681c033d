#pragma once
// A subject that keeps its latest value: a subscriber gets the current value synchronously at subscription,
// then every value sent. Otherwise as PassthroughSubject. Copies share the same subject.
#include <memory>

#include "rx/Publisher.h"
#include "rx/detail/SubjectCore.h"

namespace rx {

template <class T, class E = Never>
class CurrentValueSubject {
public:
    explicit CurrentValueSubject(T initial) : core_(std::make_shared<detail::SubjectCore<T, E>>(std::move(initial))) {}

    T value() const { return core_->value(); }
    /// Stores `value`, then sends it.
    void send(const T& value) const { core_->send(value, true); }
    void send(const Completion<E>& completion) const { core_->complete(completion); }

    Publisher<T, E> publisher() const {
        return Publisher<T, E>([weak = std::weak_ptr(core_)](detail::ObserverPtr<T, E> down) {
            if (auto core = weak.lock()) return core->subscribe(std::move(down), true);
            return Cancellable();
        });
    }
    Publisher<T, E> eraseToAnyPublisher() const { return publisher(); }

    std::size_t subscriberCount() const { return core_->subscriberCount(); }

private:
    std::shared_ptr<detail::SubjectCore<T, E>> core_;
};

}  // namespace rx
