#pragma once
// Where every service module is registered. Each remote service of the app gets one module here.
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "services/HitStore.h"
#include "services/Options.h"
#include "services/ServiceClock.h"
#include "services/ServiceModule.h"
#include "services/SharedState.h"

namespace orvio::services {

class Fixtures;

/// What a module may use. Handlers never call into the embedder: only the clock function is shared.
struct ServiceContext {
    const ServiceClock& clock;
    const Settings& settings;
    const Fixtures& fixtures;
    HitStore& hits;  // collectors record what they receive here
    /// Where modules keep user-visible state across runs (--data DIR --persist); none: in memory only.
    std::optional<std::filesystem::path> stateDirectory;
    /// The account records every module shares.
    AccountBook& accounts;
    /// The state file: modules with user-visible state add a section and report changes.
    StateStore& state;
    /// The user-data service's live tokens and profile owners, for the modules that accept its tokens.
    UserDataDirectory& userData;
};

std::vector<std::unique_ptr<ServiceModule>> makeServiceModules(const ServiceContext& context);

}  // namespace orvio::services
