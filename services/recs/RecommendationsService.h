#pragma once
// The recommendations API under /recs: V3 "api/v3/recommendation/[legacy/]{module}" and V2
// "api/v2/recommendations/{module}", both with the "apikey" query item. Modules come from recommendations.json.
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/Result.h"
#include "json/Value.h"
#include "services/ServiceModule.h"

namespace orvio::services {

class RecommendationsService : public ServiceModule {
public:
    struct Item {
        std::string rid;  // "source:type:id"
        std::string recipeid;
    };
    struct Module {
        std::string variantid;
        std::string label;
        std::vector<Item> recommendations;
    };

    explicit RecommendationsService(const ServiceContext& context);
    std::vector<std::string> prefixes() const override { return {"/recs"}; }
    std::optional<Response> handle(const Request& request, const std::vector<std::string>& rest) override;

    /// Reads recommendations.json: {"modules": {id: {"variantid", "label", "recommendations": [{rid, recipeid}]}}};
    /// the error names the member at fault.
    static core::Result<std::map<std::string, Module>, std::string> load(const json::Value& document);

private:
    Response v3(const Request& request, const std::string& moduleId) const;
    Response v2(const Request& request, const std::string& moduleId) const;
    const Module* module(const std::string& id) const;

    ServiceContext context_;
    std::map<std::string, Module> modules_;
    std::optional<std::string> loadError_;
};

}  // namespace orvio::services
