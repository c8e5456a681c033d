#pragma once
// rx::Publisher<T, E>: a type-erased, cheaply copyable stream of values of T that ends with a Completion<E>
// (finished or failure). Operators are members returning new publishers:
//
//     cancellable_ = service.load(id)
//                        .map([](const Page& p) { return p.items; })
//                        .receiveOn(dispatch::Queue::main())
//                        .sink([this](const Items& items) { show(items); },
//                              [](const rx::Completion<LoadError>& c) { ... });
//
// Callbacks run on the thread that delivers (see receiveOn). Publishers are cold unless stated otherwise: each
// subscription runs the chain anew. Values are passed by const reference and copied where they are kept.
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/Misuse.h"
#include "core/Result.h"
#include "rx/Cancellable.h"
#include "rx/Completion.h"
#include "rx/Scheduler.h"
#include "rx/detail/Combining.h"
#include "rx/detail/Fwd.h"
#include "rx/detail/Observer.h"
#include "rx/detail/Timing.h"

namespace rx {

template <class T>
class Published;

/// What a custom source gets at each subscription: call `receive(value)` for each value and
/// `complete(completion)` once, one call at a time and nothing after the completion; return a Cancellable that
/// stops the work. See Publisher(SubscribeFn).
template <class T, class E = Never>
using Subscriber = detail::ObserverPtr<T, E>;

/// Callbacks for handleEvents; each may be left empty.
template <class T, class E>
struct EventHandlers {
    std::function<void()> receiveSubscription;
    std::function<void(const T&)> receiveOutput;
    std::function<void(const Completion<E>&)> receiveCompletion;
    std::function<void()> receiveCancel;
};

namespace detail {
template <class P>
struct IsPublisher : std::false_type {};
template <class T, class E>
struct IsPublisher<Publisher<T, E>> : std::true_type {};

template <class R>
struct ResultTraits;
template <class U, class E>
struct ResultTraits<tl::expected<U, E>> {
    using Value = U;
    using Error = E;
};

template <class O>
struct OptionalTraits;
template <class U>
struct OptionalTraits<std::optional<U>> {
    using Value = U;
};

/// An operator whose state observes the upstream: subscribes it and returns a handle that cancels the state.
template <class State, class Upstream>
Cancellable subscribeState(const Upstream& upstream, const std::shared_ptr<State>& state) {
    state->link.attach(upstream.subscribe(state));
    return Cancellable::make([state] { state->cancel(); });
}
}  // namespace detail

template <class T, class E>
class Publisher {
public:
    using Output = T;
    using Failure = E;
    using SubscribeFn = std::function<Cancellable(detail::ObserverPtr<T, E>)>;

    /// An unset publisher; subscribing to it is a programming error.
    Publisher() = default;
    /// A custom source: `subscribe` starts one subscription for the subscriber and returns the handle that ends
    /// it (the chain's own handle guarantees silence after cancel, also for a delivery racing on another thread).
    ///
    ///     rx::Publisher<Data, Error>([](rx::Subscriber<Data, Error> s) {
    ///         auto task = start([s](Data d) {
    ///             s->receive(d);
    ///             s->complete(rx::Completion<Error>::finished());
    ///         });
    ///         return rx::Cancellable::make([task] { task->cancel(); });
    ///     });
    explicit Publisher(SubscribeFn subscribe) : subscribe_(std::make_shared<const SubscribeFn>(std::move(subscribe))) {}

    /// Low-level entry used by operators and sources.
    Cancellable subscribe(detail::ObserverPtr<T, E> observer) const {
        if (!subscribe_) {
            core::misuse("rx::Publisher: subscribing to an unset publisher");
            return {};
        }
        return (*subscribe_)(std::move(observer));
    }

    // MARK: - Subscribing

    [[nodiscard]] Cancellable sink(std::function<void(const T&)> onValue,
                                   std::function<void(const Completion<E>&)> onCompletion) const {
        auto observer = std::make_shared<detail::SinkObserver<T, E>>(std::move(onValue), std::move(onCompletion));
        observer->attach(subscribe(observer));
        return Cancellable::make([observer] { observer->cancel(); });
    }

    [[nodiscard]] Cancellable sink(std::function<void(const T&)> onValue) const requires std::is_same_v<E, Never> {
        return sink(std::move(onValue), nullptr);
    }

