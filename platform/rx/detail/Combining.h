/*
 * Joins several upstreams into one downstream observer. The closures given to upstreams hold the
 * state strongly and the state holds their links, so ending a join means cancelling those links.
 * Event handlers test terminated_ under the mutex, and the flag is set before links are cancelled,
 * so events that arrive during the teardown are dropped. An upstream may deliver or even finish
 * inside its subscribe call, so the state must be ready for events before each subscription.
 */
#pragma once
// State of the operators that join several upstreams: flatMap (all inners, or only the latest), zip,
// combineLatest and merge. Each serialises what it sends downstream with a recursive lock held while it
// delivers, and cancels upstreams outside its own lock frame.
#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "rx/detail/Fwd.h"
#include "rx/detail/Observer.h"

namespace rx::detail {

// Calls fn_ for each outer value and forwards what the returned inner publishers send. With
// latestOnly_ a new inner replaces the one before it; otherwise they run side by side. The stream
// finishes when the outer upstream and the remaining inners have finished, and fails at the first
// failure.
template <class T, class U, class E, class F>
class FlatMapState final : public Observer<T, E>, public std::enable_shared_from_this<FlatMapState<T, U, E, F>> {
public:
    FlatMapState(ObserverPtr<U, E> down, F fn, bool latestOnly)
        : down_(std::move(down)), fn_(std::move(fn)), latestOnly_(latestOnly) {}

    // Nothing in this class attaches the outer subscription here; that is left to whoever
    // subscribes this observer.
    UpstreamLink link;

    void receive(const T& value) override {
        {
            std::lock_guard lock(mutex_);
            if (terminated_) return;
        }
        // Runs outside the lock taken above, so a slow fn_ does not hold up inners delivering on
        // other threads. The stream may end meanwhile, which is why terminated_ is tested again
        // afterwards.
        Publisher<U, E> inner = fn_(value);
        auto innerLink = std::make_shared<UpstreamLink>();
        std::uint64_t id = 0;
        std::map<std::uint64_t, std::shared_ptr<UpstreamLink>> replaced;
        {
            std::lock_guard lock(mutex_);
            if (terminated_) return;
            if (latestOnly_) replaced.swap(active_);
            id = ++lastId_;
            // Must come before the subscribe call below: innerValue drops values whose id is not
            // in active_, so an inner that sends at once would lose them.
            active_.emplace(id, innerLink);
        }
        // These ids have already left active_. If inner 2 replaces inner 1, a late value from 1 is
        // dropped even before its cancel takes effect.
        for (auto& [oldId, oldLink] : replaced) oldLink->cancel();
        auto self = this->shared_from_this();
        innerLink->attach(
            inner.subscribe(makeObserver<U, E>([self, id](const U& v) { self->innerValue(id, v); },
                                               [self, id](const Completion<E>& c) { self->innerComplete(id, c); })));
    }

    void complete(const Completion<E>& completion) override {
        std::unique_lock lock(mutex_);
        if (terminated_) return;
        // A finish with inners still running is only noted in upstreamFinished_; the last inner to
        // complete then ends the stream. A failure does not wait for them.
        if (completion.isFailure() || active_.empty()) {
            terminate(lock, completion);
            return;
        }
        upstreamFinished_ = true;
        lock.unlock();
        link.cancel();  // releases the finished upstream
    }

    void cancel() {
        std::map<std::uint64_t, std::shared_ptr<UpstreamLink>> inners;
        {
            std::lock_guard lock(mutex_);
            terminated_ = true;
            // Swapped out under the lock so the links can be cancelled without it.
            inners.swap(active_);
        }
        link.cancel();
        for (auto& [id, l] : inners) l->cancel();
    }

private:
    void innerValue(std::uint64_t id, const U& value) {
        std::lock_guard lock(mutex_);
        if (terminated_ || !active_.contains(id)) return;
        down_->receive(value);
    }

    void innerComplete(std::uint64_t id, const Completion<E>& completion) {
        std::shared_ptr<UpstreamLink> finished;  // released after the lock
        std::unique_lock lock(mutex_);
        auto it = active_.find(id);
        if (terminated_ || it == active_.end()) return;
        if (completion.isFailure()) {
            terminate(lock, completion);
            return;
        }
        finished = std::move(it->second);
        active_.erase(it);
        // Failures returned above, so this completion is a plain finish and can serve as the
        // stream's own.
        if (upstreamFinished_ && active_.empty()) terminate(lock, completion);
    }

