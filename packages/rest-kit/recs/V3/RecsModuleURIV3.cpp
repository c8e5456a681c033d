/*
 * Holds a V3 request and writes its path and JSON body. The module id and the legacy flag shape
 * only the path, while the body comes entirely from the request record. An encoding failure
 * travels from json::encode through encodedPostData with its error, and postData flattens it to
 * none.
 */
#include "rest-kit/recs/V3/RecsModuleURIV3.h"

namespace restkit {

RecsModuleURIV3::RecsModuleURIV3(std::string moduleId, RecsRequest recsRequest, bool isLegacyModuleID,
                                 std::string httpMethod)
    : moduleId(std::move(moduleId)),
      isLegacyModuleID(isLegacyModuleID),
      recsRequest(std::move(recsRequest)),
      httpMethod_(std::move(httpMethod)) {}

std::string RecsModuleURIV3::path() const {
    // The leading std::string makes the + operators join strings; two bare literals could not be
    // added.
    return std::string("api/v3/recommendation/") + (isLegacyModuleID ? "legacy/" : "") + moduleId;
}

void RecsModuleURIV3::encode(json::KeyedWriter& w) const {
    w.encode("limit", recsRequest.limit);
    w.encode("user_id", recsRequest.userID);
    w.encode("user_type", recsRequest.userType);
    // From here on presence decides, not content: an empty list is written as [] and false as
    // false, and only none drops the key.
    w.encodeIfPresent("show_ids", recsRequest.showIds);
    w.encodeIfPresent("ignore_personal_data", recsRequest.ignorePersonalData);
    w.encodeIfPresent("metadata", recsRequest.metadata);
    w.encodeIfPresent("locations", recsRequest.locations);
    w.encodeIfPresent("postcodes", recsRequest.postcodes);
}

core::Result<std::optional<foundation::Data>, json::EncodingError> RecsModuleURIV3::encodedPostData() const {
    auto text = json::encode(*this);
    if (!text) return core::fail(std::move(text.error()));
    return std::optional<foundation::Data>(foundation::dataFromText(*text));
}

std::optional<foundation::Data> RecsModuleURIV3::postData() const {
    auto body = encodedPostData();
    return body ? *body : std::nullopt;
}

}  // namespace restkit