    /// Calls `setter` on the object for every value while the object lives (held weakly).
    template <class O, class V>
    [[nodiscard]] Cancellable assign(const std::shared_ptr<O>& object,
                                     void (O::*setter)(V)) const requires std::is_same_v<E, Never> {
        std::weak_ptr<O> weak = object;
        return sink([weak, setter](const T& value) {
            if (auto strong = weak.lock()) ((*strong).*setter)(value);
        });
    }

    /// Sets `target` on every value. The subscription lives as long as `target`.
    void assign(Published<T>& target) const requires std::is_same_v<E, Never>;

    // MARK: - Transforming values

    template <class F>
    auto map(F fn) const {
        using U = std::decay_t<std::invoke_result_t<F&, const T&>>;
        return Publisher<U, E>([up = *this, fn = std::move(fn)](detail::ObserverPtr<U, E> down) {
            return up.subscribe(detail::makeObserver<T, E>([down, fn](const T& v) mutable { down->receive(fn(v)); },
                                                           [down](const Completion<E>& c) { down->complete(c); }));
        });
    }

    /// `fn` returns core::Result<U, E2>; an error ends the stream with that failure. E2 must be E unless this
    /// publisher cannot fail.
    template <class F>
    auto tryMap(F fn) const {
        using R = std::decay_t<std::invoke_result_t<F&, const T&>>;
        using U = typename detail::ResultTraits<R>::Value;
        using E2 = typename detail::ResultTraits<R>::Error;
        static_assert(std::is_same_v<E, Never> || std::is_same_v<E, E2>, "tryMap: the error type must be E");
        struct State final : detail::Observer<T, E> {
            State(detail::ObserverPtr<U, E2> d, F f) : down(std::move(d)), fn(std::move(f)) {}
            void receive(const T& value) override {
                if (done) return;
                R result = fn(value);
                if (result) {
                    down->receive(*result);
                } else if (!done.exchange(true)) {
                    link.cancel();
                    down->complete(Completion<E2>::failure(std::move(result).error()));
                }
            }
            void complete(const Completion<E>& c) override {
                if (done.exchange(true)) return;
                link.cancel();
                down->complete(detail::convertCompletion<E2>(c));
            }
            void cancel() {
                done = true;
                link.cancel();
            }
            detail::ObserverPtr<U, E2> down;
            F fn;
            std::atomic<bool> done{false};
            detail::UpstreamLink link;
        };
        return Publisher<U, E2>([up = *this, fn = std::move(fn)](detail::ObserverPtr<U, E2> down) {
            return detail::subscribeState(up, std::make_shared<State>(std::move(down), fn));
        });
    }

    template <class F>
    auto mapError(F fn) const {
        using E2 = std::decay_t<std::invoke_result_t<F&, const E&>>;
        return Publisher<T, E2>([up = *this, fn = std::move(fn)](detail::ObserverPtr<T, E2> down) {
            return up.subscribe(
                detail::makeObserver<T, E>([down](const T& v) { down->receive(v); },
                                           [down, fn](const Completion<E>& c) mutable {
                                               down->complete(c.isFinished() ? Completion<E2>::finished()
                                                                             : Completion<E2>::failure(fn(c.error())));
                                           }));
        });
    }

    /// Lets an infallible publisher join chains that can fail with E2.
    template <class E2>
    Publisher<T, E2> setFailureType() const requires std::is_same_v<E, Never> {
        return Publisher<T, E2>([up = *this](detail::ObserverPtr<T, E2> down) {
            return up.subscribe(detail::makeObserver<T, E>(
                [down](const T& v) { down->receive(v); },
                [down](const Completion<E>&) { down->complete(Completion<E2>::finished()); }));
        });
    }

    template <class F>
    Publisher filter(F predicate) const {
        return Publisher([up = *this, predicate = std::move(predicate)](detail::ObserverPtr<T, E> down) {
            return up.subscribe(detail::makeObserver<T, E>(
                [down, predicate](const T& v) mutable {
                    if (predicate(v)) down->receive(v);
                },
                [down](const Completion<E>& c) { down->complete(c); }));
        });
    }

    /// `fn` returns std::optional<U>; empty results are dropped.
    template <class F>
    auto compactMap(F fn) const {
        using U = typename detail::OptionalTraits<std::decay_t<std::invoke_result_t<F&, const T&>>>::Value;
        return Publisher<U, E>([up = *this, fn = std::move(fn)](detail::ObserverPtr<U, E> down) {
            return up.subscribe(detail::makeObserver<T, E>(
                [down, fn](const T& v) mutable {
                    if (auto u = fn(v)) down->receive(*u);
                },
                [down](const Completion<E>& c) { down->complete(c); }));
        });
    }

