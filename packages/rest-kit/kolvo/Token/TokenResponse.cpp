/*
 * Reads both members leniently, so a malformed record does not fail the answer.
 */
#include "rest-kit/kolvo/Token/TokenResponse.h"

namespace restkit {

TokenResponse TokenResponse::decode(json::Reader& r) {
    TokenResponse t;
    t.meta = r.soft<ResponseMeta>("meta");
    t.auth = r.soft<Auth>("auth");
    return t;
}

}  // namespace restkit
