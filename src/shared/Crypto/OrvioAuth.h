#pragma once
// Stream-token signing: the signed request that the catalogue's stream-token endpoint answers with the token every
// stream URL carries ("hdnea"). One shared signer serves the player and the home hero previews.
//
//   GET {base URL}/auth/hls/sign?ts={now + server offset, "%lf"}&hn={house number}&d={device kind}&sig={hex}
//
// `sig` is the lower-case hex HMAC-SHA256 of the signed path (from "/auth" up to "&sig=") under the stream-token
// key, both as ASCII. The house number is percent-encoded as a query value (unreserved characters kept), and the
// signature covers the text exactly as sent. The key is a setting ("streamTokenSecret" of the selected
// environment), never a literal, and never logged.
//
// Exactly one callback runs per request, on the URL session's callback queue (never the main queue): success with
// the body text (absent when it is not UTF-8) for a 2xx answer; failure for a transport error, an answer of
// another status, an address that does not parse, or a key or house number outside printable ASCII. The request
// times out after 30 seconds without a byte and after 30 seconds in all, whatever arrives meanwhile.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/Error.h"

namespace orvio {

class OrvioAuth {
public:
    using Success = std::function<void(const std::optional<std::string>& token)>;
    using Failure = std::function<void(const foundation::ErrorPtr& error)>;

    /// Seconds; both the idle and the whole-request time-out of the token request.
    static constexpr double OVRequestTimeoutSeconds = 30.0;
    /// The signed path's template; the three values are substituted in this order.
    static constexpr const char* signedPathTemplate = "/auth/hls/sign?ts=%s&hn=%s&d=%s";
    /// Error domain of the signer's own failures.
    static constexpr const char* errorDomain = "OrvioAuth";
    enum ErrorCode : int {
        /// The base URL and signed path do not form an address.
        badAddress = 1,
        /// The key or the house number holds a character outside printable ASCII, or the key is empty.
        notSignable = 2,
        /// The token service answered with a status outside 200-299 (the status is the "status" user-info entry).
        refused = 3,
    };

    /// The process's signer; created once, thread-safely.
    static std::shared_ptr<OrvioAuth> singleton();

    /// The stream-token key of the selected environment ("streamTokenSecret"); empty when the settings have none.
    static std::string configuredSecret();

    void authTokenForHouseNumber(const std::string& houseNumber, const std::string& key, const std::string& baseUrl,
                                 double serverTimeOffset, Success success, Failure failure) const;
    /// GETs the address and reports the body of a 2xx answer as text.
    void getStringFromUrl(const std::string& address, Success success, Failure failure) const;
    /// "ios-tv" on a television, "ios-tablet" on a pad, "ios-mobile" otherwise.
    static std::string getDeviceString();

    // The pieces of the request, for the signer's callers and checks.

    /// "%lf" of the seconds since 1970: always six decimals.
    static std::string timestampText(double secondsSince1970);
    /// The signed path for the three values (the house number is percent-encoded here).
    static std::string signedPath(std::string_view timestamp, std::string_view houseNumber, std::string_view device);
    /// 64 lower-case hex digits of HMAC-SHA256(key, path); none when either is outside printable ASCII or the key is
    /// empty.
    static std::optional<std::string> signature(std::string_view key, std::string_view path);
    /// The whole address: base URL text, signed path, "&sig=" and the signature; none when it cannot be signed.
    static std::optional<std::string> signedAddress(std::string_view baseUrl, std::string_view houseNumber,
                                                    std::string_view key, double secondsSince1970,
                                                    std::string_view device);
};

}  // namespace orvio
