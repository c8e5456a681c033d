#pragma once
// The handle of one running search. Cancelling it means its completion never runs: the client checks the flag on
// the completion queue right before it delivers, so a cancel made on that queue (the main queue by default)
// always wins over an answer already on its way. Safe to use from any thread.
#include <functional>
#include <memory>
#include <mutex>

namespace hostedsearch {

class Operation {
public:
    Operation() = default;
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;

    /// True once the completion has run, or once the operation was cancelled.
    bool isFinished() const;
    bool isCancelled() const;
    /// Stops the operation: its completion will not run. Cancelling a finished operation changes nothing.
    void cancel();

    // For clients: what cancel() should also stop (the transfer), and the step right before delivery.
    void setCancelAction(std::function<void()> action);
    /// Marks the operation finished; false when it was cancelled first (then nothing may be delivered).
    bool beginDelivery();

private:
    mutable std::mutex mutex_;
    bool finished_ = false;
    bool cancelled_ = false;
    std::function<void()> cancelAction_;
};

using OperationPtr = std::shared_ptr<Operation>;

}  // namespace hostedsearch
