#pragma once
// The V3 recommendations request: "api/v3/recommendation/[legacy/]<module>" with the request record as JSON body.
// A body that cannot be encoded (a non-finite coordinate) builds no request at all.
#include <optional>
#include <string>

#include "json/Writer.h"
#include "rest-kit/Core/ResourceURI.h"
#include "rest-kit/recs/V3/RecsRequest.h"

namespace restkit {

class RecsModuleURIV3 final : public ResourceURI {
public:
    RecsModuleURIV3(std::string moduleId, RecsRequest recsRequest, bool isLegacyModuleID = false,
                    std::string httpMethod = "POST");

    const std::string moduleId;
    const bool isLegacyModuleID;
    const RecsRequest recsRequest;

    std::string path() const override;
    /// Encoded afresh on each read; none when it cannot be encoded.
    std::optional<foundation::Data> postData() const override;
    core::Result<std::optional<foundation::Data>, json::EncodingError> encodedPostData() const override;
    std::optional<std::string> httpMethod() const override { return httpMethod_; }

    /// The request record's members only: "limit", "user_id", "user_type", then "show_ids",
    /// "ignore_personal_data", "metadata", "locations" and "postcodes" when present.
    void encode(json::KeyedWriter& w) const;

private:
    const std::optional<std::string> httpMethod_;
};

}  // namespace restkit
