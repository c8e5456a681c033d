#pragma once
// Fire-and-forget requests sent through a session a few at a time (the SDK recordings' senders).
//
//     auto sender = net::PacedSender::make(session, 4);
//     sender->send(std::move(request));  // returns at once; sent now, or when one under way ends
#include <deque>
#include <memory>
#include <mutex>

#include "foundation/URLRequest.h"
#include "net/Session.h"

namespace net {

/// Fire-and-forget requests sent through a session with at most `mostUnderWay` of them under way; the others wait,
/// first in, first out, as their requests alone (not as tasks), each sent when one under way ends however it ends.
/// A burst of thousands of small posts (SDK recordings) then holds a few hundred bytes each while it waits. The
/// requests under way keep the sender, so those waiting are sent after its owner has gone. Safe from any thread.
class PacedSender : public std::enable_shared_from_this<PacedSender> {
public:
    static std::shared_ptr<PacedSender> make(std::shared_ptr<Session> session, int mostUnderWay);
    void send(foundation::URLRequest request);

    PacedSender(std::shared_ptr<Session> session, int mostUnderWay);

private:
    void ended();

    const std::shared_ptr<Session> session_;
    const int mostUnderWay_;
    std::mutex mutex_;
    std::deque<foundation::URLRequest> waiting_;  ///< guarded by mutex_
    int underWay_ = 0;                            ///< guarded by mutex_
};

}  // namespace net