    /// Pairs each value with the object while it lives; values are dropped once it is gone. The completion
    /// passes either way.
    template <class O>
    Publisher<std::pair<std::shared_ptr<O>, T>, E> withUnretained(std::weak_ptr<O> object) const {
        using Out = std::pair<std::shared_ptr<O>, T>;
        return Publisher<Out, E>([up = *this, object = std::move(object)](detail::ObserverPtr<Out, E> down) {
            return up.subscribe(detail::makeObserver<T, E>(
                [down, object](const T& v) {
                    if (auto strong = object.lock()) down->receive(Out(std::move(strong), v));
                },
                [down](const Completion<E>& c) { down->complete(c); }));
        });
    }
    template <class O>
    Publisher<std::pair<std::shared_ptr<O>, T>, E> withUnretained(const std::shared_ptr<O>& object) const {
        return withUnretained(std::weak_ptr<O>(object));
    }

    // MARK: - Flattening

    /// `fn` returns a Publisher<U, E>; every inner publisher runs (no limit) and their values are merged.
    /// Finishes when the upstream and all inners have finished; the first failure ends everything.
    template <class F>
    auto flatMap(F fn) const {
        return flatten(std::move(fn), false);
    }

    /// As flatMap, but a new value cancels the inner publisher of the previous one.
    template <class F>
    auto flatMapLatest(F fn) const {
        return flatten(std::move(fn), true);
    }

    // MARK: - Errors

    /// On failure, continues with the publisher `fn(error)` returns (of any failure type).
    template <class F>
    auto catchError(F fn) const {
        using P = std::decay_t<std::invoke_result_t<F&, const E&>>;
        static_assert(detail::IsPublisher<P>::value, "catchError: the handler must return a Publisher");
        static_assert(std::is_same_v<typename P::Output, T>, "catchError: the replacement must have the same output");
        using E2 = typename P::Failure;
        struct State final : detail::Observer<T, E> {
            State(detail::ObserverPtr<T, E2> d, F f) : down(std::move(d)), fn(std::move(f)) {}
            void receive(const T& value) override { down->receive(value); }
            void complete(const Completion<E>& c) override {
                link.cancel();
                if (c.isFinished()) {
                    down->complete(Completion<E2>::finished());
                    return;
                }
                if (replacement.isCancelled()) return;
                P next = fn(c.error());
                auto d = down;
                replacement.attach(next.subscribe(detail::makeObserver<T, E2>(
                    [d](const T& v) { d->receive(v); }, [d](const Completion<E2>& c2) { d->complete(c2); })));
            }
            void cancel() {
                replacement.cancel();
                link.cancel();
            }
            detail::ObserverPtr<T, E2> down;
            F fn;
            detail::UpstreamLink link;
            detail::UpstreamLink replacement;
        };
        return Publisher<T, E2>([up = *this, fn = std::move(fn)](detail::ObserverPtr<T, E2> down) {
            return detail::subscribeState(up, std::make_shared<State>(std::move(down), fn));
        });
    }

    /// On failure, sends `value` and finishes.
    Publisher<T, Never> replaceError(T value) const {
        return Publisher<T, Never>([up = *this, value = std::move(value)](detail::ObserverPtr<T, Never> down) {
            return up.subscribe(detail::makeObserver<T, E>([down](const T& v) { down->receive(v); },
                                                           [down, value](const Completion<E>& c) {
                                                               if (c.isFailure()) down->receive(value);
                                                               down->complete(Completion<Never>::finished());
                                                           }));
        });
    }

    // MARK: - Side effects

    /// receiveCancel runs when the subscription is cancelled before it completed.
    Publisher handleEvents(EventHandlers<T, E> handlers) const {
        struct State final : detail::Observer<T, E> {
            State(detail::ObserverPtr<T, E> d, const EventHandlers<T, E>& h) : down(std::move(d)), handlers(h) {}
            void receive(const T& value) override {
                if (handlers.receiveOutput) handlers.receiveOutput(value);
                down->receive(value);
            }
            void complete(const Completion<E>& c) override {
                if (done.exchange(true)) return;
                if (handlers.receiveCompletion) handlers.receiveCompletion(c);
                down->complete(c);
            }
            void cancel() {
                if (!done.exchange(true) && handlers.receiveCancel) handlers.receiveCancel();
                link.cancel();
            }
            detail::ObserverPtr<T, E> down;
            EventHandlers<T, E> handlers;
            std::atomic<bool> done{false};
            detail::UpstreamLink link;
        };
        return Publisher([up = *this, handlers = std::move(handlers)](detail::ObserverPtr<T, E> down) {
            if (handlers.receiveSubscription) handlers.receiveSubscription();
            return detail::subscribeState(up, std::make_shared<State>(std::move(down), handlers));
        });
    }

