#pragma once
// The V3 recommendations answer. Each recommendation names its item by a reference "<source>:<type>:<id>".
#include <optional>
#include <string>
#include <vector>

#include "json/Decoder.h"
#include "rest-kit/recs/RecsContentSource.h"
#include "rest-kit/recs/RecsContentType.h"

namespace restkit {

struct RecommendationV3 {
    std::string rid;
    std::string recipeid;

    /// `rid` split at every ":" into exactly three pieces (else none of the three): the source and the type
    /// compared exactly with the raw values, the identifier as it stands (possibly empty).
    std::optional<RecsContentSource> contentSource() const;
    std::optional<RecsContentType> contentType() const;
    std::optional<std::string> contentId() const;

    static RecommendationV3 decode(json::Reader& r);
    friend bool operator==(const RecommendationV3&, const RecommendationV3&) = default;

private:
    std::vector<std::string> pieces() const;
    std::optional<std::string> safe(std::ptrdiff_t index) const;
};

/// Every member is required; one recommendation that fails fails the module.
struct RecommendationModuleV3 {
    std::string moduleid;
    std::string variantid;
    std::string label;
    std::vector<RecommendationV3> recommendations;

    static RecommendationModuleV3 decode(json::Reader& r);
    friend bool operator==(const RecommendationModuleV3&, const RecommendationModuleV3&) = default;
};

}  // namespace restkit
