/*
 * Decodes history entries and their envelope from JSON. Fields read with `req` must be present and
 * of the right kind or the record fails, while those read with `soft` or `softWith` merely stay
 * absent.
 */
#include "rest-kit/kolvo/History/HistoryData.h"

#include "rest-kit/kolvo/Common/UserDataDate.h"

namespace restkit {

HistoryData HistoryData::decode(json::Reader& r) {
    HistoryData h;
    h.source = r.soft<SourceSystem>("source");
    h.uid = r.req<std::string>("uid");
    h.oid = r.req<std::string>("oid");
    h.slug = r.req<std::string>("slug");
    h.historyNamespace = r.req<std::string>("namespace");
    h.key = r.req<std::string>("key");
    h.progress = r.req<std::int64_t>("progress");
    h.done = r.req<bool>("done");
    // The date goes through the service's own formatter, and text it cannot parse leaves the field
    // absent without failing the entry.
    h.lastAccessed = r.softWith("lastAccessed", [](std::string_view text) {
        return formattedDateWithoutMilliseconds(apiDateFormatter(), text);
    });
    return h;
}

HistoryResponse HistoryResponse::decode(json::Reader& r) {
    HistoryResponse h;
    h.meta = r.soft<ResponseMeta>("meta");
    h.auth = r.soft<Auth>("auth");
    h.data = r.soft<std::vector<HistoryData>>("data");
    return h;
}

}  // namespace restkit