    // MARK: - Selecting and reshaping

    /// The first value, then finished (the upstream is cancelled). Finishes without a value if the upstream does.
    Publisher first() const {
        return first([](const T&) { return true; });
    }

    /// The first value matching `predicate`, then finished.
    template <class F>
    Publisher first(F predicate) const {
        struct State final : detail::Observer<T, E> {
            State(detail::ObserverPtr<T, E> d, F p) : down(std::move(d)), predicate(std::move(p)) {}
            void receive(const T& value) override {
                if (done || !predicate(value) || done.exchange(true)) return;
                link.cancel();
                down->receive(value);
                down->complete(Completion<E>::finished());
            }
            void complete(const Completion<E>& c) override {
                if (done.exchange(true)) return;
                link.cancel();
                down->complete(c);
            }
            void cancel() {
                done = true;
                link.cancel();
            }
            detail::ObserverPtr<T, E> down;
            F predicate;
            std::atomic<bool> done{false};
            detail::UpstreamLink link;
        };
        return Publisher([up = *this, predicate = std::move(predicate)](detail::ObserverPtr<T, E> down) {
            return detail::subscribeState(up, std::make_shared<State>(std::move(down), predicate));
        });
    }

    Publisher dropFirst(std::size_t count = 1) const {
        return Publisher([up = *this, count](detail::ObserverPtr<T, E> down) {
            return up.subscribe(detail::makeObserver<T, E>(
                [down, remaining = count](const T& v) mutable {
                    if (remaining > 0) {
                        --remaining;
                    } else {
                        down->receive(v);
                    }
                },
                [down](const Completion<E>& c) { down->complete(c); }));
        });
    }

    /// Sends `values` synchronously at subscription, then the upstream's.
    Publisher prepend(std::vector<T> values) const {
        return Publisher([up = *this, values = std::move(values)](detail::ObserverPtr<T, E> down) {
            for (const auto& v : values) down->receive(v);
            return up.subscribe(down);
        });
    }
    Publisher prepend(T value) const { return prepend(std::vector<T>{std::move(value)}); }

    /// Drops a value equal to the one before it (`==`, or `same(previous, next)`).
    Publisher removeDuplicates() const {
        return removeDuplicates([](const T& a, const T& b) { return a == b; });
    }
    template <class F>
    Publisher removeDuplicates(F same) const {
        return Publisher([up = *this, same = std::move(same)](detail::ObserverPtr<T, E> down) {
            return up.subscribe(detail::makeObserver<T, E>(
                [down, same, last = std::optional<T>()](const T& v) mutable {
                    if (last && same(*last, v)) return;
                    last = v;
                    down->receive(v);
                },
                [down](const Completion<E>& c) { down->complete(c); }));
        });
    }

    // MARK: - Combining (see also rx::zip, rx::combineLatest, rx::merge)

    template <class U>
    Publisher<std::tuple<T, U>, E> zip(const Publisher<U, E>& other) const;
    template <class U>
    Publisher<std::tuple<T, U>, E> combineLatest(const Publisher<U, E>& other) const;
    Publisher merge(const Publisher& other) const;

    // MARK: - Time and threads

    /// Delivers every value and the completion through `scheduler`. With a queue this is always an
    /// asynchronous hop, even to the main queue from the main thread. A cancelled subscription drops what is
    /// still queued. Order is kept on serial queues (main, serial, manual), not on the concurrent global queue.
    Publisher receiveOn(Scheduler scheduler) const {
        return Publisher([up = *this, scheduler = std::move(scheduler)](detail::ObserverPtr<T, E> down) {
            return detail::subscribeState(up,
                                          std::make_shared<detail::ReceiveOnState<T, E>>(std::move(down), scheduler));
        });
    }

