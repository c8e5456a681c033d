#pragma once
// The caller's user-data context with a bearer token on top: with a token every request carries
// "Authorization: Bearer <token>" and "Content-Type: application/x-www-form-urlencoded"; without one, neither.
// Everything else is the decorated context's.
#include <memory>
#include <optional>
#include <string>

#include "rest-kit/kolvo/KolvoContext.h"

namespace restkit {

class KolvoContextAuthDecorator final : public KolvoContext {
public:
    /// The decorated context is shared, never copied: it must not change while requests are built from it.
    KolvoContextAuthDecorator(std::shared_ptr<const KolvoContext> decoratedContext,
                              std::optional<std::string> bearerToken);

    const std::shared_ptr<const KolvoContext>& decoratedContext() const { return decorated_; }
    const std::optional<std::string>& bearerToken() const { return bearerToken_; }

    std::optional<std::string> uid() const override { return decorated_->uid(); }
    SourceSystem source() const override { return decorated_->source(); }
    foundation::URL baseURL() const override { return decorated_->baseURL(); }
    double requestTimeout() const override { return decorated_->requestTimeout(); }
    /// The decorated context's headers with the two bearer headers set over them.
    HeaderMap HTTPHeaderFields() const override;
    std::shared_ptr<Serviceable> service(const foundation::URLRequest& request) const override {
        return decorated_->service(request);
    }
    std::optional<foundation::URLRequest> generateURLRequest(
        const RequestPath& path, const QueryItems& queryItems, const HeaderMap& additionalHTTPHeaders,
        const std::optional<std::string>& httpMethod, std::optional<double> timeout,
        const std::optional<foundation::Data>& postData) const override {
        return decorated_->generateURLRequest(path, queryItems, additionalHTTPHeaders, httpMethod, timeout, postData);
    }

private:
    std::shared_ptr<const KolvoContext> decorated_;
    std::optional<std::string> bearerToken_;
};

}  // namespace restkit
