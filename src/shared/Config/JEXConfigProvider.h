/*
 * Narrows the configuration to an abstract set of const reads, which JEXConfig implements over its
 * remote values. Fallbacks are the implementer's work, so callers see plain booleans and lists.
 */
#pragma once
// The configuration switches that models hold instead of the configuration object itself.
#include <optional>
#include <string>
#include <vector>

#include "shared/Config/PlaylistConfig.h"

namespace orvio {

class JEXConfigProvider {
public:
    virtual ~JEXConfigProvider() = default;

    virtual bool emitUnstructuredEventEnabled() const = 0;
    virtual bool childSegmentedHome() const = 0;
    virtual std::vector<std::string> childSegmentedHomeCategories() const = 0;
    virtual std::vector<std::string> childSegmentedHomeRecsModuleIDs() const = 0;
    virtual bool liveRewindEnabled() const = 0;
    virtual bool nowNextEnabled() const = 0;
    virtual bool audioDescriptionEnabled() const = 0;
    // The one read here that can answer none, which differs from an empty list.
    virtual std::optional<std::vector<PlaylistConfig>> playlistConfigs() const = 0;
    virtual std::vector<std::string> blockedCollections() const = 0;
    virtual bool hls4StreamEnabled() const = 0;
    virtual bool shouldApplyFavouriteAttrs() const = 0;
    virtual bool watchListExperimentOne() const = 0;
};

}  // namespace orvio
