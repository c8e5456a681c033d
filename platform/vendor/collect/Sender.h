#pragma once
// Sends what the app's collect and measurement senders built: fire and forget. The outcome is ignored, nothing is
// retried or kept. `Sender::shared()` sends through `net::Session::shared()`; tests install a `FakeSender`.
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

    /// A sender over `session`, or over `net::Session::shared()` (looked up at each send) when null.
    static std::shared_ptr<Sender> make(std::shared_ptr<net::Session> session = nullptr);
    /// The process-wide sender: `make()` unless a test installed another.
    static std::shared_ptr<Sender> shared();
    [[nodiscard]] static core::ScopedOverride<Sender> overrideSharedForTest(std::shared_ptr<Sender> replacement);

protected:
    Sender() = default;
};

}  // namespace collect
