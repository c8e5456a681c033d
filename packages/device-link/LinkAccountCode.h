#pragma once
// A link code for the viewer to enter, the address to enter it at, and when it stops being valid.
#include <string>

#include "foundation/Date.h"
#include "json/Decoder.h"
#include "json/Writer.h"

namespace devicelink {

struct LinkAccountCode {
    std::string code;
    std::string url;
    foundation::Date expiryAt;

    /// "code", "url" (required texts) and "expiryAt" (required, "yyyy-MM-dd'T'HH:mm:ss.SSSZZZZZ": exactly three
    /// digits of milliseconds and a zone, "Z" or "+hh:mm"; any other form fails the record).
    static LinkAccountCode decode(json::Reader& r);
    /// The same keys; "expiryAt" in the pattern it is read with (UTC, "Z").
    void encode(json::KeyedWriter& w) const;
};

}  // namespace devicelink
