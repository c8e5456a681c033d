#pragma once
// The user-data service's token record and the metadata block every one of its answers carries.
#include <cstdint>
#include <optional>
#include <string>

#include "foundation/Date.h"
#include "json/Decoder.h"

namespace restkit {

struct Auth {
    std::string accessToken;
    foundation::Date expiry;  ///< on the wire: seconds since 1970, whole or fractional
    std::string refreshToken;
    std::string tokenType;  ///< kept, never used: the header always says "Bearer"

    /// "access_token", "refresh_token", "token_type" (texts) then "expiry" (a number); all required.
    static Auth decode(json::Reader& r);
    friend bool operator==(const Auth&, const Auth&) = default;
};

struct ResponseMeta {
    std::optional<std::uint64_t> count;
    std::optional<std::string> data;
    std::optional<std::uint64_t> statusCode;

    /// Each member optional; a wrong kind (or a negative or fractional count) fails the record.
    static ResponseMeta decode(json::Reader& r);
    friend bool operator==(const ResponseMeta&, const ResponseMeta&) = default;
};

}  // namespace restkit
