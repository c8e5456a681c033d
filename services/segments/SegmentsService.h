#pragma once
// The Mirel audience-segment service under /segments: POST "api/v1/{provider}/segments" with the "x-api-key"
// header, a bearer token and {"sub_profile_id": ...}. Profiles, their audiences and badges, and the access
// tokens accepted for each account come from segments.json.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/Result.h"
#include "json/Value.h"
#include "services/ServiceModule.h"

namespace orvio::services {

class SegmentsService : public ServiceModule {
public:
    struct Profile {
        std::string account;
        json::Array audiences;  // codes as served, unknown ones included
        json::Array badges;
    };
    struct Table {
        std::map<std::string, Profile> profiles;          // profile uid → segments
        std::map<std::string, std::string> accessTokens;  // bearer token → account
    };

    explicit SegmentsService(const ServiceContext& context);
    std::vector<std::string> prefixes() const override { return {"/segments"}; }
    std::optional<Response> handle(const Request& request, const std::vector<std::string>& rest) override;

    /// Reads segments.json: {"profiles": {uid: {"account", "audiences", "badges"}}, "accessTokens": {token:
    /// account}}; the error names the member at fault.
    static core::Result<Table, std::string> load(const json::Value& document);

private:
    ServiceContext context_;
    Table table_;
    std::optional<std::string> loadError_;
};

}  // namespace orvio::services
