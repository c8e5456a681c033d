/*
 * Holds the data of a V3 request body as plain values. Records are built through the static
 * factories, since the constructor is private, and RecsModuleURIV3 then reads the members one by
 * one to write the body. Only a location writes itself, as an object within the list.
 */
#pragma once
// What a V3 recommendations request asks for: how many, for whom, and optional filters. A request carries at
// most one of the two location lists (coordinates or postcodes).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/Writer.h"
#include "rest-kit/recs/V3/RecsUserType.h"

namespace restkit {

// An aggregate filled in the order latitude, longitude, as in {-33.5, 151}. No range is checked,
// but a NaN or infinite value makes the encoding of the whole request fail.
struct RecsLocation {
    double lat = 0;
    double lon = 0;

    void encode(json::KeyedWriter& w) const {
        w.encode("lat", lat);
        w.encode("lon", lon);
    }
};

class RecsRequest {
public:
    // Leaves both location lists none, so neither key reaches the body.
    static RecsRequest make(std::int64_t limit, std::string userID, RecsUserType userType,
                            std::optional<std::vector<std::string>> showIds, std::optional<bool> metadata,
                            std::optional<bool> ignorePersonalData);
    static RecsRequest withLocations(std::int64_t limit, std::string userID, RecsUserType userType,
                                     std::optional<std::vector<std::string>> showIds, std::optional<bool> metadata,
                                     std::optional<bool> ignorePersonalData, std::vector<RecsLocation> locations);
    static RecsRequest withPostcodes(std::int64_t limit, std::string userID, RecsUserType userType,
                                     std::optional<std::vector<std::string>> showIds, std::optional<bool> metadata,
                                     std::optional<bool> ignorePersonalData, std::vector<std::string> postcodes);

    // Passed on as given, without a lower or upper bound.
    std::int64_t limit;
    // Means nothing without `userType`, which says what kind of identifier it is; change the two
    // together.
    std::string userID;
    RecsUserType userType;
    // None leaves the key out, while an empty list is sent as [].
    std::optional<std::vector<std::string>> showIds;
    std::optional<bool> metadata;
    std::optional<bool> ignorePersonalData;
    // At most one of this and `postcodes` is set by the factories; code that assigns either member
    // later has to keep to that itself.
    std::optional<std::vector<RecsLocation>> locations;
    std::optional<std::vector<std::string>> postcodes;

private:
    RecsRequest(std::int64_t limit, std::string userID, RecsUserType userType,
                std::optional<std::vector<std::string>> showIds, std::optional<bool> metadata,
                std::optional<bool> ignorePersonalData, std::optional<std::vector<RecsLocation>> locations,
                std::optional<std::vector<std::string>> postcodes);
};

}  // namespace restkit
