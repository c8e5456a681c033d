#pragma once
// The link-code request: POST "ctv/link" with {"deviceId", "deviceName", "productId"}.
#include <optional>
#include <string>

#include "rest-kit/Core/ResourceURI.h"

namespace devicelink {

class LinkAccountCodeURI final : public restkit::ResourceURI {
public:
    LinkAccountCodeURI(const std::string& deviceID, const std::string& deviceName, const std::string& productID);

    std::string path() const override { return path_; }
    std::optional<std::string> httpMethod() const override { return httpMethod_; }
    /// One compact JSON object of three string members; none if it cannot be written.
    std::optional<foundation::Data> postData() const override { return postData_; }

private:
    std::string path_ = "ctv/link";
    std::optional<std::string> httpMethod_ = "POST";
    std::optional<foundation::Data> postData_;
};

}  // namespace devicelink
