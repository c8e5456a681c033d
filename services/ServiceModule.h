#pragma once
// What every service module builds on: the interface it implements and the context it is built with. One remote
// service the stand-in answers for owns one or more path prefixes and answers the requests under them. Modules are
// registered in ServiceRegistry.cpp (which only the server includes); the server routes by the longest matching
// prefix.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "services/Exchange.h"
#include "services/HitStore.h"
#include "services/Options.h"
#include "services/ServiceClock.h"
#include "services/SharedState.h"

namespace orvio::services {

class Fixtures;
class LiveAnchors;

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
    /// Where the live streams count their segments from, for their playlists and live captions alike.
    LiveAnchors& liveAnchors;
};

class ServiceModule {
public:
    virtual ~ServiceModule() = default;
    /// Path prefixes this module answers ("/catalogue"), without trailing "/".
    virtual std::vector<std::string> prefixes() const = 0;
    /// Answers a request under one of the prefixes; `rest` holds the decoded segments after the prefix.
    /// nullopt: nothing here (the server answers 404).
    virtual std::optional<Response> handle(const Request& request, const std::vector<std::string>& rest) = 0;
    /// Back to the fixtures' state (control reset).
    virtual void reset() {}
};

}  // namespace orvio::services
