/*
 * Supplies the base URL, headers and time-out for catalogue requests from the shared
 * configuration. The base URL tries the stored host first and the environment's host second,
 * passing both through catalogueURL. Neither result is kept, so the configuration is asked again
 * at each call.
 */
#include "shared/Networking/OrvioAPIContext.h"

#include "core/Misuse.h"
#include "shared/Networking/UserAgentHeader.h"

namespace orvio {

OrvioAPIContext::OrvioAPIContext(std::optional<double> preferredRequestTimeout, std::shared_ptr<const JEXConfig> config)
    : preferredRequestTimeout_(preferredRequestTimeout), config_(config ? std::move(config) : JEXConfig::shared()) {}

std::optional<foundation::URL> OrvioAPIContext::catalogueURL(const std::string& host) {
    // The scheme is simply put in front, so the host text may also carry a port and a path. Text
    // such as "/only/a/path" leaves the host part empty and is turned down below.
    auto url = foundation::URL::parse(std::string(JEXConfig::httpsScheme) + "://" + host);
    if (!url) return std::nullopt;
    const auto parsedHost = url->host();
    if (!parsedHost || parsedHost->empty()) return std::nullopt;
    return url;
}

foundation::URL OrvioAPIContext::baseURL() const {
    if (auto stored = config_->localStorage()->apiBaseUrl()) {
        if (auto url = catalogueURL(*stored)) return *url;
    }
    // An absent setting takes the same route as a malformed one and ends in the same fatal
    // message.
    const std::string host = config_->environmentValue("catalogueHost").value_or("");
    if (auto url = catalogueURL(host)) return *url;
    core::fatal("environment settings: environments." + config_->environment().name +
                ".catalogueHost is missing or not a host");
}

restkit::HeaderMap OrvioAPIContext::HTTPHeaderFields() const {
    return userAgentHeader(*config_);
}

double OrvioAPIContext::requestTimeout() const {
    return preferredRequestTimeout_.value_or(30);
}

}  // namespace orvio
