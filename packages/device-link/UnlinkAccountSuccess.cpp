/*
 * Converts the acknowledgement between its JSON object and the struct, using the same single key
 * in both directions.
 */
#include "device-link/UnlinkAccountSuccess.h"

namespace devicelink {

UnlinkAccountSuccess UnlinkAccountSuccess::decode(json::Reader& r) {
    UnlinkAccountSuccess result;
    result.requestId = r.req<std::string>("requestId");
    return result;
}

void UnlinkAccountSuccess::encode(json::KeyedWriter& w) const {
    w.encode("requestId", requestId);
}

}  // namespace devicelink