    // Expects the lock held and returns with it held. The links are cancelled in between, with
    // this frame's hold released, because cancelling may run code that waits on another thread.
    void terminate(std::unique_lock<std::recursive_mutex>& lock, const Completion<E>& completion) {
        terminated_ = true;
        std::map<std::uint64_t, std::shared_ptr<UpstreamLink>> inners;
        inners.swap(active_);
        lock.unlock();
        link.cancel();
        for (auto& [id, l] : inners) l->cancel();
        lock.lock();
        down_->complete(completion);
    }

    ObserverPtr<U, E> down_;
    F fn_;
    const bool latestOnly_;
    // Recursive because down_ is called with it held, and the receiver may cancel or trigger
    // another value on the same thread.
    std::recursive_mutex mutex_;
    bool terminated_ = false;
    bool upstreamFinished_ = false;
    // Ids start at 1 and are not reused, so a replaced inner cannot be taken for a newer one.
    std::uint64_t lastId_ = 0;
    std::map<std::uint64_t, std::shared_ptr<UpstreamLink>> active_;
};

/// zip (Buffered = true: one tuple per set of queued values) and combineLatest (false: latest of each).
template <bool Buffered, class E, class... Ts>
class JoinState final : public std::enable_shared_from_this<JoinState<Buffered, E, Ts...>> {
public:
    static constexpr std::size_t N = sizeof...(Ts);
    using Out = std::tuple<Ts...>;

    explicit JoinState(ObserverPtr<Out, E> down) : down_(std::move(down)) {}

    /// Subscribes in order; stops subscribing once the join has ended.
    void start(const std::tuple<Publisher<Ts, E>...>& upstreams) {
        startEach(upstreams, std::index_sequence_for<Ts...>{});
    }

    void cancel() {
        {
            std::lock_guard lock(mutex_);
            terminated_ = true;
        }
        for (auto& l : links_) l.cancel();
    }

private:
    template <std::size_t... I>
    void startEach(const std::tuple<Publisher<Ts, E>...>& upstreams, std::index_sequence<I...>) {
        (startOne<I>(std::get<I>(upstreams)), ...);
    }

    template <std::size_t I>
    void startOne(const Publisher<std::tuple_element_t<I, Out>, E>& upstream) {
        using V = std::tuple_element_t<I, Out>;
        {
            std::lock_guard lock(mutex_);
            if (terminated_) return;
        }
        auto self = this->shared_from_this();
        links_[I].attach(
            upstream.subscribe(makeObserver<V, E>([self](const V& v) { self->template value<I>(v); },
                                                  [self](const Completion<E>& c) { self->template completed<I>(c); })));
    }

    template <std::size_t I>
    void value(const std::tuple_element_t<I, Out>& v) {
        std::unique_lock lock(mutex_);
        if (terminated_) return;
        if constexpr (Buffered) {
            std::get<I>(slots_).push_back(v);
            if (!allHave(std::index_sequence_for<Ts...>{})) return;
            // Taken off the queues before delivery, so a value arriving from inside receive()
            // finds them consistent and cannot pair the same items twice.
            Out out = popFronts(std::index_sequence_for<Ts...>{});
            down_->receive(out);
            // The receiver may have cancelled, or a nested value may have ended the join, during
            // the call above.
            if (terminated_) return;
            for (std::size_t k = 0; k < N; ++k) {
                // A finished upstream whose queue has run dry allows no further tuple. If A sends
                // 1 and 2 and finishes, B's first value gives a tuple and leaves 2 queued; B's
                // second empties A's queue and ends the join here.
                if (finished_[k] && emptyAt(k, std::index_sequence_for<Ts...>{})) {
                    terminate(lock, Completion<E>::finished());
                    return;
                }
            }
        } else {
            std::get<I>(slots_) = v;
            if (!allHave(std::index_sequence_for<Ts...>{})) return;
            // Nothing goes out until each upstream has sent once. After A sends 1 and B sends x,
            // the result is (1, x); when A then sends 2, it is (2, x).
            down_->receive(latest(std::index_sequence_for<Ts...>{}));
        }
    }

