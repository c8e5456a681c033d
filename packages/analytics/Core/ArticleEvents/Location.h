#pragma once
// A place a context can name as the user's preferred location or preferred weather location. Travels as a typed
// value under "UserPreferredLocation" / "UserPreferredWeatherLocation". Equal when all six fields are equal.
#include <cstddef>
#include <optional>
#include <string>

namespace analytics {

struct Location {
    Location(std::string id, std::optional<std::string> suburb, std::optional<std::string> region,
             std::optional<std::string> state, std::optional<std::string> postcode, std::optional<std::string> country)
        : id(std::move(id)),
          suburb(std::move(suburb)),
          region(std::move(region)),
          state(std::move(state)),
          postcode(std::move(postcode)),
          country(std::move(country)) {}

    std::string id;
    std::optional<std::string> suburb;
    std::optional<std::string> region;
    std::optional<std::string> state;
    std::optional<std::string> postcode;
    std::optional<std::string> country;

    friend bool operator==(const Location&, const Location&) = default;
};

/// Combines the six fields in declaration order.
std::size_t hashValue(const Location& location);

}  // namespace analytics
