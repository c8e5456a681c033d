#pragma once
// Builds every service module: the one place that knows them all, so only the server includes it. A module itself
// includes ServiceModule.h.
#include <memory>
#include <vector>

#include "services/ServiceModule.h"

namespace orvio::services {

std::vector<std::unique_ptr<ServiceModule>> makeServiceModules(const ServiceContext& context);

}  // namespace orvio::services
