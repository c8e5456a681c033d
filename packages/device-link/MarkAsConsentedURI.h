/*
 * Describes one REST request as data: a fixed path and method, plus query items built once in the
 * constructor and returned by the overrides.
 */
#pragma once
// The consent request: PUT "ctv/consent?deviceId=…&productId=…", no body.
#include <optional>
#include <string>

#include "rest-kit/Core/ResourceURI.h"

namespace devicelink {

class MarkAsConsentedURI final : public restkit::ResourceURI {
public:
    // Both parameters are plain strings, so swapped arguments compile and put each value under the
    // other's key.
    MarkAsConsentedURI(const std::string& deviceID, const std::string& productID)
        : queryItems_{{"deviceId", deviceID}, {"productId", productID}} {}

    std::string path() const override { return path_; }
    std::optional<std::string> httpMethod() const override { return httpMethod_; }
    restkit::QueryItems queryItems() const override { return queryItems_; }

private:
    std::string path_ = "ctv/consent";
    std::optional<std::string> httpMethod_ = "PUT";
    restkit::QueryItems queryItems_;
};

}  // namespace devicelink
