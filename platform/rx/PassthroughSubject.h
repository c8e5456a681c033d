#pragma once
// A subject without replay: `send` delivers synchronously on the sender's thread to the current subscribers,
// in subscription order. Subscribe, send and cancel are safe from any thread; a subscriber cancelled during a
// send is not called afterwards. Copies share the same subject.
#include <memory>
#include <type_traits>

#include "core/Result.h"
#include "rx/Publisher.h"
#include "rx/detail/SubjectCore.h"

namespace rx {

template <class T, class E = Never>
class PassthroughSubject {
public:
    PassthroughSubject() : core_(std::make_shared<detail::SubjectCore<T, E>>()) {}

    void send(const T& value) const { core_->send(value, false); }
    /// For subjects of core::Void: `subject.send()`.
    void send() const requires std::is_same_v<T, core::Void> { send(core::Void{}); }
    /// Ends the stream; later sends are ignored and later subscribers get this completion at once.
    void send(const Completion<E>& completion) const { core_->complete(completion); }

    Publisher<T, E> publisher() const {
        return Publisher<T, E>([weak = std::weak_ptr(core_)](detail::ObserverPtr<T, E> down) {
            if (auto core = weak.lock()) return core->subscribe(std::move(down), false);
            return Cancellable();  // the subject is gone: nothing will ever be sent
        });
    }
    Publisher<T, E> eraseToAnyPublisher() const { return publisher(); }

    std::size_t subscriberCount() const { return core_->subscriberCount(); }

private:
    std::shared_ptr<detail::SubjectCore<T, E>> core_;
};

}  // namespace rx
