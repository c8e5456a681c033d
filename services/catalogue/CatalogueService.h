#pragma once
// The catalogue API under /catalogue: pages, collections, shows, series, videos, live streams, now/next, remap,
// server time, navigation, avatars, search, alerts, browse, messages and href lookups, rendered from the fixtures.
#include "services/ServiceModule.h"

namespace orvio::services {

class CatalogueService : public ServiceModule {
public:
    explicit CatalogueService(const ServiceContext& context);
    std::vector<std::string> prefixes() const override { return {"/catalogue"}; }
    std::optional<Response> handle(const Request& request, const std::vector<std::string>& rest) override;

private:
    ServiceContext context_;
};

}  // namespace orvio::services
