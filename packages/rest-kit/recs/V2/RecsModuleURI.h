#pragma once
// The V2 recommendations request: POST-style body with the limit, who asks, an optional context item and items
// to exclude or include, for the module named in the path.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/Writer.h"
#include "rest-kit/Core/ResourceURI.h"
#include "rest-kit/recs/V2/RecsModuleContext.h"

namespace restkit {

class RecsModuleURI final : public ResourceURI {
public:
    struct Parameters {
        std::string moduleId;
        std::optional<std::string> userId;
        std::optional<std::string> accountId;
        std::optional<std::string> subprofileId;
        std::int64_t limit = 0;
        std::string httpMethod;
        std::vector<RecsModuleContext> exclude;
        std::vector<RecsModuleContext> include;
        std::optional<RecsModuleContext> moduleContext;
    };

    explicit RecsModuleURI(Parameters p);

    const std::string moduleId;
    const std::optional<std::string> userId;
    const std::optional<std::string> accountId;
    const std::optional<std::string> subprofileId;
    const std::optional<RecsModuleContext> moduleContext;
    const std::int64_t limit;
    const std::vector<RecsModuleContext> excludeFilter;
    const std::vector<RecsModuleContext> includeFilter;

    /// "api/v2/recommendations/" + module id, unescaped.
    std::string path() const override;
    std::optional<foundation::Data> postData() const override;
    core::Result<std::optional<foundation::Data>, json::EncodingError> encodedPostData() const override;
    std::optional<std::string> httpMethod() const override { return httpMethod_; }

    /// The body: "limit", then "userid", "accountid", "subprofileid" and "context" when present, then
    /// "contentfilter" with "excludes" and/or "includes" when either list has entries.
    void encode(json::KeyedWriter& w) const;

private:
    const std::optional<std::string> httpMethod_;
};

}  // namespace restkit