    /// Delivers every value and the completion `seconds` later on `scheduler` (its asyncAfter on the installed
    /// clock). Cancelling drops pending values.
    Publisher delay(double seconds, Scheduler scheduler) const {
        return Publisher([up = *this, seconds, scheduler = std::move(scheduler)](detail::ObserverPtr<T, E> down) {
            return detail::subscribeState(
                up, std::make_shared<detail::DelayState<T, E>>(std::move(down), seconds, scheduler));
        });
    }

    /// Sends a value only once `seconds` have passed without a newer one, on `scheduler`. When the upstream
    /// finishes, the value still waiting is sent at once before the completion; a failure drops it.
    Publisher debounce(double seconds, Scheduler scheduler) const {
        return Publisher([up = *this, seconds, scheduler = std::move(scheduler)](detail::ObserverPtr<T, E> down) {
            return detail::subscribeState(
                up, std::make_shared<detail::DebounceState<T, E>>(std::move(down), seconds, scheduler));
        });
    }

    /// Identity: publishers are type-erased already.
    const Publisher& eraseToAnyPublisher() const { return *this; }

private:
    template <class F>
    auto flatten(F fn, bool latestOnly) const {
        using P = std::decay_t<std::invoke_result_t<F&, const T&>>;
        static_assert(detail::IsPublisher<P>::value, "flatMap: the function must return a Publisher");
        static_assert(std::is_same_v<typename P::Failure, E>, "flatMap: inner publishers must fail with E");
        using U = typename P::Output;
        using State = detail::FlatMapState<T, U, E, F>;
        return Publisher<U, E>([up = *this, fn = std::move(fn), latestOnly](detail::ObserverPtr<U, E> down) {
            return detail::subscribeState(up, std::make_shared<State>(std::move(down), fn, latestOnly));
        });
    }

    std::shared_ptr<const SubscribeFn> subscribe_;
};

// MARK: - Combining free functions

/// One tuple per set of values, the n-th of each; subscribes in order. Fails on the first failure; finishes as
/// soon as an upstream has finished and nothing it sent is left to pair.
template <class E, class T0, class... Ts>
Publisher<std::tuple<T0, Ts...>, E> zip(const Publisher<T0, E>& first, const Publisher<Ts, E>&... rest) {
    using Out = std::tuple<T0, Ts...>;
    using State = detail::JoinState<true, E, T0, Ts...>;
    return Publisher<Out, E>([ups = std::make_tuple(first, rest...)](detail::ObserverPtr<Out, E> down) {
        auto state = std::make_shared<State>(std::move(down));
        state->start(ups);
        return Cancellable::make([state] { state->cancel(); });
    });
}

/// A tuple of the latest values once each upstream has sent one, then on every value. Fails on the first
/// failure; finishes when all have finished.
template <class E, class T0, class... Ts>
Publisher<std::tuple<T0, Ts...>, E> combineLatest(const Publisher<T0, E>& first, const Publisher<Ts, E>&... rest) {
    using Out = std::tuple<T0, Ts...>;
    using State = detail::JoinState<false, E, T0, Ts...>;
    return Publisher<Out, E>([ups = std::make_tuple(first, rest...)](detail::ObserverPtr<Out, E> down) {
        auto state = std::make_shared<State>(std::move(down));
        state->start(ups);
        return Cancellable::make([state] { state->cancel(); });
    });
}

/// Values of all upstreams as they come. Fails on the first failure; finishes when all have finished.
template <class T, class E>
Publisher<T, E> merge(std::vector<Publisher<T, E>> upstreams) {
    return Publisher<T, E>([ups = std::move(upstreams)](detail::ObserverPtr<T, E> down) {
        auto state = std::make_shared<detail::MergeState<T, E>>(std::move(down), ups.size());
        state->start(ups);
        return Cancellable::make([state] { state->cancel(); });
    });
}
template <class T, class E, class... More>
Publisher<T, E> merge(const Publisher<T, E>& first, const Publisher<T, E>& second, const More&... more) {
    return merge(std::vector<Publisher<T, E>>{first, second, more...});
}

template <class T, class E>
template <class U>
Publisher<std::tuple<T, U>, E> Publisher<T, E>::zip(const Publisher<U, E>& other) const {
    return rx::zip(*this, other);
}

template <class T, class E>
template <class U>
Publisher<std::tuple<T, U>, E> Publisher<T, E>::combineLatest(const Publisher<U, E>& other) const {
    return rx::combineLatest(*this, other);
}

template <class T, class E>
Publisher<T, E> Publisher<T, E>::merge(const Publisher& other) const {
    return rx::merge(*this, other);
}

}  // namespace rx
