/*
 * Turns URL requests into transfers on the process-wide curl driver and brings the outcome back to
 * the caller. A session hands out tasks; a resumed task checks its URL, gives the driver a job
 * with the session's limits, and posts the result to the session's queue. The task holds its
 * session and the job holds the task, so a caller may drop both after the resume. The blocking
 * read of a URL's contents uses the driver without a session and waits on a condition variable
 * instead.
 */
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
#include "net/detail/TaskBase.h"

namespace net {

namespace {

using foundation::URLErrorCode;

// Counts from 1, so no session shares pool 0, which contentsOf uses; sharing it would make both
// count against one limit of connections per host.
std::uint64_t nextPoolIdentifier() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1);
}

std::string nextQueueLabel() {
    static std::atomic<int> next{1};
    return "net.session." + std::to_string(next.fetch_add(1));
}

class DataTask final : public detail::TaskBase, public std::enable_shared_from_this<DataTask> {
public:
    DataTask(std::shared_ptr<URLSession> session, foundation::URLRequest request, DataTaskCompletion completion,
             bool refused)
        : TaskBase(std::move(request), std::move(completion), refused), session_(std::move(session)) {}

    void resume() override {
        // False after a cancel(), for one, so a resume that comes late starts no transfer.
        if (!startRunning()) return;
        const auto& request = originalRequest();
        const auto scheme = request.url().scheme();
        if (!scheme || (*scheme != "http" && *scheme != "https")) {
            deliver({std::nullopt, nullptr, foundation::makeURLError(URLErrorCode::UnsupportedURL, request.url())});
            return;
        }
        if (!request.url().host()) {
            deliver({std::nullopt, nullptr, foundation::makeURLError(URLErrorCode::BadURL, request.url())});
            return;
        }
        // The transfer holds the task: a running task keeps itself alive.
        detail::TransferJob job{
            .request = request,
            .idleSeconds = Session::effectiveRequestTimeout(request, session_->configuration()),
            .resourceSeconds = session_->configuration().timeoutIntervalForResource,
            .pool = session_->poolIdentifier(),
            .maximumConnectionsPerHost = session_->configuration().httpMaximumConnectionsPerHost,
            .finish = [self = shared_from_this()](detail::TransferOutcome outcome) {
                self->deliver({std::move(outcome.data), std::move(outcome.response), std::move(outcome.error)});
            }};
        const auto id = detail::CurlDriver::shared().start(std::move(job));
        // cancel() finds no identifier until this store. If the task has ended by then, the
        // transfer is cancelled here; when it ended because the outcome was already delivered, the
        // driver ignores an identifier it has forgotten.
        std::lock_guard lock(taskMutex());
        transferId_ = id;
        if (endedLocked()) {
            // Cancelled while it was being handed to the network thread.
            detail::CurlDriver::shared().cancel(id);
        }
    }

    void cancel() override {
        std::optional<std::uint64_t> transfer;
        // The identifier is copied out while the task changes state, and the driver is called
        // after startCanceling returns. False means there is nothing left to cancel, which keeps a
        // second cancel() from delivering twice.
        if (!startCanceling([&] { transfer = transferId_; })) return;
        if (transfer) detail::CurlDriver::shared().cancel(*transfer);
        deliverCancelled();
    }

private:
    void post(std::function<void()> delivery) override { session_->callbackQueue().async(std::move(delivery)); }

    std::shared_ptr<URLSession> session_;
    std::optional<std::uint64_t> transferId_;  ///< guarded by taskMutex()
};

}  // namespace

URLSession::URLSession(SessionConfiguration configuration, dispatch::Queue queue, bool neverInvalidate)
    : configuration_(std::move(configuration)),
      queue_(std::move(queue)),
      neverInvalidate_(neverInvalidate),
      poolIdentifier_(nextPoolIdentifier()) {}

std::shared_ptr<URLSession> URLSession::make(SessionConfiguration configuration,
                                             std::optional<dispatch::Queue> delegateQueue) {
    // Without a delegate queue the session gets a serial queue of its own, so its callbacks run
    // one at a time; the first such label is net.session.1.
    auto queue = delegateQueue ? *delegateQueue : dispatch::SerialQueue::make(nextQueueLabel());
    return std::make_shared<URLSession>(std::move(configuration), std::move(queue), false);
}

std::shared_ptr<URLSession> URLSession::makeShared() {
    return std::make_shared<URLSession>(SessionConfiguration::sharedDefault(),
                                        dispatch::SerialQueue::make("net.session.shared"), true);
}

TaskPtr URLSession::dataTask(foundation::URLRequest request, DataTaskCompletion completion) {
    // Read once, so the misuse report and the task's refused flag agree even if another thread
    // invalidates the session in between.
    const bool refused = invalidated_.load();
    if (refused) core::misuse("URLSession::dataTask: the session was invalidated");
    // Needs a session owned by a shared_ptr, as make() and makeShared() provide; on another one
    // shared_from_this throws std::bad_weak_ptr.
    auto self = std::static_pointer_cast<URLSession>(shared_from_this());
    return std::make_shared<DataTask>(std::move(self), std::move(request), std::move(completion), refused);
}

void URLSession::finishTasksAndInvalidate() {
    if (neverInvalidate_) return;
    // dataTask checks this flag, resume does not, so tasks already made can still run to their
    // end.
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
    // A pool of its own (0, no session's), with the default number of connections to a host. The outcome is taken
    // on the network thread itself: no queue is needed, so a caller on a pool thread cannot
    // starve the delivery.
    struct Wait {
        std::mutex mutex;
        std::condition_variable cv;
        std::optional<detail::TransferOutcome> outcome;
    };
    // Shared with the finish callback, because notify_all runs after the mutex is released: the
    // waiting caller may already have returned and dropped its reference by then.
    auto wait = std::make_shared<Wait>();
    detail::CurlDriver::shared().start(detail::TransferJob{.request = request,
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
    // Only transport failures count as errors: the body of a 404 answer is returned like that of a
    // 200.
    if (wait->outcome->error) return core::fail(wait->outcome->error);
    return wait->outcome->data.value_or(foundation::Data{});
}

}  // namespace net
