/*
 * Maps a login location to and from JSON and property lists under the same three keys. The JSON
 * side works through the reader or writer it is handed, while the property-list side builds or
 * reads a whole record and reports failure as a result value.
 */
#include "device-link/LastLoginLocation.h"

namespace devicelink {

LastLoginLocation LastLoginLocation::decode(json::Reader& r) {
    LastLoginLocation location;
    location.country = r.req<std::string>("country");
    location.state = r.req<std::string>("state");
    location.city = r.req<std::string>("city");
    return location;
}

void LastLoginLocation::encode(json::KeyedWriter& w) const {
    w.encode("country", country);
    w.encode("state", state);
    w.encode("city", city);
}

foundation::PlistValue toPlist(const LastLoginLocation& location) {
    return foundation::PlistRecordWriter()
        .field("country", location.country)
        .field("state", location.state)
        .field("city", location.city)
        .finish();
}

core::Result<LastLoginLocation, foundation::PropertyListError> fromPlist(const foundation::PlistValue& value,
                                                                         foundation::PlistTag<LastLoginLocation>) {
    LastLoginLocation location;
    foundation::PlistRecordReader reader(value);
    reader.field("country", location.country).field("state", location.state).field("city", location.city);
    // The outcome of the whole field chain is checked here, so a partly filled location is dropped
    // instead of returned.
    if (auto done = reader.finish(); !done) return core::fail(done.error());
    return location;
}

}  // namespace devicelink
