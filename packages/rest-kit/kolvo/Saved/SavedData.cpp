/*
 * Decodes saved items and their answer envelope, reading required members strictly and the others
 * leniently.
 */
#include "rest-kit/kolvo/Saved/SavedData.h"

#include "rest-kit/kolvo/Common/UserDataDate.h"

namespace restkit {

SavedData SavedData::decode(json::Reader& r) {
    SavedData s;
    s.source = r.soft<SourceSystem>("source");
    s.oid = r.req<std::string>("oid");
    s.slug = r.req<std::string>("slug");
    s.savedNamespace = r.req<std::string>("namespace");
    s.key = r.req<std::string>("key");
    s.order = r.req<std::int64_t>("order");
    // Both dates share this parser; since they are read leniently, an unreadable date leaves its
    // field absent and the item still decodes.
    auto parse = [](std::string_view text) { return formattedDateWithoutMilliseconds(apiDateFormatter(), text); };
    s.created = r.softWith("created", parse);
    s.updated = r.softWith("updated", parse);
    return s;
}

SavedResponse SavedResponse::decode(json::Reader& r) {
    SavedResponse s;
    s.meta = r.soft<ResponseMeta>("meta");
    s.auth = r.soft<Auth>("auth");
    // Read leniently, so a bad item costs the list but not the meta or auth beside it.
    s.data = r.soft<std::vector<SavedData>>("data");
    return s;
}

}  // namespace restkit
