#pragma once
// The notification centre: named broadcasts with an optional payload, delivered to the observers of that name.
//
// Observers without a queue run synchronously on the posting thread, in registration order; observers with a
// queue get the notification enqueued there (a main-queue observer always runs later). An observer added while
// a post is running misses that post; an observer removed while a post is running is not called afterwards.
// Every operation is safe from any thread, and posting from inside an observer is fine.
//
// Payloads are `std::any` with exactly one C++ type per notification name; the type is documented beside each
// name constant. `std::any_cast` is exact (`int` is not `std::int64_t`).
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/ScopedOverride.h"
#include "dispatch/Queue.h"

namespace foundation {

/// An identity for sender filters: the address of the posting object, or null for none.
using NotificationSender = const void*;

struct Notification {
    std::string name;
    std::any object;
    std::any userInfo;
    /// Who posted it; null when the poster gave none.
    NotificationSender sender = nullptr;
};

class NotificationCenter;

/// Keeps an observer registered while alive. Destroying it, assigning over it or calling `remove()` removes
/// the observer: once removal returns, the block is never called again (a call already running on another
/// thread finishes). Removing from inside the block itself is fine.
class NotificationObserver {
public:
    NotificationObserver() = default;
    NotificationObserver(NotificationObserver&& other) noexcept;
    NotificationObserver& operator=(NotificationObserver&& other) noexcept;
    NotificationObserver(const NotificationObserver&) = delete;
    NotificationObserver& operator=(const NotificationObserver&) = delete;
    ~NotificationObserver();

    void remove();
    /// True while the observer is registered.
    bool isActive() const;

    struct Entry;

private:
    friend class NotificationCenter;
    NotificationObserver(std::weak_ptr<NotificationCenter> center, std::shared_ptr<Entry> entry);

    std::weak_ptr<NotificationCenter> center_;
    std::shared_ptr<Entry> entry_;
};

class NotificationCenter : public std::enable_shared_from_this<NotificationCenter> {
public:
    using Block = std::function<void(const Notification&)>;

    /// The process-wide centre.
    static std::shared_ptr<NotificationCenter> defaultCenter();
    /// A private centre (tests, or a component that wants its own).
    static std::shared_ptr<NotificationCenter> make();
    /// While the handle lives, `defaultCenter()` answers `replacement`.
    [[nodiscard]] static core::ScopedOverride<NotificationCenter> overrideDefaultForTest(
        std::shared_ptr<NotificationCenter> replacement);

    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;
    ~NotificationCenter();

    /// Delivers to every observer of `name` whose sender filter is null or equals `sender`.
    void post(std::string name, std::any object = {}, std::any userInfo = {}, NotificationSender sender = nullptr);
    void post(const Notification& notification);

    /// Observes `name` (an empty name observes every notification). With a non-null `senderFilter` only
    /// notifications posted with that sender are delivered. Without a queue `block` runs synchronously on the
    /// posting thread; with one it is enqueued there. The observer stays registered while the token lives.
    [[nodiscard]] NotificationObserver addObserver(std::string name, NotificationSender senderFilter,
                                                   std::optional<dispatch::Queue> queue, Block block);
    /// Shorthand: any sender, synchronous delivery.
    [[nodiscard]] NotificationObserver addObserver(std::string name, Block block);

    /// How many observers are registered (for tests and diagnostics).
    std::size_t observerCount() const;

private:
    NotificationCenter() = default;
    friend class NotificationObserver;
    void removeEntry(const std::shared_ptr<NotificationObserver::Entry>& entry);

    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<NotificationObserver::Entry>> entries_;  // registration order
};

}  // namespace foundation
