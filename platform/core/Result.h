#pragma once
// Failures are values: Result<T, E> is tl::expected<T, E>; Result<Void, E> for operations without a value.
#include <tl/expected.hpp>

namespace core {

template <class T, class E>
using Result = tl::expected<T, E>;

template <class E>
using Unexpected = tl::unexpected<E>;

/// The value of a successful operation that produces nothing.
struct Void {
    friend bool operator==(Void, Void) { return true; }
};

template <class E>
Unexpected<std::decay_t<E>> fail(E&& error) {
    return Unexpected<std::decay_t<E>>(std::forward<E>(error));
}

}  // namespace core
