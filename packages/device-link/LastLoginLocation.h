#pragma once
// Where the linked account last logged in. Every field is required.
#include <string>

#include "foundation/PropertyList.h"
#include "json/Decoder.h"
#include "json/Writer.h"

namespace devicelink {

struct LastLoginLocation {
    std::string country;
    std::string state;
    std::string city;

    /// "country", "state", "city": all required texts.
    static LastLoginLocation decode(json::Reader& r);
    /// The same keys; absent optionals are left out.
    void encode(json::KeyedWriter& w) const;
    friend bool operator==(const LastLoginLocation&, const LastLoginLocation&) = default;
};

foundation::PlistValue toPlist(const LastLoginLocation& location);
core::Result<LastLoginLocation, foundation::PropertyListError> fromPlist(const foundation::PlistValue& value,
                                                                         foundation::PlistTag<LastLoginLocation>);

}  // namespace devicelink
