/*
 * Runs data tasks without a network. Resuming a task records its request, then either answers it
 * from the route table at once or parks it in a held list until a test call, a cancel or a clock
 * time-out takes it out. The session and its tasks share one State, which lives on while a task or
 * a queued delivery still needs it. Removal from the held list is the hand-over point: the caller
 * that gets the task from release answers it, and later callers get null. Deliveries are put on
 * the session's queue through post.
 */
#include "net/FakeSession.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>

#include "core/Misuse.h"
#include "foundation/HTTPURLResponse.h"
#include "foundation/URLError.h"
#include "net/detail/TaskBase.h"

namespace net {

namespace {

using foundation::URLErrorCode;

using Outcome = detail::TaskOutcome;

Outcome outcomeOf(const FakeSession::Answer& answer, const foundation::URLRequest& request) {
    using Answer = FakeSession::Answer;
    return std::visit(
        [&](const auto& kind) -> Outcome {
            using K = std::decay_t<decltype(kind)>;
            // The body is present even when empty, as with status(204), while the Failure and
            // Nothing branches leave it absent.
            if constexpr (std::is_same_v<K, Answer::HTTP>) {
                return {kind.body,
                        std::make_shared<const foundation::HTTPURLResponse>(request.url(), kind.status, kind.headers),
                        nullptr};
            } else if constexpr (std::is_same_v<K, Answer::Failure>) {
                // A given error passes through unchanged and `code` is ignored. With a null one
                // the error is built from `code`, so failure(nullptr) ends as CannotConnectToHost
                // for the request's URL.
                return {std::nullopt, nullptr,
                        kind.error ? kind.error : foundation::makeURLError(kind.code, request.url())};
            } else if constexpr (std::is_same_v<K, Answer::Nothing>) {
                return {};
            } else {
                // The length is taken from the body, so "abc" gives 3.
                return {kind.body,
                        std::make_shared<const foundation::URLResponse>(request.url(), kind.mimeType,
                                                                        static_cast<std::int64_t>(kind.body.size())),
                        nullptr};
            }
        },
        answer.kind);
}

foundation::Data bytes(std::string_view text) {
    return foundation::Data(text.begin(), text.end());
}

}  // namespace

class FakeTask;

// Shared by the session and its tasks. A held task points back here while `held` points to it, a
// cycle that ends when the entry is released or the session is destroyed.
struct FakeSession::State {
    struct Route {
        Predicate predicate;
        Responder responder;
    };
    struct Held {
        std::uint64_t id;
        std::shared_ptr<FakeTask> task;
        // Empty when the entry is added; armTimeout fills it in afterwards, and leaves it empty
        // for a request without a finite time-out.
        dispatch::ScheduledWork timeout;
    };

    SessionConfiguration configuration;
    dispatch::Queue queue;
    // True when the session made the queue itself; only then are deliveries counted in
    // deliveriesInFlight.
    bool ownQueue = true;

    // Guards the fields from `routes` to `held`. It is not recursive, so code that runs under it
    // must not call session methods that lock it.
    mutable std::mutex mutex;
    std::vector<Route> routes;
    std::function<void(const foundation::URLRequest&)> unrouted;
    bool hold = false;
    bool invalidated = false;
    std::vector<foundation::URLRequest> requests;
    std::vector<Held> held;
    // Atomic because the activity source and the queued deliveries use it without the mutex.
    std::atomic<int> deliveriesInFlight{0};

    State(SessionConfiguration c, dispatch::Queue q, bool own)
        : configuration(std::move(c)), queue(std::move(q)), ownQueue(own) {}

    // Picks the answer at the time of the call, so routes added or removed after a request was
    // held count when it is answered from the table.
    Answer answerFor(const foundation::URLRequest& request) const {
        Responder responder;
        std::function<void(const foundation::URLRequest&)> report;
        {
            std::lock_guard lock(mutex);
            // Searches from the back, so a later route overrides an earlier one. Predicates run
            // with the mutex held and would deadlock if they called back into the session, for
            // instance requestCount().
            for (auto it = routes.rbegin(); it != routes.rend(); ++it) {
                if (it->predicate(request)) {
                    responder = it->responder;
                    break;
                }
            }
            // A matching route with an empty responder ends the search too and is treated as
            // unrouted.
            if (!responder) report = unrouted;
        }
        if (!responder) {
            if (report) report(request);
            return Answer::status(404);
        }
        // Runs on a copy after the mutex is released, so a responder, like the unrouted handler,
        // may use the session, even to add routes.
        return responder(request);
    }

