#include "net/URLSession.h"

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <iterator>
#include <mutex>
#include <utility>

#include "core/Misuse.h"
#include "foundation/URLError.h"
#include "net/detail/CurlDriver.h"

namespace net {

namespace {

using foundation::URLErrorCode;

std::string nextQueueLabel() {
    static std::atomic<int> next{1};
    return "net.session." + std::to_string(next.fetch_add(1));
}

class DataTask final : public Task, public std::enable_shared_from_this<DataTask> {
public:
    DataTask(std::shared_ptr<URLSession> session, foundation::URLRequest request, DataTaskCompletion completion,
             bool refused)
        : session_(std::move(session)),
          request_(std::move(request)),
          completion_(std::move(completion)),
          identifier_(nextTaskIdentifier()),
          refused_(refused) {}

    void resume() override {
        {
            std::lock_guard lock(mutex_);
            if (state_ != State::Suspended) return;
            state_ = State::Running;
        }
        if (refused_) {
            deliver({std::nullopt, nullptr, foundation::makeURLError(URLErrorCode::Cancelled, request_.url())});
            return;
        }
        if (auto valid = request_.validate(); !valid) {
            deliver({std::nullopt, nullptr, valid.error()});
            return;
        }
        const auto scheme = request_.url().scheme();
        if (!scheme || (*scheme != "http" && *scheme != "https")) {
            deliver({std::nullopt, nullptr, foundation::makeURLError(URLErrorCode::UnsupportedURL, request_.url())});
            return;
        }
        if (!request_.url().host()) {
            deliver({std::nullopt, nullptr, foundation::makeURLError(URLErrorCode::BadURL, request_.url())});
            return;
        }
        // The transfer holds the task: a running task keeps itself alive.
        detail::TransferJob job{
            .request = request_,
            .idleSeconds = Session::effectiveRequestTimeout(request_, session_->configuration()),
            .resourceSeconds = session_->configuration().timeoutIntervalForResource,
            .finish = [self = shared_from_this()](detail::TransferOutcome outcome) {
                self->deliver(std::move(outcome));
            }};
        const auto id = detail::CurlDriver::shared().start(std::move(job));
        std::lock_guard lock(mutex_);
        transferId_ = id;
        if (state_ == State::Canceling || state_ == State::Completed) {
            // Cancelled while it was being handed to the network thread.
            detail::CurlDriver::shared().cancel(id);
        }
    }

    void cancel() override {
        std::optional<std::uint64_t> transfer;
        {
            std::lock_guard lock(mutex_);
            if (state_ == State::Completed || state_ == State::Canceling) return;
            state_ = State::Canceling;
            transfer = transferId_;
        }
        if (transfer) detail::CurlDriver::shared().cancel(*transfer);
        deliver({std::nullopt, nullptr, foundation::makeURLError(URLErrorCode::Cancelled, request_.url())});
    }

    State state() const override {
        std::lock_guard lock(mutex_);
        return state_;
    }

    const foundation::URLRequest& originalRequest() const override { return request_; }
    std::uint64_t taskIdentifier() const override { return identifier_; }

private:
    /// Hands the outcome to the callback queue, once: the first outcome wins (a cancel racing the end of the
    /// transfer delivers only one of the two).
    void deliver(detail::TransferOutcome outcome) {
        DataTaskCompletion completion;
        {
            std::lock_guard lock(mutex_);
            if (delivered_) return;
            delivered_ = true;
            state_ = State::Completed;
            completion = std::move(completion_);
        }
        if (!completion) return;
        session_->callbackQueue().async([completion = std::move(completion), outcome = std::move(outcome)] {
            completion(outcome.data, outcome.response, outcome.error);
        });
    }

    std::shared_ptr<URLSession> session_;
    const foundation::URLRequest request_;
    DataTaskCompletion completion_;
    const std::uint64_t identifier_;
    const bool refused_;

    mutable std::mutex mutex_;
    State state_ = State::Suspended;
    bool delivered_ = false;
    std::optional<std::uint64_t> transferId_;
};

}  // namespace

URLSession::URLSession(SessionConfiguration configuration, dispatch::Queue queue, bool neverInvalidate)
    : configuration_(std::move(configuration)), queue_(std::move(queue)), neverInvalidate_(neverInvalidate) {}

std::shared_ptr<URLSession> URLSession::make(SessionConfiguration configuration,
                                             std::optional<dispatch::Queue> delegateQueue) {
    auto queue = delegateQueue ? *delegateQueue : dispatch::SerialQueue::make(nextQueueLabel());
    return std::make_shared<URLSession>(std::move(configuration), std::move(queue), false);
}

std::shared_ptr<URLSession> URLSession::makeShared() {
    return std::make_shared<URLSession>(SessionConfiguration::sharedDefault(),
                                        dispatch::SerialQueue::make("net.session.shared"), true);
}

TaskPtr URLSession::dataTask(foundation::URLRequest request, DataTaskCompletion completion) {
    const bool refused = invalidated_.load();
    if (refused) core::misuse("URLSession::dataTask: the session was invalidated");
    auto self = std::static_pointer_cast<URLSession>(shared_from_this());
    return std::make_shared<DataTask>(std::move(self), std::move(request), std::move(completion), refused);
}

void URLSession::finishTasksAndInvalidate() {
    if (neverInvalidate_) return;
    invalidated_.store(true);
}

core::Result<foundation::Data, foundation::ErrorPtr> contentsOf(const foundation::URL& url, double timeout) {
    if (dispatch::isMainThread()) core::misuse("net::contentsOf blocks and must not run on the main thread");
    if (url.isFileURL()) {
        std::ifstream in(url.path(), std::ios::binary);
        if (!in) return core::fail(foundation::makeURLError(URLErrorCode::FileDoesNotExist, url));
        return foundation::Data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    foundation::URLRequest request(url);
    request.setTimeoutInterval(timeout);
    const auto scheme = url.scheme();
    if (!scheme || (*scheme != "http" && *scheme != "https") || !url.host()) {
        return core::fail(foundation::makeURLError(URLErrorCode::UnsupportedURL, url));
    }
    // The outcome is taken on the network thread itself: no queue is needed, so a caller on a pool thread cannot
    // starve the delivery.
    struct Wait {
        std::mutex mutex;
        std::condition_variable cv;
        std::optional<detail::TransferOutcome> outcome;
    };
    auto wait = std::make_shared<Wait>();
    detail::CurlDriver::shared().start(detail::TransferJob{
        .request = request,
        .idleSeconds = timeout,
        .resourceSeconds = std::nullopt,
        .finish = [wait](detail::TransferOutcome outcome) {
            {
                std::lock_guard lock(wait->mutex);
                wait->outcome = std::move(outcome);
            }
            wait->cv.notify_all();
        }});
    std::unique_lock lock(wait->mutex);
    wait->cv.wait(lock, [&] { return wait->outcome.has_value(); });
    if (wait->outcome->error) return core::fail(wait->outcome->error);
    return wait->outcome->data.value_or(foundation::Data{});
}

}  // namespace net
