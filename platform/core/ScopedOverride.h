#pragma once
// Test seam for singletons: installs a replacement in a slot and restores the previous one when destroyed.
#include <memory>
#include <mutex>
#include <utility>

namespace core {

/// A process-wide slot holding the shared instance of T, replaceable by tests.
template <class T>
class SingletonSlot {
public:
    explicit SingletonSlot(std::shared_ptr<T> (*factory)()) : factory_(factory) {}

    std::shared_ptr<T> get() {
        std::lock_guard lock(mutex_);
        if (!value_) value_ = factory_();
        return value_;
    }

    std::shared_ptr<T> exchange(std::shared_ptr<T> replacement) {
        std::lock_guard lock(mutex_);
        return std::exchange(value_, std::move(replacement));
    }

private:
    std::mutex mutex_;
    std::shared_ptr<T> (*factory_)();
    std::shared_ptr<T> value_;
};

/// RAII: while alive, the slot answers `replacement`; afterwards the previous instance again.
template <class T>
class ScopedOverride {
public:
    ScopedOverride(SingletonSlot<T>& slot, std::shared_ptr<T> replacement)
        : slot_(&slot), previous_(slot.exchange(std::move(replacement))) {}
    ScopedOverride(ScopedOverride&& other) noexcept
        : slot_(std::exchange(other.slot_, nullptr)), previous_(std::move(other.previous_)) {}
    ScopedOverride(const ScopedOverride&) = delete;
    ScopedOverride& operator=(const ScopedOverride&) = delete;
    ScopedOverride& operator=(ScopedOverride&&) = delete;
    ~ScopedOverride() {
        if (slot_) slot_->exchange(std::move(previous_));
    }

private:
    SingletonSlot<T>* slot_;
    std::shared_ptr<T> previous_;
};

}  // namespace core
