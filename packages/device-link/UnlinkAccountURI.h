/*
 * Describes one fixed POST endpoint by overriding the path, method and body that a resource
 * supplies; the constructor fills in the body, while the other two come from member initialisers.
 */
#pragma once
// The unlink request: POST "ctv/unlink" with {"deviceId", "UID", "productId"}.
#include <optional>
#include <string>

#include "rest-kit/Core/ResourceURI.h"

namespace devicelink {

class UnlinkAccountURI final : public restkit::ResourceURI {
public:
    UnlinkAccountURI(const std::string& deviceID, const std::string& UID, const std::string& productID);

    std::string path() const override { return path_; }
    std::optional<std::string> httpMethod() const override { return httpMethod_; }
    std::optional<foundation::Data> postData() const override { return postData_; }

private:
    std::string path_ = "ctv/unlink";
    std::optional<std::string> httpMethod_ = "POST";
    // Holds the finished body, as the identifiers themselves are not kept.
    std::optional<foundation::Data> postData_;
};

}  // namespace devicelink
