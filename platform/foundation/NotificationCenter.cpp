#include "foundation/NotificationCenter.h"

#include <algorithm>
#include <utility>

#include "core/Misuse.h"

namespace foundation {

struct NotificationObserver::Entry {
    std::string name;
    NotificationSender senderFilter = nullptr;
    std::optional<dispatch::Queue> queue;

    // Null once removed. A delivery copies the pointer under the lock and calls outside it, so removal never
    // waits for a running block and the captures go away as soon as the last running call returns.
    mutable std::mutex mutex;
    std::shared_ptr<const NotificationCenter::Block> block;

    bool matches(const Notification& n) const {
        return (name.empty() || name == n.name) && (senderFilter == nullptr || senderFilter == n.sender);
    }

    std::shared_ptr<const NotificationCenter::Block> currentBlock() const {
        std::lock_guard lock(mutex);
        return block;
    }

    void deliver(const Notification& n) const {
        if (auto b = currentBlock(); b && *b) (*b)(n);
    }

    void clear() {
        std::shared_ptr<const NotificationCenter::Block> dropped;
        {
            std::lock_guard lock(mutex);
            dropped = std::move(block);
        }
        // `dropped` (and the block's captures) is released here, outside the lock: a capture's destructor may
        // remove other observers.
    }
};

// MARK: - NotificationObserver

NotificationObserver::NotificationObserver(std::weak_ptr<NotificationCenter> center, std::shared_ptr<Entry> entry)
    : center_(std::move(center)), entry_(std::move(entry)) {}

NotificationObserver::NotificationObserver(NotificationObserver&& other) noexcept
    : center_(std::move(other.center_)), entry_(std::move(other.entry_)) {}

NotificationObserver& NotificationObserver::operator=(NotificationObserver&& other) noexcept {
    if (this != &other) {
        remove();
        center_ = std::move(other.center_);
        entry_ = std::move(other.entry_);
    }
    return *this;
}

NotificationObserver::~NotificationObserver() {
    remove();
}

void NotificationObserver::remove() {
    auto entry = std::move(entry_);
    entry_.reset();
    if (!entry) return;
    if (auto center = center_.lock()) center->removeEntry(entry);
    center_.reset();
    entry->clear();
}

bool NotificationObserver::isActive() const {
    return entry_ && entry_->currentBlock() != nullptr;
}

// MARK: - NotificationCenter

namespace {

std::shared_ptr<NotificationCenter> makeDefault() {
    return NotificationCenter::make();
}

core::SingletonSlot<NotificationCenter>& defaultSlot() {
    static core::SingletonSlot<NotificationCenter> slot(&makeDefault);
    return slot;
}

}  // namespace

std::shared_ptr<NotificationCenter> NotificationCenter::defaultCenter() {
    return defaultSlot().get();
}

std::shared_ptr<NotificationCenter> NotificationCenter::make() {
    return std::shared_ptr<NotificationCenter>(new NotificationCenter());
}

core::ScopedOverride<NotificationCenter> NotificationCenter::overrideDefaultForTest(
    std::shared_ptr<NotificationCenter> replacement) {
    return core::ScopedOverride<NotificationCenter>(defaultSlot(), std::move(replacement));
}

NotificationCenter::~NotificationCenter() {
    // Tokens that outlive the centre hold only a weak reference; silence their blocks now.
    for (auto& entry : entries_) entry->clear();
}

void NotificationCenter::post(std::string name, std::any object, std::any userInfo, NotificationSender sender) {
    post(Notification{std::move(name), std::move(object), std::move(userInfo), sender});
}

void NotificationCenter::post(const Notification& notification) {
    // Snapshot the matching observers: one added during this post misses it; one removed during it is
    // skipped because its block is cleared before removal returns.
    std::vector<std::shared_ptr<NotificationObserver::Entry>> targets;
    {
        std::lock_guard lock(mutex_);
        for (const auto& entry : entries_) {
            if (entry->matches(notification)) targets.push_back(entry);
        }
    }
    if (targets.empty()) return;

    std::shared_ptr<const Notification> shared;  // one copy for all queued deliveries
    for (const auto& entry : targets) {
        if (entry->queue) {
            if (!shared) shared = std::make_shared<const Notification>(notification);
            entry->queue->async([entry, shared] { entry->deliver(*shared); });
        } else {
            entry->deliver(notification);
        }
    }
}

NotificationObserver NotificationCenter::addObserver(std::string name, NotificationSender senderFilter,
                                                     std::optional<dispatch::Queue> queue, Block block) {
    if (!block) core::misuse("NotificationCenter::addObserver: the block is empty");
    auto entry = std::make_shared<NotificationObserver::Entry>();
    entry->name = std::move(name);
    entry->senderFilter = senderFilter;
    entry->queue = std::move(queue);
    entry->block = std::make_shared<const Block>(std::move(block));
    {
        std::lock_guard lock(mutex_);
        entries_.push_back(entry);
    }
    return NotificationObserver(weak_from_this(), std::move(entry));
}

NotificationObserver NotificationCenter::addObserver(std::string name, Block block) {
    return addObserver(std::move(name), nullptr, std::nullopt, std::move(block));
}

std::size_t NotificationCenter::observerCount() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

void NotificationCenter::removeEntry(const std::shared_ptr<NotificationObserver::Entry>& entry) {
    std::lock_guard lock(mutex_);
    auto it = std::find(entries_.begin(), entries_.end(), entry);
    if (it != entries_.end()) entries_.erase(it);
}

}  // namespace foundation
