/*
 * Hands out the process-wide session and new ones, both made by URLSession, chooses a request's
 * idle time-out, and turns completion-based data tasks into publishers. The shared session comes
 * from a slot that a test can override for a while. Each subscription to a publisher starts its
 * own task, and the task's completion and the cancel handle share one atomic flag that lets only
 * the first of them act.
 */
#include "net/Session.h"

#include <cmath>

#include "foundation/URLError.h"
#include "net/URLSession.h"

namespace net {

namespace {

std::shared_ptr<Session> makeSession() {
    return URLSession::makeShared();
}

core::SingletonSlot<Session>& sharedSlot() {
    // Allocated once and never deleted, so code still running during static destruction can use
    // the slot.
    static auto* slot = new core::SingletonSlot<Session>(&makeSession);
    return *slot;
}

}  // namespace

SessionConfiguration SessionConfiguration::sharedDefault() {
    SessionConfiguration configuration;
    configuration.timeoutIntervalForRequest = 30;
    return configuration;
}

std::shared_ptr<Session> Session::shared() {
    return sharedSlot().get();
}

core::ScopedOverride<Session> Session::overrideSharedForTest(std::shared_ptr<Session> replacement) {
    return core::ScopedOverride<Session>(sharedSlot(), std::move(replacement));
}

std::shared_ptr<Session> Session::make(SessionConfiguration configuration,
                                       std::optional<dispatch::Queue> delegateQueue) {
    return URLSession::make(std::move(configuration), std::move(delegateQueue));
}

double Session::effectiveRequestTimeout(const foundation::URLRequest& request,
                                        const SessionConfiguration& configuration) {
    const double own = request.timeoutInterval();
    // A request set to 15 keeps 15 under a configuration of 30. One explicitly set to the default
    // value cannot be told from one left alone and gets the configuration's.
    if (own != foundation::URLRequest::kDefaultTimeoutInterval) return own;
    return configuration.timeoutIntervalForRequest;
}

rx::Publisher<DataTaskOutput, foundation::ErrorPtr> Session::dataTaskPublisher(foundation::URLRequest request) {
    using Output = DataTaskOutput;
    using Failure = foundation::ErrorPtr;
    return rx::Publisher<Output, Failure>(
        [self = shared_from_this(), request = std::move(request)](rx::detail::ObserverPtr<Output, Failure> down) {
            // Checked on the delivering thread: once the subscription is cancelled nothing reaches `down`.
            auto alive = std::make_shared<std::atomic<bool>>(true);
            auto task = self->dataTask(request, [down, alive, url = request.url()](
                                                    const std::optional<foundation::Data>& data,
                                                    const ResponsePtr& response, const foundation::ErrorPtr& error) {
                // exchange returns true to one caller only. If cancel came first, the task's own
                // "cancelled" completion stops here.
                if (!alive->exchange(false)) return;
                if (error) {
                    down->complete(rx::Completion<Failure>::failure(error));
                } else if (response) {
                    down->receive(Output{data.value_or(foundation::Data{}), response});
                    down->complete(rx::Completion<Failure>::finished());
                } else {
                    down->complete(rx::Completion<Failure>::failure(
                        foundation::makeURLError(foundation::URLErrorCode::BadServerResponse, url)));
                }
            });
            task->resume();
            return rx::Cancellable::make([alive, task] {
                // After delivery the flag is already false, so a late cancel leaves the finished
                // task alone.
                if (alive->exchange(false)) task->cancel();
            });
        });
}

std::uint64_t nextTaskIdentifier() {
    // Identifiers start at 1, and the atomic increment gives concurrent callers different ones.
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1);
}

}  // namespace net
