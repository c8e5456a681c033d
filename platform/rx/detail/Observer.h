#pragma once
// The receiving end of a subscription, and the terminal subscriber behind sink().
//
// Rules every operator follows: whoever calls receive() or complete() holds a strong reference to the callee
// for the duration of the call; events reach an observer one at a time (operators that join several upstreams
// serialise them); nothing follows a completion.
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>

#include "rx/Cancellable.h"
#include "rx/Completion.h"

namespace rx::detail {

template <class T, class E>
class Observer {
public:
    virtual ~Observer() = default;
    virtual void receive(const T& value) = 0;
    virtual void complete(const Completion<E>& completion) = 0;
};

template <class T, class E>
using ObserverPtr = std::shared_ptr<Observer<T, E>>;

template <class T, class E, class OnValue, class OnCompletion>
class FnObserver final : public Observer<T, E> {
public:
    FnObserver(OnValue onValue, OnCompletion onCompletion)
        : onValue_(std::move(onValue)), onCompletion_(std::move(onCompletion)) {}
    void receive(const T& value) override { onValue_(value); }
    void complete(const Completion<E>& completion) override { onCompletion_(completion); }

private:
    OnValue onValue_;
    OnCompletion onCompletion_;
};

template <class T, class E, class OnValue, class OnCompletion>
ObserverPtr<T, E> makeObserver(OnValue onValue, OnCompletion onCompletion) {
    return std::make_shared<FnObserver<T, E, OnValue, OnCompletion>>(std::move(onValue), std::move(onCompletion));
}

/// A completion of failure type `From` as one of failure type `To` (`From` is `Never` or `To`).
template <class To, class From>
Completion<To> convertCompletion(const Completion<From>& completion) {
    if constexpr (std::is_same_v<From, Never>) {
        return Completion<To>::finished();
    } else {
        static_assert(std::is_same_v<From, To>, "failure types differ");
        return completion;
    }
}

/// The end of a chain. Callbacks run under a per-subscription lock, so cancel() from another thread waits for a
/// callback in progress and no callback starts once cancel() has returned. Cancelling from inside a callback
/// (same thread) is allowed and returns at once.
template <class T, class E>
class SinkObserver final : public Observer<T, E> {
public:
    using ValueFn = std::function<void(const T&)>;
    using CompletionFn = std::function<void(const Completion<E>&)>;

    SinkObserver(ValueFn onValue, CompletionFn onCompletion)
        : callbacks_(std::make_shared<Callbacks>(Callbacks{std::move(onValue), std::move(onCompletion)})) {}

    void receive(const T& value) override {
        std::lock_guard lock(mutex_);
        if (!callbacks_) return;
        auto callbacks = callbacks_;  // survives a cancel from inside the callback
        if (callbacks->onValue) callbacks->onValue(value);
    }

    void complete(const Completion<E>& completion) override {
        // Declared before the lock so that they are released after it.
        std::shared_ptr<Callbacks> callbacks;
        Cancellable upstream;
        std::lock_guard lock(mutex_);
        if (!callbacks_) return;
        callbacks = std::move(callbacks_);
        upstream = std::move(upstream_);
        if (callbacks->onCompletion) callbacks->onCompletion(completion);
    }

    void attach(Cancellable upstream) {
        {
            std::lock_guard lock(mutex_);
            if (callbacks_) {
                upstream_ = std::move(upstream);
                return;
            }
        }
        upstream.cancel();
    }

    void cancel() {
        std::shared_ptr<Callbacks> callbacks;
        Cancellable upstream;
        {
            std::lock_guard lock(mutex_);
            callbacks = std::move(callbacks_);
            upstream = std::move(upstream_);
        }
        upstream.cancel();
    }

private:
    struct Callbacks {
        ValueFn onValue;
        CompletionFn onCompletion;
    };
    std::recursive_mutex mutex_;
    std::shared_ptr<Callbacks> callbacks_;  // null once completed or cancelled
    Cancellable upstream_;
};

}  // namespace rx::detail
