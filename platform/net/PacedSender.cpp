/*
 * Every request under way holds one slot, counted in underWay_. send() takes a free slot or queues
 * the request; a task's completion runs ended(), which passes the slot on or gives it up. Tasks
 * start outside the lock, since a completion takes it again.
 */
#include "net/PacedSender.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace net {

std::shared_ptr<PacedSender> PacedSender::make(std::shared_ptr<Session> session, int mostUnderWay) {
    return std::make_shared<PacedSender>(std::move(session), mostUnderWay);
}

PacedSender::PacedSender(std::shared_ptr<Session> session, int mostUnderWay)
    : session_(std::move(session)), mostUnderWay_(std::max(1, mostUnderWay)) {}

void PacedSender::send(foundation::URLRequest request) {
    {
        std::lock_guard lock(mutex_);
        if (underWay_ >= mostUnderWay_) {
            waiting_.push_back(std::move(request));
            return;
        }
        ++underWay_;
    }
    session_
        ->dataTask(std::move(request),
                   [self = shared_from_this()](const auto&, const auto&, const auto&) { self->ended(); })
        ->resume();
}

void PacedSender::ended() {
    std::optional<foundation::URLRequest> next;
    {
        std::lock_guard lock(mutex_);
        if (waiting_.empty()) {
            --underWay_;
            return;
        }
        // underWay_ stays unchanged: the slot passes straight to this request, so a concurrent
        // send() cannot take it first and overtake the queue.
        next = std::move(waiting_.front());
        waiting_.pop_front();
    }
    session_
        ->dataTask(std::move(*next),
                   [self = shared_from_this()](const auto&, const auto&, const auto&) { self->ended(); })
        ->resume();
}

}  // namespace net
