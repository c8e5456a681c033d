#pragma once
// Static content descriptors under /static/tv/{name}.json.
#include "services/ServiceModule.h"

namespace orvio::services {

class StaticService : public ServiceModule {
public:
    explicit StaticService(const ServiceContext& context) : context_(context) {}
    std::vector<std::string> prefixes() const override { return {"/static/tv"}; }
    std::optional<Response> handle(const Request& request, const std::vector<std::string>& rest) override;

private:
    ServiceContext context_;
};

}  // namespace orvio::services
