#pragma once
// The answer of the token request. "meta" and "auth" are read leniently: a member that is missing, null or not
// decodable as its record is simply absent. Only a body that is not a JSON object fails.
#include <optional>

#include "json/Decoder.h"
#include "rest-kit/kolvo/Common/Auth.h"

namespace restkit {

struct TokenResponse {
    std::optional<ResponseMeta> meta;
    std::optional<Auth> auth;

    static TokenResponse decode(json::Reader& r);
};

}  // namespace restkit
