#pragma once
// The one header the app's own request contexts send (catalogue, user data, recommendations): "user-agent" with
// the configuration's user-agent text, or no header at all when that text cannot be formed.
#include "rest-kit/Core/Context.h"

namespace orvio {

class JEXConfig;

restkit::HeaderMap userAgentHeader(const JEXConfig& config);

}  // namespace orvio