    /// Takes a held request out of the list; null when it is not held.
    std::shared_ptr<FakeTask> release(std::uint64_t id) {
        // Declared outside the locked block so that the cancel below happens without the mutex,
        // which the time-out's own work also takes when it calls release.
        dispatch::ScheduledWork timeout;
        std::shared_ptr<FakeTask> task;
        {
            std::lock_guard lock(mutex);
            auto it = std::find_if(held.begin(), held.end(), [id](const Held& h) { return h.id == id; });
            if (it == held.end()) return nullptr;
            task = std::move(it->task);
            timeout = std::move(it->timeout);
            held.erase(it);
        }
        timeout.cancel();
        return task;
    }
};

// One request of the session. It reaches the session only through the shared state, so it does not
// depend on the session object staying alive.
class FakeTask final : public detail::TaskBase, public std::enable_shared_from_this<FakeTask> {
public:
    FakeTask(std::shared_ptr<FakeSession::State> state, foundation::URLRequest request, DataTaskCompletion completion,
             bool refused)
        : TaskBase(std::move(request), std::move(completion), refused), state_(std::move(state)) {}

    void resume() override {
        if (!startRunning()) return;
        bool hold = false;
        {
            // Recording the request and reading the hold flag share one lock, so requests and held
            // entries keep the same order, and a concurrent setHoldMode takes effect either wholly
            // before or wholly after this request.
            std::lock_guard lock(state_->mutex);
            state_->requests.push_back(originalRequest());
            hold = state_->hold;
            if (hold) state_->held.push_back({taskIdentifier(), shared_from_this(), {}});
        }
        if (hold) {
            // Must follow the insertion above, because armTimeout looks the entry up by id to
            // store the timer. It takes the mutex itself, so it is called after the lock is
            // dropped.
            armTimeout();
            return;
        }
        answer(state_->answerFor(originalRequest()));
    }

    void cancel() override {
        if (!startCanceling()) return;
        // Takes the task out of the held list so that a later respond returns false. For a task
        // that is not held this changes nothing.
        state_->release(taskIdentifier());
        deliverCancelled();
    }

    void answer(const FakeSession::Answer& answer) { deliver(outcomeOf(answer, originalRequest())); }

    /// A held request times out like a real one when the installed clock passes its time-out (counted again from
    /// each call, as bytes arriving restart an idle time-out).
    void armTimeout() {
        const double seconds = Session::effectiveRequestTimeout(originalRequest(), state_->configuration);
        // The negated comparison also catches NaN. Zero, negative and infinite values mean that no
        // timer is set and a held request waits until it is answered or cancelled.
        if (!(seconds > 0) || std::isinf(seconds)) return;
        // The timer holds the state weakly, so a long time-out does not keep a finished session's
        // state alive.
        std::weak_ptr<FakeSession::State> weakState = state_;
        const auto id = taskIdentifier();
        auto work = dispatch::Queue::main().asyncAfterCancellable(seconds, [weakState, id] {
            auto state = weakState.lock();
            if (!state) return;
            if (auto task = state->release(id)) {
                task->answer(FakeSession::Answer::urlError(URLErrorCode::TimedOut));
            }
        });
        std::lock_guard lock(state_->mutex);
        // The entry may have gone while the timer was being scheduled, so it is looked up again
        // instead of being kept from before.
        auto it = std::find_if(state_->held.begin(), state_->held.end(),
                               [id](const FakeSession::State::Held& h) { return h.id == id; });
        if (it != state_->held.end()) it->timeout = std::move(work);
        // Otherwise it was answered meanwhile and `work` cancels itself as it goes.
    }

private:
    void post(std::function<void()> delivery) override {
        auto state = state_;
        // Counted before queueing, so there is no moment when a delivery is queued but the count
        // is still zero.
        if (state->ownQueue) state->deliveriesInFlight.fetch_add(1);
        state->queue.async([state, delivery = std::move(delivery)] {
            delivery();
            // The count drops only after the delivery has run, and the notification follows the
            // drop so that whoever looks again sees the new count.
            if (state->ownQueue) {
                state->deliveriesInFlight.fetch_sub(1);
                dispatch::notifyActivityChanged();
            }
        });
    }

