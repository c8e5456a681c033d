#pragma once
// The login API's acknowledgement of an unlink or a consent request.
#include <string>

#include "json/Decoder.h"

namespace devicelink {

struct UnlinkAccountSuccess {
    std::string requestId;

    /// "requestId": a required text.
    static UnlinkAccountSuccess decode(json::Reader& r);
};

}  // namespace devicelink
