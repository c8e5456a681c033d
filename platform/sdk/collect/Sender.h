#pragma once
// Sends what the app's collect and measurement senders built: fire and forget. The outcome is ignored, nothing is
// retried or kept. `Sender::shared()` sends on the senders' own session (`ownSession()`), never on the app's; tests
// install a `FakeSender`.
//
//     collect::Sender::shared()->send(std::move(request));
#include <memory>

#include "core/ScopedOverride.h"
#include "foundation/URLRequest.h"
#include "net/Session.h"

namespace collect {

class Sender {
public:
    virtual ~Sender() = default;

    /// Starts one task for the request and returns at once.
    virtual void send(foundation::URLRequest request) = 0;

    /// A sender over `session`, or over `ownSession()` when null.
    static std::shared_ptr<Sender> make(std::shared_ptr<net::Session> session = nullptr);
    /// The senders' own session, made on first use: their requests never wait behind the app's own (catalogue,
    /// user data, images) at a host's limit of exchanges, nor hold them up.
    static std::shared_ptr<net::Session> ownSession();
    /// The process-wide sender: `make()` unless a test installed another.
    static std::shared_ptr<Sender> shared();
    [[nodiscard]] static core::ScopedOverride<Sender> overrideSharedForTest(std::shared_ptr<Sender> replacement);

protected:
    Sender() = default;
};

}  // namespace collect
