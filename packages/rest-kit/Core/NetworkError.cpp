/*
 * Derives the diagnostic views of a network failure (code, texts, user info) from the one case
 * held in `value_`. The accessors build on each other: `request` feeds the host, path and query,
 * and `errorCode` feeds the messages and `errorUserInfo`. The query, and the URL and transport
 * texts in the user info, pass through `maskSecrets` on the way out.
 */
#include "rest-kit/Core/NetworkError.h"

#include <string_view>

namespace restkit {

namespace {

constexpr std::string_view kDomain = "tv.orvio.JEXRestKit.networkService";

}  // namespace

// The pointer refers into this error's own case, so it must not outlive the error. It is null just
// for InternalSDKError.
const foundation::URLRequest* NetworkError::request() const {
    return std::visit(
        [](const auto& c) -> const foundation::URLRequest* {
            // `if constexpr` discards the other branch for InternalSDKError, which therefore needs
            // no `request` member.
            if constexpr (std::is_same_v<std::decay_t<decltype(c)>, InternalSDKError>) {
                return nullptr;
            } else {
                return &c.request;
            }
        },
        value_);
}

std::optional<std::string> NetworkError::requestHost() const {
    const foundation::URLRequest* r = request();
    if (r == nullptr) return std::nullopt;
    return r->url().host();
}

std::optional<std::string> NetworkError::requestPath() const {
    const foundation::URLRequest* r = request();
    if (r == nullptr) return std::nullopt;
    return r->url().path();
}

std::optional<std::string> NetworkError::requestQuery() const {
    const foundation::URLRequest* r = request();
    if (r == nullptr) return std::nullopt;
    auto query = r->url().query();
    if (!query) return std::nullopt;
    // maskSecrets works on query texts as it does on whole URLs.
    std::string masked = foundation::maskSecrets("?" + *query);
    // Drops the "?" added above, which relies on masking to keep that first character. An empty
    // query stays an empty text, distinct from none.
    return masked.substr(1);
}

HTTPResponsePtr NetworkError::response() const {
    if (const auto* c = as<HttpError>()) return c->response;
    if (const auto* c = as<DataNotFoundInResponse>()) return c->response;
    return nullptr;
}

// Gives the HTTP status or the transport's code, or 0 when the response or error is missing. The
// other cases have fixed numbers, 4 being a response without data. Since 0 can come from two
// cases, tell cases apart with `as`, not by the code.
std::int64_t NetworkError::errorCode() const {
    if (const auto* c = as<HttpError>()) return c->response ? c->response->statusCode() : 0;
    if (const auto* c = as<RequestFailed>()) return c->error ? c->error->code() : 0;
    if (as<InternalSDKError>()) return 1;
    if (as<NotAHTTPResponse>()) return 3;
    return 4;
}

std::string NetworkError::localizedDescription() const {
    if (const auto* c = as<InternalSDKError>()) return c->message;
    if (as<HttpError>()) return "Got response " + std::to_string(errorCode());
    if (const auto* c = as<NotAHTTPResponse>()) return c->message;
    if (as<DataNotFoundInResponse>()) return "Data returned is nil and no error returned";
    // RequestFailed is the one case left; if the variant gained another, `std::get` would throw
    // here until it was handled above.
    const auto& failed = std::get<RequestFailed>(value_);
    return failed.error ? failed.error->localizedDescription() : std::string();
}

// For example, a RequestFailed with code -1001, path "/n" and text "timed out" gives "Error:
// -1001, /n : (timed out", while an HttpError with status 404 gives just "HttpCode: 404".
std::string NetworkError::errorMessage() const {
    const std::string code = std::to_string(errorCode());
    if (as<HttpError>()) return "HttpCode: " + code;
    // The parenthesis stays open: log readers match on this exact form.
    if (auto path = requestPath()) return "Error: " + code + ", " + *path + " : (" + localizedDescription();
    return "Error: " + code + " : (" + localizedDescription();
}

std::string NetworkError::errorDomain() {
    return std::string(kDomain);
}

foundation::UserInfo NetworkError::errorUserInfo() const {
    const foundation::URLRequest* r = request();
    const std::string code = std::to_string(errorCode());
    const std::pair<std::string_view, std::string> entries[] = {
        {"error_code", code},
        {"domain", errorDomain()},
        {"url", r ? foundation::maskSecrets(r->url().absoluteString()) : std::string()},
        {"status_code", code},
        {"url_host", requestHost().value_or("")},
        {"url_path", requestPath().value_or("")},
        {"url_query", requestQuery().value_or("")},
        {"http_method", r ? r->httpMethod() : std::string()},
    };
    foundation::UserInfo info;
    for (const auto& [key, value] : entries) {
        // Empty values leave their key out, so an InternalSDKError yields just `error_code`,
        // `domain` and `status_code`.
        if (!value.empty()) info.emplace(std::string(key), value);
    }
    if (const auto* failed = as<RequestFailed>(); failed && failed->error) {
        for (auto& [key, value] : failed->error->userInfo()) {
            // Keys set above win, so the transport cannot replace them. A key left out above for
            // being empty can still be filled from the transport's info.
            if (info.contains(key)) continue;
            // Texts of the transport (its failing URL) are masked like the request's own URL.
            if (const auto* text =
                    std::get_if<std::string>(&static_cast<const foundation::UserInfoValue::variant&>(value))) {
                info.emplace(key, foundation::maskSecrets(*text));
            } else {
                info.emplace(key, value);
            }
        }
    }
    return info;
}

}  // namespace restkit
