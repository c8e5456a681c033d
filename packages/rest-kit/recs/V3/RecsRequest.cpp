/*
 * Builds the V3 request record through three factories that share one private constructor. Each
 * factory passes the common fields on and decides which location list is filled: neither, the
 * coordinates or the postcodes. No value is checked or changed on the way, so limits and
 * identifiers arrive as the caller gave them.
 */
#include "rest-kit/recs/V3/RecsRequest.h"

namespace restkit {

// Takes both location lists and does not check that at most one is set; the factories keep that
// rule. `metadata` and `ignorePersonalData` are neighbours of the same type, so swapped arguments
// would still compile.
RecsRequest::RecsRequest(std::int64_t limit, std::string userID, RecsUserType userType,
                         std::optional<std::vector<std::string>> showIds, std::optional<bool> metadata,
                         std::optional<bool> ignorePersonalData, std::optional<std::vector<RecsLocation>> locations,
                         std::optional<std::vector<std::string>> postcodes)
    : limit(limit),
      userID(std::move(userID)),
      userType(userType),
      showIds(std::move(showIds)),
      metadata(metadata),
      ignorePersonalData(ignorePersonalData),
      locations(std::move(locations)),
      postcodes(std::move(postcodes)) {}

RecsRequest RecsRequest::make(std::int64_t limit, std::string userID, RecsUserType userType,
                              std::optional<std::vector<std::string>> showIds, std::optional<bool> metadata,
                              std::optional<bool> ignorePersonalData) {
    return RecsRequest(limit, std::move(userID), userType, std::move(showIds), metadata, ignorePersonalData,
                       std::nullopt, std::nullopt);
}

RecsRequest RecsRequest::withLocations(std::int64_t limit, std::string userID, RecsUserType userType,
                                       std::optional<std::vector<std::string>> showIds, std::optional<bool> metadata,
                                       std::optional<bool> ignorePersonalData, std::vector<RecsLocation> locations) {
    // The plain vector becomes a present optional even when it is empty, so the request then
    // carries "locations":[] instead of leaving the key out.
    return RecsRequest(limit, std::move(userID), userType, std::move(showIds), metadata, ignorePersonalData,
                       std::move(locations), std::nullopt);
}

RecsRequest RecsRequest::withPostcodes(std::int64_t limit, std::string userID, RecsUserType userType,
                                       std::optional<std::vector<std::string>> showIds, std::optional<bool> metadata,
                                       std::optional<bool> ignorePersonalData, std::vector<std::string> postcodes) {
    // The last two arguments are the coordinates and then the postcodes; here the coordinates stay
    // none.
    return RecsRequest(limit, std::move(userID), userType, std::move(showIds), metadata, ignorePersonalData,
                       std::nullopt, std::move(postcodes));
}

}  // namespace restkit
