#pragma once
// Reading a tracker-protocol post (payload data): checks the wrapper and every event, and unpacks the embedded
// documents ("ue_pr" and "co" JSON texts, "ue_px" and "cx" base64url JSON) so that records show them as JSON.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvio::services {

struct TrackerPayload {
    static constexpr std::string_view kSchema = "iglu:com.snowplowanalytics.snowplow/payload_data/jsonschema/1-0-4";

    std::vector<std::string> problems;
    /// The post with its embedded documents unpacked; absent when the body is not JSON.
    std::optional<std::string> unpacked;

    static TrackerPayload read(std::string_view body);
};

/// Base64url (or standard base64), padding optional; absent on a character outside the alphabet.
std::optional<std::string> decodeBase64Url(std::string_view text);

}  // namespace orvio::services
