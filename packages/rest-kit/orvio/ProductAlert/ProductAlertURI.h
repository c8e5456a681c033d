/*
 * Puts the alert id behind "v2/alert/" on each path() call; the public member keeps it raw, and
 * encoding happens only there.
 */
#pragma once
// The request for one product alert.
#include <string>

#include "rest-kit/Core/ResourceURI.h"
#include "rest-kit/orvio/Support/PathSegment.h"

namespace restkit {

class ProductAlertURI final : public ResourceURI {
public:
    explicit ProductAlertURI(std::string alertId) : alertId(std::move(alertId)) {}
    std::string path() const override { return "v2/alert/" + encodePathSegment(alertId); }

    std::string alertId;
};

}  // namespace restkit
