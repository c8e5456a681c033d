/*
 * Reads and writes a link code as JSON, using iso8601Full() in both directions so that a written
 * expiry can be read back; the instant survives, but the sender's zone offset does not.
 */
#include "device-link/LinkAccountCode.h"

#include "device-link/LinkDates.h"

namespace devicelink {

LinkAccountCode LinkAccountCode::decode(json::Reader& r) {
    LinkAccountCode result;
    result.code = r.req<std::string>("code");
    result.url = r.req<std::string>("url");
    result.expiryAt = r.reqWith("expiryAt", [](std::string_view text) { return iso8601Full().date(text); });
    return result;
}

void LinkAccountCode::encode(json::KeyedWriter& w) const {
    w.encode("code", code);
    w.encode("url", url);
    w.encode("expiryAt", iso8601Full().string(expiryAt));
}

}  // namespace devicelink
