#pragma once
// The login API's acknowledgement of an unlink or a consent request.
#include <string>

#include "json/Decoder.h"
#include "json/Writer.h"

namespace devicelink {

struct UnlinkAccountSuccess {
    std::string requestId;

    /// "requestId": a required text.
    static UnlinkAccountSuccess decode(json::Reader& r);
    /// The same keys; absent optionals are left out.
    void encode(json::KeyedWriter& w) const;
};

}  // namespace devicelink
