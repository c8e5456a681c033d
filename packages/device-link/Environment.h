#pragma once
// The login API's deployments: a given URL, production or staging (both under "/latest").
#include <optional>
#include <string>
#include <variant>

#include "device-link/LinkAccountRESTContext.h"
#include "foundation/URL.h"

namespace devicelink {

class Environment {
public:
    struct Custom {
        foundation::URL url;
    };
    struct Production {};
    struct Staging {};
    using Case = std::variant<Custom, Production, Staging>;

    Environment(Case value) : value_(std::move(value)) {}  // NOLINT(google-explicit-constructor)
    static Environment custom(foundation::URL url) { return Environment(Case(Custom{std::move(url)})); }
    static Environment production() { return Environment(Case(Production{})); }
    static Environment staging() { return Environment(Case(Staging{})); }

    const Case& value() const { return value_; }

    /// The environment's base URL with the headers "X-API-KEY" (the key), "Content-Type" ("application/json;
    /// charset=utf-8") and, when a user agent is given (an empty one too), "user-agent".
    LinkAccountRESTContext restContext(const std::string& apiKey,
                                       const std::optional<std::string>& userAgent = std::nullopt) const;

private:
    foundation::URL baseURL() const;
    Case value_;
};

}  // namespace devicelink
