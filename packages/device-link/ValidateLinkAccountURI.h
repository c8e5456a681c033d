/*
 * Describes the status lookup through its path and query items alone, leaving the method and body
 * to the base class.
 */
#pragma once
// The link-status request: GET "ctv/status?deviceId=…&productId=…", no body.
#include <string>

#include "rest-kit/Core/ResourceURI.h"

namespace devicelink {

class ValidateLinkAccountURI final : public restkit::ResourceURI {
public:
    ValidateLinkAccountURI(const std::string& deviceID, const std::string& productID)
        : queryItems_{{"deviceId", deviceID}, {"productId", productID}} {}

    std::string path() const override { return path_; }
    restkit::QueryItems queryItems() const override { return queryItems_; }

private:
    std::string path_ = "ctv/status";
    // Names and values are kept as given; the constructor does no percent-encoding.
    restkit::QueryItems queryItems_;
};

}  // namespace devicelink
