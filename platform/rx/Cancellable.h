#pragma once
// RAII handles of subscriptions. Destroying a Cancellable, calling cancel() or assigning over it cancels the
// subscription; once cancel() has returned, the subscriber gets no further value or completion, even one
// already queued on another executor.
//
// To guarantee this, a subscriber's callbacks run under a per-subscription lock: cancel() called on one thread
// while a callback of that subscription runs on another waits for that callback to return. So a callback must
// not block waiting for the thread that cancels it (a sync to the main queue from a callback whose subscription
// the main thread cancels). Cancelling from inside the callback itself is fine.
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>
#include <vector>

namespace rx {

class CancellableSet;

class Cancellable {
public:
    Cancellable() noexcept = default;

    /// A handle that runs `onCancel` once, at the first cancel() or when released. `onCancel` may be move-only.
    template <class F>
    static Cancellable make(F onCancel) {
        Cancellable c;
        c.handle_ = std::make_unique<FnHandle<std::decay_t<F>>>(std::move(onCancel));
        return c;
    }

    Cancellable(Cancellable&& other) noexcept : handle_(std::move(other.handle_)) {}
    /// Cancels what this handle held, then takes over `other`'s subscription.
    Cancellable& operator=(Cancellable&& other) noexcept;
    Cancellable(const Cancellable&) = delete;
    Cancellable& operator=(const Cancellable&) = delete;
    ~Cancellable();

    void cancel();
    /// True while the handle holds a subscription that it has not cancelled.
    bool isActive() const { return handle_ != nullptr; }

    /// Moves the handle into `set` (the subscription then lives as long as the set).
    void store(CancellableSet& set) &&;

private:
    struct Handle {
        virtual ~Handle() = default;
        virtual void cancel() = 0;
    };
    template <class F>
    struct FnHandle final : Handle {
        explicit FnHandle(F f) : fn(std::move(f)) {}
        void cancel() override { fn(); }
        F fn;
    };

    std::unique_ptr<Handle> handle_;
};

/// A bag of subscriptions that cancels them all when destroyed. Safe from any thread.
class CancellableSet {
public:
    CancellableSet() = default;
    CancellableSet(const CancellableSet&) = delete;
    CancellableSet& operator=(const CancellableSet&) = delete;
    ~CancellableSet();

    void insert(Cancellable cancellable);
    void cancelAll();
    std::size_t size() const;
    bool empty() const { return size() == 0; }

private:
    mutable std::mutex mutex_;
    std::vector<Cancellable> items_;
};

namespace detail {

/// An operator's hold on its upstream subscription, which may arrive after the operator has already ended
/// (a source that completes during subscription): a subscription attached after cancel() is cancelled at once.
class UpstreamLink {
public:
    void attach(Cancellable upstream);
    void cancel();
    bool isCancelled() const;

private:
    mutable std::mutex mutex_;
    bool cancelled_ = false;
    Cancellable upstream_;
};

}  // namespace detail
}  // namespace rx
