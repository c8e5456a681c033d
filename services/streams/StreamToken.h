#pragma once
// Stream tokens "v1-{exp}-{HN}-{mac}": mac = the first 32 hex digits of HMAC-SHA256("{exp}:{HN}") under the
// stand-in's stream key. The player sends one with every playlist request.
#include <string>
#include <string_view>

namespace orvio::services {

class StreamToken {
public:
    static std::string mint(std::string_view houseNumber, long long expiry, std::string_view key);
    /// Well formed, signed with `key`, not expired at `now` and naming `houseNumber` (any case).
    static bool valid(std::string_view token, std::string_view houseNumber, double now, std::string_view key);
};

}  // namespace orvio::services
