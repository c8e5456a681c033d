/*
 * Hands each request to a session task and keeps neither the task nor its outcome. The shared
 * sender sits in a slot that tests can override, and its factory makes a sender over the senders'
 * own session.
 */
#include "collect/Sender.h"

#include <utility>

namespace collect {

namespace {

class SessionSender final : public Sender {
public:
    explicit SessionSender(std::shared_ptr<net::Session> session) : session_(std::move(session)) {}

    void send(foundation::URLRequest request) override { session_->dataTask(std::move(request))->resume(); }

private:
    std::shared_ptr<net::Session> session_;
};

core::SingletonSlot<Sender>& senderSlot() {
    static core::SingletonSlot<Sender> slot([] { return Sender::make(); });
    return slot;
}

}  // namespace

std::shared_ptr<Sender> Sender::make(std::shared_ptr<net::Session> session) {
    // A null session selects the senders' own one, so `session_` is not simply left null.
    return std::make_shared<SessionSender>(session ? std::move(session) : ownSession());
}

std::shared_ptr<net::Session> Sender::ownSession() {
    return net::ownSessionOf<Sender>();
}

std::shared_ptr<Sender> Sender::shared() {
    return senderSlot().get();
}

core::ScopedOverride<Sender> Sender::overrideSharedForTest(std::shared_ptr<Sender> replacement) {
    return core::ScopedOverride<Sender>(senderSlot(), std::move(replacement));
}

}  // namespace collect
