#pragma once
// The shared state of subjects and observable values: an ordered list of subscribers, thread-safe, delivering
// outside its lock on the sending thread. The list is copied on write so that a send takes a snapshot cheaply;
// a subscriber removed during a send is skipped from then on.
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "rx/Cancellable.h"
#include "rx/detail/Observer.h"

namespace rx::detail {

template <class T, class E>
class SubjectCore final : public std::enable_shared_from_this<SubjectCore<T, E>> {
public:
    SubjectCore() = default;
    explicit SubjectCore(T initial) : value_(std::move(initial)) {}

    /// Adds the observer. With `replay`, the current value is sent to it first (outside the lock). After the
    /// subject completed, the observer gets that completion at once.
    Cancellable subscribe(ObserverPtr<T, E> observer, bool replay) {
        auto entry = std::make_shared<Entry>(std::move(observer));
        std::optional<T> current;
        std::optional<Completion<E>> ended;
        {
            std::lock_guard lock(mutex_);
            if (completion_) {
                ended = completion_;
            } else {
                auto next = std::make_shared<List>(*entries_);
                next->push_back(entry);
                entries_ = std::move(next);
                if (replay) current = value_;
            }
        }
        if (ended) {
            entry->observer->complete(*ended);
            return {};
        }
        if (current && entry->active) entry->observer->receive(*current);
        std::weak_ptr<SubjectCore> weak = this->shared_from_this();
        return Cancellable::make([weak, entry] {
            entry->active = false;
            if (auto core = weak.lock()) core->remove(entry);
        });
    }

    /// Stores the value (when the subject keeps one) and sends it to every subscriber. Ignored after completion.
    void send(const T& value, bool store) {
        std::shared_ptr<const List> entries;
        {
            std::lock_guard lock(mutex_);
            if (completion_) return;
            if (store) value_ = value;
            entries = entries_;
        }
        for (const auto& entry : *entries) {
            if (entry->active) entry->observer->receive(value);
        }
    }

    void complete(const Completion<E>& completion) {
        std::shared_ptr<const List> entries;
        {
            std::lock_guard lock(mutex_);
            if (completion_) return;
            completion_ = completion;
            entries = std::exchange(entries_, std::make_shared<List>());
        }
        for (const auto& entry : *entries) {
            if (entry->active.exchange(false)) entry->observer->complete(completion);
        }
    }

    T value() const {
        std::lock_guard lock(mutex_);
        return *value_;
    }

    std::size_t subscriberCount() const {
        std::lock_guard lock(mutex_);
        return entries_->size();
    }

private:
    struct Entry {
        explicit Entry(ObserverPtr<T, E> o) : observer(std::move(o)) {}
        ObserverPtr<T, E> observer;
        std::atomic<bool> active{true};
    };
    using List = std::vector<std::shared_ptr<Entry>>;

    void remove(const std::shared_ptr<Entry>& entry) {
        std::shared_ptr<const List> old;  // released after the lock
        std::lock_guard lock(mutex_);
        auto next = std::make_shared<List>();
        next->reserve(entries_->size());
        for (const auto& e : *entries_) {
            if (e != entry) next->push_back(e);
        }
        old = std::exchange(entries_, std::move(next));
    }

    mutable std::mutex mutex_;
    std::shared_ptr<const List> entries_ = std::make_shared<List>();
    std::optional<T> value_;
    std::optional<Completion<E>> completion_;
};

}  // namespace rx::detail
