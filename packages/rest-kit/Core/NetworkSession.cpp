#include "rest-kit/Core/NetworkSession.h"

namespace restkit {

namespace {

class PlatformSession final : public NetworkSession {
public:
    /// `session` null: the shared session of the moment.
    explicit PlatformSession(std::shared_ptr<net::Session> session) : session_(std::move(session)) {}

    void loadData(const foundation::URLRequest& request, net::DataTaskCompletion completionHandler) override {
        session()->dataTask(request, std::move(completionHandler))->resume();
    }

    rx::Publisher<net::DataTaskOutput, foundation::ErrorPtr> loadDataPublisher(
        const foundation::URLRequest& request) override {
        return session()->dataTaskPublisher(request);
    }

private:
    std::shared_ptr<net::Session> session() const { return session_ ? session_ : net::Session::shared(); }
    std::shared_ptr<net::Session> session_;
};

}  // namespace

std::shared_ptr<NetworkSession> NetworkSession::over(std::shared_ptr<net::Session> session) {
    return std::make_shared<PlatformSession>(std::move(session));
}

const NetworkURLSession& NetworkURLSession::sharedInstance() {
    static const NetworkURLSession instance{
        std::make_shared<PlatformSession>(nullptr),
        net::SessionConfiguration::sharedDefault(),
        dispatch::OperationQueue::make("tv.orvio.JEXRestKit.NetworkSesionQueue"),
    };
    return instance;
}

}  // namespace restkit
