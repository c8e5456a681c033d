#pragma once
// The date forms on the wire, all in UTC.
#include <optional>
#include <string>
#include <string_view>

namespace orvio::services::dates {

/// Catalogue records: "2024-05-01 10:00:00".
std::string catalogue(double epochSeconds);
/// User data and login records: "2024-05-01T10:00:00.000Z".
std::string isoMillis(double epochSeconds);
/// Datasets: "2024-05-01T10:00:00Z".
std::string rfc3339(double epochSeconds);

/// Reads "2024-05-01T10:00:00Z", "2024-05-01T10:00:00.250Z", "2024-05-01 10:00:00" (UTC) or an offset
/// ("+01:00"); nullopt when it is none of them.
std::optional<double> parse(std::string_view text);

/// A relative fixture date "{now-3d}", "{now+2h}", "{now}" (units s, m, h, d) as epoch seconds; nullopt when the
/// text is not one.
std::optional<double> relative(std::string_view text, double now);

}  // namespace orvio::services::dates
