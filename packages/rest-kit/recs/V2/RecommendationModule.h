#pragma once
// The V2 recommendations answer: one module with its recommendations. Each recommendation names its item by a
// reference "<source>://<type>/<id>".
#include <optional>
#include <string>
#include <vector>

#include "json/Decoder.h"
#include "rest-kit/recs/RecsContentSource.h"
#include "rest-kit/recs/RecsContentType.h"

namespace restkit {

struct Recommendation {
    std::string rid;
    std::string recipeid;

    /// Read from `rid` as a URL reference: the scheme, the host, the first non-empty path segment. All none
    /// when `rid` does not parse.
    std::optional<RecsContentSource> contentSource() const;
    std::optional<RecsContentType> contentType() const;
    std::optional<std::string> contentId() const;

    static Recommendation decode(json::Reader& r);
    friend bool operator==(const Recommendation&, const Recommendation&) = default;
};

/// Every member is required; one recommendation that fails fails the module.
struct RecommendationModule {
    std::string moduleid;
    std::string variantid;
    std::string label;
    std::vector<Recommendation> recommendations;

    static RecommendationModule decode(json::Reader& r);
    friend bool operator==(const RecommendationModule&, const RecommendationModule&) = default;
};

}  // namespace restkit