    template <std::size_t I>
    void completed(const Completion<E>& completion) {
        std::unique_lock lock(mutex_);
        if (terminated_) return;
        if (completion.isFailure()) {
            terminate(lock, completion);
            return;
        }
        finished_[I] = true;
        bool ends = false;
        if constexpr (Buffered) {
            // Values still queued can yet be paired, so in that case the end is left to value().
            ends = std::get<I>(slots_).empty();  // nothing left to pair with
        } else {
            // A finished upstream's last value stays in its slot and keeps being combined, so only
            // the last finish ends the join.
            ends = std::all_of(finished_.begin(), finished_.end(), [](bool f) { return f; });
        }
        if (ends) terminate(lock, completion);
    }

    // Same contract as in FlatMapState: called with the lock held, which is given up while the
    // links are cancelled and held again for the completion.
    void terminate(std::unique_lock<std::recursive_mutex>& lock, const Completion<E>& completion) {
        terminated_ = true;
        lock.unlock();
        for (auto& l : links_) l.cancel();
        lock.lock();
        down_->complete(completion);
    }

    template <std::size_t... I>
    bool allHave(std::index_sequence<I...>) const {
        if constexpr (Buffered) {
            return (!std::get<I>(slots_).empty() && ...);
        } else {
            return (std::get<I>(slots_).has_value() && ...);
        }
    }
    template <std::size_t... I>
    bool emptyAt(std::size_t k, std::index_sequence<I...>) const {
        // Turns the runtime index k into a tuple position by testing each I; only the position
        // equal to k looks at its queue.
        return ((k == I && std::get<I>(slots_).empty()) || ...);
    }
    template <std::size_t... I>
    Out popFronts(std::index_sequence<I...>) {
        // Needs a value in each queue, which allHave() has established; front() on an empty deque
        // is undefined.
        Out out(std::move(std::get<I>(slots_).front())...);
        (std::get<I>(slots_).pop_front(), ...);
        return out;
    }
    template <std::size_t... I>
    Out latest(std::index_sequence<I...>) const {
        return Out(*std::get<I>(slots_)...);
    }

    using Slots = std::conditional_t<Buffered, std::tuple<std::deque<Ts>...>, std::tuple<std::optional<Ts>...>>;

    ObserverPtr<Out, E> down_;
    std::recursive_mutex mutex_;
    bool terminated_ = false;
    Slots slots_;
    // Set by a normal finish only; a failure ends the join without it.
    std::array<bool, N> finished_{};
    std::array<UpstreamLink, N> links_;
};

template <class T, class E>
class MergeState final : public std::enable_shared_from_this<MergeState<T, E>> {
public:
    // The count must match the list later given to start(): it sizes links_, which start()
    // indexes, and is the number of finishes that ends the merge.
    MergeState(ObserverPtr<T, E> down, std::size_t count) : down_(std::move(down)), links_(count) {}

    void start(const std::vector<Publisher<T, E>>& upstreams) {
        // With no upstreams no completion would ever arrive, so the finish is sent here.
        if (upstreams.empty()) {
            down_->complete(Completion<E>::finished());
            return;
        }
        auto self = this->shared_from_this();
        for (std::size_t i = 0; i < upstreams.size(); ++i) {
            {
                // An earlier upstream may have failed during its own subscription, or the receiver
                // may have cancelled; the rest are then not subscribed.
                std::lock_guard lock(mutex_);
                if (terminated_) return;
            }
            links_[i].attach(upstreams[i].subscribe(makeObserver<T, E>(
                [self](const T& v) { self->value(v); }, [self](const Completion<E>& c) { self->completed(c); })));
        }
    }

    void cancel() {
        {
            std::lock_guard lock(mutex_);
            terminated_ = true;
        }
        for (auto& l : links_) l.cancel();
    }

private:
    void value(const T& v) {
        std::lock_guard lock(mutex_);
        if (!terminated_) down_->receive(v);
    }

    void completed(const Completion<E>& completion) {
        std::unique_lock lock(mutex_);
        if (terminated_) return;
        // Compared with the full count, not with those subscribed so far. With three upstreams,
        // one that finishes during its subscription makes the count 1, and the merge goes on.
        if (completion.isFailure() || ++finishedCount_ == links_.size()) {
            terminated_ = true;
            lock.unlock();
            for (auto& l : links_) l.cancel();
            lock.lock();
            down_->complete(completion);
        }
    }

    ObserverPtr<T, E> down_;
    std::recursive_mutex mutex_;
    bool terminated_ = false;
    std::size_t finishedCount_ = 0;
    std::vector<UpstreamLink> links_;
};

}  // namespace rx::detail
