#pragma once
// Test support: records what data-task completions deliver, and on which thread, for tests of any Session.
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "dispatch/Queue.h"
#include "net/Session.h"

namespace net::testing {

struct Delivery {
    std::optional<foundation::Data> data;
    ResponsePtr response;
    foundation::ErrorPtr error;
    bool onMainThread = false;
    bool onCallbackQueue = false;
};

class CompletionRecorder {
public:
    /// A completion that records into this recorder; `queue` is the queue it is expected to run on.
    DataTaskCompletion completion(std::optional<dispatch::Queue> queue = std::nullopt) {
        return [record = record_, queue](const std::optional<foundation::Data>& data, const ResponsePtr& response,
                                         const foundation::ErrorPtr& error) {
            Delivery delivery{data, response, error, dispatch::isMainThread(), queue && queue->isCurrent()};
            std::lock_guard lock(record->mutex);
            record->deliveries.push_back(std::move(delivery));
        };
    }

    std::vector<Delivery> deliveries() const {
        std::lock_guard lock(record_->mutex);
        return record_->deliveries;
    }
    std::size_t count() const {
        std::lock_guard lock(record_->mutex);
        return record_->deliveries.size();
    }
    /// The only delivery; fails the test through the returned empty value when there is not exactly one.
    std::optional<Delivery> single() const {
        std::lock_guard lock(record_->mutex);
        if (record_->deliveries.size() != 1) return std::nullopt;
        return record_->deliveries.front();
    }

private:
    struct Record {
        std::mutex mutex;
        std::vector<Delivery> deliveries;
    };
    std::shared_ptr<Record> record_ = std::make_shared<Record>();
};

}  // namespace net::testing
