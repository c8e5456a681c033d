/*
 * Turns a chosen deployment into the request context that login API calls run with. baseURL()
 * resolves the variant to a URL, and restContext() joins that URL with newly built headers.
 */
#include "device-link/Environment.h"

#include "core/Misuse.h"

namespace devicelink {

namespace {

constexpr const char* kProductionBaseURL = "https://login.orvio.example/latest";
constexpr const char* kStagingBaseURL = "https://login-staging.orvio.example/latest";

foundation::URL constantURL(const char* text) {
    auto url = foundation::URL::parse(text);
    if (!url) core::fatal(std::string("device link: the base URL constant does not parse: ") + text);
    return *url;
}

}  // namespace

foundation::URL Environment::baseURL() const {
    if (const auto* custom = std::get_if<Custom>(&value_)) return custom->url;
    if (std::holds_alternative<Production>(value_)) {
        // Parsed on the first production call and kept for later ones, so a malformed constant
        // shows up at first use, not at program start.
        static const foundation::URL production = constantURL(kProductionBaseURL);
        return production;
    }
    // Custom and Production have returned above, which leaves Staging; a case added to the variant
    // would also land here without a compile error.
    static const foundation::URL staging = constantURL(kStagingBaseURL);
    return staging;
}

LinkAccountRESTContext Environment::restContext(const std::string& apiKey,
                                                const std::optional<std::string>& userAgent) const {
    restkit::HeaderMap headers{
        {"X-API-KEY", apiKey},
        {"Content-Type", "application/json; charset=utf-8"},
    };
    if (userAgent) headers.emplace("user-agent", *userAgent);
    return LinkAccountRESTContext(baseURL(), std::move(headers));
}

}  // namespace devicelink
