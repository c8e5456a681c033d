#pragma once
// Records what a publisher delivers, for tests: the values in order and the completion. Safe to read while
// another thread delivers. Releasing it (or cancel()) cancels the subscription.
//
//     rx::TestSubscriber<int, LoadError> sub(client.load());
//     advance(1);
//     EXPECT_EQ(sub.values(), std::vector<int>{1, 2});
//     EXPECT_TRUE(sub.isFinished());
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "rx/Cancellable.h"
#include "rx/Completion.h"
#include "rx/Publisher.h"

namespace rx {

template <class T, class E = Never>
class TestSubscriber {
public:
    TestSubscriber() : record_(std::make_shared<Record>()) {}
    explicit TestSubscriber(const Publisher<T, E>& publisher) : TestSubscriber() { subscribe(publisher); }

    /// Subscribes to `publisher` (ending a previous subscription); what was recorded is kept.
    void subscribe(const Publisher<T, E>& publisher) {
        cancellable_ = publisher.sink(
            [record = record_](const T& value) {
                std::lock_guard lock(record->mutex);
                record->values.push_back(value);
            },
            [record = record_](const Completion<E>& completion) {
                std::lock_guard lock(record->mutex);
                record->completion = completion;
            });
    }

    void cancel() { cancellable_.cancel(); }

    std::vector<T> values() const {
        std::lock_guard lock(record_->mutex);
        return record_->values;
    }
    std::size_t valueCount() const {
        std::lock_guard lock(record_->mutex);
        return record_->values.size();
    }
    std::optional<Completion<E>> completion() const {
        std::lock_guard lock(record_->mutex);
        return record_->completion;
    }
    bool isCompleted() const { return completion().has_value(); }
    bool isFinished() const {
        auto c = completion();
        return c && c->isFinished();
    }
    /// The failure's error, or nothing when the stream has not failed.
    std::optional<E> failure() const {
        auto c = completion();
        if (c && c->isFailure()) return c->error();
        return std::nullopt;
    }

    /// Forgets what was recorded (the subscription stays).
    void clear() {
        std::lock_guard lock(record_->mutex);
        record_->values.clear();
        record_->completion.reset();
    }

private:
    struct Record {
        std::mutex mutex;
        std::vector<T> values;
        std::optional<Completion<E>> completion;
    };
    std::shared_ptr<Record> record_;
    Cancellable cancellable_;
};

}  // namespace rx
