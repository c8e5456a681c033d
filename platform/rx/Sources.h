#pragma once
// Publishers that start a chain: Just, Fail, Empty and Deferred. Future is in rx/Future.h.
#include <type_traits>
#include <utility>

#include "rx/Publisher.h"

namespace rx {

/// Sends `value` during subscription, then finishes. `rx::Just(5)` cannot fail; `rx::Just<MyError>(5)` has
/// failure type MyError.
template <class E = Never, class T>
Publisher<std::decay_t<T>, E> Just(T&& value) {
    using V = std::decay_t<T>;
    return Publisher<V, E>([value = V(std::forward<T>(value))](detail::ObserverPtr<V, E> down) {
        down->receive(value);
        down->complete(Completion<E>::finished());
        return Cancellable();
    });
}

/// Fails with `error` during subscription, on the subscribing thread: `rx::Fail<Item>(LoadError::offline)`.
template <class T, class E>
Publisher<T, std::decay_t<E>> Fail(E&& error) {
    using F = std::decay_t<E>;
    return Publisher<T, F>([error = F(std::forward<E>(error))](detail::ObserverPtr<T, F> down) {
        down->complete(Completion<F>::failure(error));
        return Cancellable();
    });
}

/// Finishes during subscription without a value.
template <class T, class E = Never>
Publisher<T, E> Empty() {
    return Publisher<T, E>([](detail::ObserverPtr<T, E> down) {
        down->complete(Completion<E>::finished());
        return Cancellable();
    });
}

/// Calls `factory` at each subscription and subscribes to the publisher it returns.
template <class F>
auto Deferred(F factory) {
    using P = std::decay_t<std::invoke_result_t<F&>>;
    static_assert(detail::IsPublisher<P>::value, "Deferred: the factory must return a Publisher");
    using T = typename P::Output;
    using E = typename P::Failure;
    return Publisher<T, E>([factory = std::move(factory)](detail::ObserverPtr<T, E> down) mutable {
        return factory().subscribe(std::move(down));
    });
}

}  // namespace rx
