#pragma once
// rx::Future: an eager single-result publisher. The start function runs at once, when the future is created,
// and gets a promise; the one result it fulfils goes to every subscriber (value then finished, or the
// failure), and at once to subscribers that come after it. Later calls of the promise are ignored. The promise
// may be called from any thread; delivery happens on that thread (or the subscribing thread, once resolved).
//
//     rx::Future<Profile, LoadError>([this](rx::Promise<Profile, LoadError> promise) {
//         load([promise](core::Result<Profile, LoadError> r) { promise(std::move(r)); });
//     });
//
// A future that cannot fail takes the value itself: rx::Promise<int> is called with an int.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/Result.h"
#include "rx/Publisher.h"

namespace rx {

namespace detail {

template <class T, class E>
using PromiseArg = std::conditional_t<std::is_same_v<E, Never>, T, core::Result<T, E>>;

template <class T, class E>
class FutureState final : public std::enable_shared_from_this<FutureState<T, E>> {
public:
    using Arg = PromiseArg<T, E>;

    void resolve(Arg result) {
        std::vector<std::shared_ptr<Entry>> entries;
        {
            std::lock_guard lock(mutex_);
            if (result_) return;
            result_.emplace(std::move(result));
            entries.swap(entries_);
        }
        for (const auto& entry : entries) {
            if (entry->active) deliver(*entry->observer, *result_);  // result_ is never written again
        }
    }

    Cancellable subscribe(ObserverPtr<T, E> observer) {
        auto entry = std::make_shared<Entry>(std::move(observer));
        {
            std::lock_guard lock(mutex_);
            if (!result_) {
                entries_.push_back(entry);
                std::weak_ptr<FutureState> weak = this->shared_from_this();
                return Cancellable::make([weak, entry] {
                    entry->active = false;
                    if (auto state = weak.lock()) state->remove(entry);
                });
            }
        }
        deliver(*entry->observer, *result_);
        return {};
    }

private:
    struct Entry {
        explicit Entry(ObserverPtr<T, E> o) : observer(std::move(o)) {}
        ObserverPtr<T, E> observer;
        std::atomic<bool> active{true};
    };

    static void deliver(Observer<T, E>& observer, const Arg& result) {
        if constexpr (std::is_same_v<E, Never>) {
            observer.receive(result);
            observer.complete(Completion<E>::finished());
        } else if (result) {
            observer.receive(*result);
            observer.complete(Completion<E>::finished());
        } else {
            observer.complete(Completion<E>::failure(result.error()));
        }
    }

    void remove(const std::shared_ptr<Entry>& entry) {
        std::shared_ptr<Entry> removed;  // released after the lock
        std::lock_guard lock(mutex_);
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (*it == entry) {
                removed = std::move(*it);
                entries_.erase(it);
                break;
            }
        }
    }

    std::mutex mutex_;
    std::optional<Arg> result_;
    std::vector<std::shared_ptr<Entry>> entries_;
};

}  // namespace detail

template <class T, class E = Never>
using Promise = std::function<void(detail::PromiseArg<T, E>)>;

template <class T, class E = Never, class F>
Publisher<T, E> Future(F start) {
    auto state = std::make_shared<detail::FutureState<T, E>>();
    start(Promise<T, E>([state](detail::PromiseArg<T, E> result) { state->resolve(std::move(result)); }));
    return Publisher<T, E>([state](detail::ObserverPtr<T, E> down) { return state->subscribe(std::move(down)); });
}

}  // namespace rx
