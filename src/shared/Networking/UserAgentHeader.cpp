/*
 * Turns the configuration's optional user-agent text into a header map with one entry or none.
 */
#include "shared/Networking/UserAgentHeader.h"

#include "shared/Config/JEXConfig.h"

namespace orvio {

restkit::HeaderMap userAgentHeader(const JEXConfig& config) {
    restkit::HeaderMap headers;
    if (auto agent = config.userAgent()) headers.emplace("user-agent", std::move(*agent));
    return headers;
}

}  // namespace orvio
