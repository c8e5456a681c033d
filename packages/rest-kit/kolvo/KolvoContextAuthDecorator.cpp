/*
 * Copies the decorated context's headers on each call and lays the bearer pair over that copy,
 * leaving the shared context unchanged.
 */
#include "rest-kit/kolvo/KolvoContextAuthDecorator.h"

#include "core/Misuse.h"

namespace restkit {

KolvoContextAuthDecorator::KolvoContextAuthDecorator(std::shared_ptr<const KolvoContext> decoratedContext,
                                                     std::optional<std::string> bearerToken)
    : decorated_(std::move(decoratedContext)), bearerToken_(std::move(bearerToken)) {
    // Tests the member because the parameter has already been moved from; every forwarded call
    // dereferences it.
    if (!decorated_) core::misuse("KolvoContextAuthDecorator: no context to decorate");
}

HeaderMap KolvoContextAuthDecorator::HTTPHeaderFields() const {
    HeaderMap headers = decorated_->HTTPHeaderFields();
    if (!bearerToken_) return headers;
    headers["Authorization"] = "Bearer " + *bearerToken_;
    headers["Content-Type"] = "application/x-www-form-urlencoded";
    return headers;
}

}  // namespace restkit
