#pragma once
// The audience-segment request: POST "api/v1/gigya/segments" with {"sub_profile_id": <profile>}.
#include <optional>
#include <string>

#include "json/Writer.h"
#include "rest-kit/Core/ResourceURI.h"

namespace restkit {

class MIRELSegmentsURI final : public ResourceURI {
public:
    explicit MIRELSegmentsURI(std::string subprofileid) : subprofileid(std::move(subprofileid)) {}

    const std::string subprofileid;

    std::string path() const override { return "api/v1/gigya/segments"; }
    std::optional<foundation::Data> postData() const override;
    core::Result<std::optional<foundation::Data>, json::EncodingError> encodedPostData() const override;
    std::optional<std::string> httpMethod() const override { return httpMethod_; }

    /// The description itself ("httpMethod", "subprofileid"); the wire body is not this form.
    void encode(json::KeyedWriter& w) const;

private:
    const std::optional<std::string> httpMethod_ = "POST";
};

}  // namespace restkit
