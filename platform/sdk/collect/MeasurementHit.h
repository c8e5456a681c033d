#pragma once
// One Measurement Protocol (v1) hit: the eight fixed items, always first and in this order
// (v=1, an, tid, av, cid, t, ua, ul), then the hit's own parameters in the caller's order, duplicates kept.
// `request` makes the GET {endpoint}?v=1&an=…&tid=…&av=…&cid=…&t=…&ua=…&ul=…&… with every name and value
// percent-encoded (only unreserved characters stay literal).
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "collect/TealiumRequest.h"
#include "core/Result.h"
#include "foundation/URL.h"
#include "foundation/URLRequest.h"

namespace collect {

struct MeasurementHit {
    std::string applicationName;          // an: the bundle id
    std::string trackingId;               // tid
    std::string applicationVersion;       // av: "{short}_{build}"
    std::optional<std::string> clientId;  // cid: the vendor id; "-" without one
    std::string hitType;                  // t: "screenview" or "event"
    std::string userAgent;                // ua
    std::string language = "en";          // ul
    std::vector<std::pair<std::string, std::string>> parameters;

    /// The query items in wire order (decoded).
    std::vector<std::pair<std::string, std::string>> items() const;
    /// Empty names and values are written as they are ("tid=", "=x"): the collector decides what it accepts.
    /// Fails only when the endpoint makes no URL with the query.
    core::Result<foundation::URLRequest, RequestError> request(const foundation::URL& endpoint) const;
};

}  // namespace collect
