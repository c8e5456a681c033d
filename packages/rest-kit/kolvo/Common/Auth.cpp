/*
 * Reads the token record and the metadata block from a JSON reader. Token members go through req,
 * so a missing one fails the record; metadata members go through opt and may be missing.
 */
#include "rest-kit/kolvo/Common/Auth.h"

namespace restkit {

Auth Auth::decode(json::Reader& r) {
    Auth a;
    a.accessToken = r.req<std::string>("access_token");
    a.refreshToken = r.req<std::string>("refresh_token");
    a.tokenType = r.req<std::string>("token_type");
    a.expiry = foundation::Date(r.req<double>("expiry"));
    return a;
}

ResponseMeta ResponseMeta::decode(json::Reader& r) {
    ResponseMeta m;
    m.count = r.opt<std::uint64_t>("count");
    m.data = r.opt<std::string>("data");
    m.statusCode = r.opt<std::uint64_t>("status_code");
    return m;
}

}  // namespace restkit
