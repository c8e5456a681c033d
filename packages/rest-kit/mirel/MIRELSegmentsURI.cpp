/*
 * Builds the JSON body of a segment request, apart from the description that the URI writes of
 * itself.
 */
#include "rest-kit/mirel/MIRELSegmentsURI.h"

namespace restkit {

namespace {

// The body's key is "sub_profile_id"; the URI's own encode writes "subprofileid".
struct MIRELSegmentsPostData {
    std::string subprofileid;
    void encode(json::KeyedWriter& w) const { w.encode("sub_profile_id", subprofileid); }
};

}  // namespace

void MIRELSegmentsURI::encode(json::KeyedWriter& w) const {
    w.encodeIfPresent("httpMethod", httpMethod_);
    w.encode("subprofileid", subprofileid);
}

core::Result<std::optional<foundation::Data>, json::EncodingError> MIRELSegmentsURI::encodedPostData() const {
    auto text = json::encode(MIRELSegmentsPostData{subprofileid});
    if (!text) return core::fail(std::move(text.error()));
    return std::optional<foundation::Data>(foundation::dataFromText(*text));
}

// A failed encoding becomes an absent body here; encodedPostData keeps the error.
std::optional<foundation::Data> MIRELSegmentsURI::postData() const {
    auto body = encodedPostData();
    return body ? *body : std::nullopt;
}

}  // namespace restkit