    std::shared_ptr<FakeSession::State> state_;
};

// MARK: - Answers

FakeSession::Answer FakeSession::Answer::status(int status, std::string_view body, foundation::HTTPHeaders headers) {
    return Answer{HTTP{status, std::move(headers), bytes(body)}};
}

FakeSession::Answer FakeSession::Answer::json(int status, std::string_view body) {
    foundation::HTTPHeaders headers;
    headers.set("Content-Type", "application/json");
    return Answer{HTTP{status, std::move(headers), bytes(body)}};
}

FakeSession::Answer FakeSession::Answer::failure(foundation::ErrorPtr error) {
    // The code is only the fallback for a null error.
    return Answer{Failure{std::move(error), URLErrorCode::CannotConnectToHost}};
}

FakeSession::Answer FakeSession::Answer::urlError(foundation::URLErrorCode code) {
    return Answer{Failure{nullptr, code}};
}

FakeSession::Answer FakeSession::Answer::nothing() {
    return Answer{Nothing{}};
}

FakeSession::Answer FakeSession::Answer::nonHTTP(std::optional<std::string> mimeType, std::string_view body) {
    return Answer{NonHTTP{std::move(mimeType), bytes(body)}};
}

// MARK: - Session

FakeSession::FakeSession(SessionConfiguration configuration, dispatch::Queue queue, bool ownQueue)
    : configuration_(configuration), queue_(queue), state_(std::make_shared<State>(configuration, queue, ownQueue)) {
    // Weak, so the registered source does not keep the state alive; once the state is gone it
    // reports no activity.
    std::weak_ptr<State> weak = state_;
    activity_ = dispatch::registerActivitySource([weak]() -> std::vector<std::string> {
        auto state = weak.lock();
        if (!state) return {};
        const int count = state->deliveriesInFlight.load();
        if (count == 0) return {};
        return {"net.fake-session (" + std::to_string(count) + " answers on their way)"};
    });
}

FakeSession::~FakeSession() {
    // Held requests hold the state; dropping them breaks the cycle. Their completions never run.
    std::vector<State::Held> held;
    {
        std::lock_guard lock(state_->mutex);
        held.swap(state_->held);
    }
}

std::shared_ptr<FakeSession> FakeSession::make(SessionConfiguration configuration,
                                               std::optional<dispatch::Queue> delegateQueue) {
    // A queue passed in by the caller is used as it is, and its deliveries are not counted as this
    // session's activity.
    const bool own = !delegateQueue;
    auto queue = delegateQueue ? *delegateQueue : dispatch::SerialQueue::make("net.fake-session");
    return std::make_shared<FakeSession>(std::move(configuration), std::move(queue), own);
}

void FakeSession::route(std::string method, std::string url, Answer answer) {
    route(
        [method = std::move(method), url = std::move(url)](const foundation::URLRequest& request) {
            return (method == "*" || request.httpMethod() == method) && request.url().absoluteString() == url;
        },
        std::move(answer));
}

void FakeSession::route(Predicate predicate, Answer answer) {
    route(std::move(predicate), [answer = std::move(answer)](const foundation::URLRequest&) { return answer; });
}

void FakeSession::route(Predicate predicate, Responder responder) {
    std::lock_guard lock(state_->mutex);
    state_->routes.push_back({std::move(predicate), std::move(responder)});
}

void FakeSession::removeAllRoutes() {
    std::lock_guard lock(state_->mutex);
    state_->routes.clear();
}

void FakeSession::setUnroutedHandler(std::function<void(const foundation::URLRequest&)> handler) {
    std::lock_guard lock(state_->mutex);
    state_->unrouted = std::move(handler);
}

void FakeSession::setHoldMode(bool hold) {
    std::lock_guard lock(state_->mutex);
    state_->hold = hold;
}

std::vector<FakeSession::PendingRequest> FakeSession::pending() const {
    std::vector<PendingRequest> list;
    std::lock_guard lock(state_->mutex);
    list.reserve(state_->held.size());
    for (const auto& held : state_->held) list.push_back({held.id, held.task->originalRequest()});
    return list;
}

// Releasing first decides races: of a respond, a time-out and a cancel for the same id, only one
// finds the entry.
bool FakeSession::respond(std::uint64_t id, Answer answer) {
    auto task = state_->release(id);
    if (!task) return false;
    task->answer(answer);
    return true;
}

bool FakeSession::respondFromRoutes(std::uint64_t id) {
    auto task = state_->release(id);
    if (!task) return false;
    task->answer(state_->answerFor(task->originalRequest()));
    return true;
}

bool FakeSession::fail(std::uint64_t id, foundation::URLErrorCode code) {
    return respond(id, Answer::urlError(code));
}

bool FakeSession::timeOut(std::uint64_t id) {
    return fail(id, URLErrorCode::TimedOut);
}

// Restarts the time-out in full without releasing the entry. If the request is answered between
// the two locked steps, armTimeout finds no entry and drops the new timer.
bool FakeSession::receiveBytes(std::uint64_t id) {
    std::shared_ptr<FakeTask> task;
    dispatch::ScheduledWork previous;
    {
        std::lock_guard lock(state_->mutex);
        auto it =
            std::find_if(state_->held.begin(), state_->held.end(), [id](const State::Held& h) { return h.id == id; });
        if (it == state_->held.end()) return false;
        task = it->task;
        previous = std::move(it->timeout);
    }
    previous.cancel();
    task->armTimeout();
    return true;
}

std::vector<foundation::URLRequest> FakeSession::requests() const {
    std::lock_guard lock(state_->mutex);
    return state_->requests;
}

std::size_t FakeSession::requestCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->requests.size();
}

void FakeSession::clearRequests() {
    std::lock_guard lock(state_->mutex);
    state_->requests.clear();
}

// After invalidation a task is still returned, marked as refused, so the caller does not get null.
// The misuse report is made outside the lock.
TaskPtr FakeSession::dataTask(foundation::URLRequest request, DataTaskCompletion completion) {
    bool refused = false;
    {
        std::lock_guard lock(state_->mutex);
        refused = state_->invalidated;
    }
    if (refused) core::misuse("FakeSession::dataTask: the session was invalidated");
    return std::make_shared<FakeTask>(state_, std::move(request), std::move(completion), refused);
}

// Only sets the flag that dataTask reads. Requests already held stay held and can still be
// answered.
void FakeSession::finishTasksAndInvalidate() {
    std::lock_guard lock(state_->mutex);
    state_->invalidated = true;
}

}  // namespace net
