#pragma once
// The network service for one request: sends it unchanged over a session and turns the answer into the body or
// a NetworkError. Statuses above 399 fail; any lower status with a body (empty included) succeeds.
#include <functional>
#include <memory>
#include <optional>

#include "foundation/URL.h"
#include "foundation/URLRequest.h"
#include "rest-kit/Core/NetworkError.h"
#include "rest-kit/Core/NetworkSession.h"
#include "rest-kit/Core/Serviceable.h"

namespace restkit {

/// Told about the failures worth logging; runs on the thread that delivered the answer.
using ErrorLogger = std::function<void(const foundation::ErrorPtr&)>;

class NetworkServiceble final : public Serviceable, public std::enable_shared_from_this<NetworkServiceble> {
public:
    using NetworkError = restkit::NetworkError;

    /// `session` null: `NetworkURLSession::sharedInstance()`'s.
    static std::shared_ptr<NetworkServiceble> make(foundation::URLRequest urlRequest,
                                                   std::shared_ptr<NetworkSession> session, ErrorLogger logError);
    /// A request for the bare URL (use-protocol cache policy, 60-second time-out, no header, GET).
    static std::shared_ptr<NetworkServiceble> make(const foundation::URL& url, std::shared_ptr<NetworkSession> session,
                                                   ErrorLogger logError);

    /// Refers to the service weakly while the answer is on its way: a service released before then completes
    /// with InternalSDKError.
    void fetch(FetchCompletion completion) override;
    rx::Publisher<foundation::Data, foundation::ErrorPtr> fetch() override;
    /// The subscription holds the service. A transport failure arrives as the transport's own error.
    rx::Publisher<net::DataTaskOutput, foundation::ErrorPtr> fetchWithURLResponse() override;

    const foundation::URLRequest& urlRequest() const { return urlRequest_; }
    const std::shared_ptr<NetworkSession>& session() const { return session_; }

    NetworkServiceble(foundation::URLRequest urlRequest, std::shared_ptr<NetworkSession> session, ErrorLogger logError);

private:
    FetchResult validate(const std::optional<foundation::Data>& data, const URLResponsePtr& response,
                         const foundation::ErrorPtr& error) const;
    FetchResult logged(NetworkErrorPtr error) const;

    const foundation::URLRequest urlRequest_;
    const std::shared_ptr<NetworkSession> session_;
    const ErrorLogger logError_;
};

}  // namespace restkit
