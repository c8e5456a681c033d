#include "rest-kit/Core/NetworkServiceble.h"

#include "rest-kit/Core/NetworkActivityCounter.h"

namespace restkit {

namespace {
constexpr const char* kNotHTTP =
    "Unable to cast to http responese for a http request, so unable to check http status codes";
constexpr const char* kLostSelf = "Lost reference to self when escaping closure for fetch returned";
}  // namespace

NetworkServiceble::NetworkServiceble(foundation::URLRequest urlRequest, std::shared_ptr<NetworkSession> session,
                                     ErrorLogger logError)
    : urlRequest_(std::move(urlRequest)),
      session_(session ? std::move(session) : NetworkURLSession::sharedInstance().urlSesion),
      logError_(std::move(logError)) {}

std::shared_ptr<NetworkServiceble> NetworkServiceble::make(foundation::URLRequest urlRequest,
                                                           std::shared_ptr<NetworkSession> session,
                                                           ErrorLogger logError) {
    return std::make_shared<NetworkServiceble>(std::move(urlRequest), std::move(session), std::move(logError));
}

std::shared_ptr<NetworkServiceble> NetworkServiceble::make(const foundation::URL& url,
                                                           std::shared_ptr<NetworkSession> session,
                                                           ErrorLogger logError) {
    return make(foundation::URLRequest(url), std::move(session), std::move(logError));
}

FetchResult NetworkServiceble::logged(NetworkErrorPtr error) const {
    if (logError_) logError_(error);
    return core::fail(foundation::ErrorPtr(std::move(error)));
}

FetchResult NetworkServiceble::validate(const std::optional<foundation::Data>& data, const URLResponsePtr& response,
                                        const foundation::ErrorPtr& error) const {
    if (error) return logged(NetworkError::make(NetworkError::RequestFailed{urlRequest_, response, error}));
    auto http = std::dynamic_pointer_cast<const foundation::HTTPURLResponse>(response);
    if (!http) {
        return core::fail(
            foundation::ErrorPtr(NetworkError::make(NetworkError::NotAHTTPResponse{urlRequest_, response, kNotHTTP})));
    }
    if (http->statusCode() > 399) {
        return logged(NetworkError::make(NetworkError::HttpError{urlRequest_, http, data}));
    }
    if (data) return *data;
    return logged(NetworkError::make(NetworkError::DataNotFoundInResponse{urlRequest_, http, ""}));
}

void NetworkServiceble::fetch(FetchCompletion completion) {
    NetworkActivityCounter::increase();
    std::weak_ptr<NetworkServiceble> weak = weak_from_this();
    session_->loadData(urlRequest_, [weak, completion = std::move(completion)](
                                        const std::optional<foundation::Data>& data, const URLResponsePtr& response,
                                        const foundation::ErrorPtr& error) {
        if (auto self = weak.lock()) {
            const FetchResult result = self->validate(data, response, error);
            self.reset();
            completion(result);
        } else {
            completion(core::fail(foundation::ErrorPtr(NetworkError::make(NetworkError::InternalSDKError{kLostSelf}))));
        }
        NetworkActivityCounter::decrease();
    });
}

rx::Publisher<net::DataTaskOutput, foundation::ErrorPtr> NetworkServiceble::fetchWithURLResponse() {
    NetworkActivityCounter::increase();
    auto self = shared_from_this();
    return session_->loadDataPublisher(urlRequest_)
        .mapError([](const foundation::ErrorPtr& error) {
            NetworkActivityCounter::decrease();
            return error;
        })
        .tryMap([self](const net::DataTaskOutput& output) -> core::Result<net::DataTaskOutput, foundation::ErrorPtr> {
            NetworkActivityCounter::decrease();
            auto body = self->validate(output.data, output.response, nullptr);
            if (!body) return core::fail(body.error());
            return output;
        });
}

rx::Publisher<foundation::Data, foundation::ErrorPtr> NetworkServiceble::fetch() {
    return fetchWithURLResponse().map([](const net::DataTaskOutput& output) { return output.data; });
}

}  // namespace restkit
