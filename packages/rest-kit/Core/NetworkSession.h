#pragma once
// The two operations the network service needs of a URL-loading session, and the process's one shared session.
#include <functional>
#include <memory>

#include "dispatch/OperationQueue.h"
#include "foundation/Error.h"
#include "foundation/URLRequest.h"
#include "net/Session.h"
#include "rx/Publisher.h"

namespace restkit {

class NetworkSession {
public:
    virtual ~NetworkSession() = default;

    /// Starts the transfer at once; the handler gets data, response and transport error as the session gives them.
    virtual void loadData(const foundation::URLRequest& request, net::DataTaskCompletion completionHandler) = 0;
    /// One (data, response) pair, or the transport error unchanged.
    virtual rx::Publisher<net::DataTaskOutput, foundation::ErrorPtr> loadDataPublisher(
        const foundation::URLRequest& request) = 0;

    /// A platform session seen as a NetworkSession. Tasks are started and not kept.
    static std::shared_ptr<NetworkSession> over(std::shared_ptr<net::Session> session);
};

/// The process's shared session: the platform's shared session (use-protocol cache policy, 30-second request
/// time-out, answers on its own serial callback queue). It reaches `net::Session::shared()` at each request, so a
/// session installed with `net::Session::overrideSharedForTest` serves every service client.
struct NetworkURLSession {
    std::shared_ptr<NetworkSession> urlSesion;
    net::SessionConfiguration sessionURLConfig;
    /// Named for diagnostics; the session does not deliver on it.
    std::shared_ptr<dispatch::OperationQueue> sessionQueue;

    /// Created once, safely on concurrent first use; never replaced.
    static const NetworkURLSession& sharedInstance();
};

}  // namespace restkit
