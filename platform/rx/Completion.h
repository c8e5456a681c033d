#pragma once
// How a stream ends: finished, or failed with an error of its failure type. `Never` is the failure type of
// streams that cannot fail; no value of it exists.
#include <optional>
#include <utility>

namespace rx {

/// The failure type of infallible publishers. It cannot be constructed.
struct Never {
    Never() = delete;
    friend bool operator==(const Never&, const Never&) { return true; }
};

template <class E>
class Completion {
public:
    static Completion finished() { return Completion(); }
    static Completion failure(E error) {
        Completion c;
        c.error_.emplace(std::move(error));
        return c;
    }

    bool isFinished() const { return !error_.has_value(); }
    bool isFailure() const { return error_.has_value(); }
    /// The error of a failure; calling it on a finished completion is a programming error.
    const E& error() const { return *error_; }

    friend bool operator==(const Completion& a, const Completion& b) { return a.error_ == b.error_; }

private:
    Completion() = default;
    std::optional<E> error_;
};

}  // namespace rx
