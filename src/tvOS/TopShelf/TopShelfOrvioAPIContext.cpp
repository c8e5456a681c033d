/*
 * Turns the stored host into the base URL and headers of a request; catalogueURL is the check to
 * make first, because baseURL ends in a fatal error for a host it rejects.
 */
#include "tvOS/TopShelf/TopShelfOrvioAPIContext.h"

#include "core/Misuse.h"
#include "shared/Core/JEXUtil.h"

namespace orvio {

std::optional<foundation::URL> TopShelfOrvioAPIContext::catalogueURL(const std::string& apiBaseUrl) {
    auto url = foundation::URL::parse("https://" + apiBaseUrl);
    if (!url || !url->host() || url->host()->empty()) return std::nullopt;
    return url;
}

foundation::URL TopShelfOrvioAPIContext::baseURL() const {
    if (auto url = catalogueURL(apiBaseUrl_)) return *url;
    core::fatal("TopShelfOrvioAPIContext: the stored catalogue host does not make a URL");
}

restkit::HeaderMap TopShelfOrvioAPIContext::HTTPHeaderFields() const {
    restkit::HeaderMap headers;
    if (auto agent = JEXUtil::orvioUserAgent()) headers.emplace("user-agent", *agent);
    return headers;
}

}  // namespace orvio
