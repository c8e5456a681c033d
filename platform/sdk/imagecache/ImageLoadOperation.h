#pragma once
// The handle of one image load. Cancelling it means its completion never runs: the manager checks the flag on the
// main thread right before it delivers, so a cancel made on the main thread always wins over a result already on
// its way. Safe to use from any thread; dropping the handle does not cancel the load.
#include <functional>
#include <memory>
#include <mutex>

namespace imagecache {

class ImageLoadOperation {
public:
    ImageLoadOperation() = default;
    ImageLoadOperation(const ImageLoadOperation&) = delete;
    ImageLoadOperation& operator=(const ImageLoadOperation&) = delete;

    /// Stops the load: its completion will not run. Cancelling a finished load changes nothing.
    void cancel();
    bool isCancelled() const;
    /// True once the completion has run, or once the load was cancelled.
    bool isFinished() const;

    // For managers: what cancel() should also stop, and the step right before delivery.
    void setCancelAction(std::function<void()> action);
    /// Marks the load finished; false when it was cancelled (or delivered) first, and then nothing may be delivered.
    bool beginDelivery();

private:
    mutable std::mutex mutex_;
    bool finished_ = false;
    bool cancelled_ = false;
    std::function<void()> cancelAction_;
};

using ImageLoadOperationPtr = std::shared_ptr<ImageLoadOperation>;

}  // namespace imagecache
