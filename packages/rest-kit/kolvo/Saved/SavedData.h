#pragma once
// One saved item of the user-data service (a watchlist show or a favourite live stream) and the envelope of every
// saved-item answer.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Date.h"
#include "json/Decoder.h"
#include "rest-kit/kolvo/Common/Auth.h"
#include "rest-kit/kolvo/Common/SourceSystem.h"

namespace restkit {

struct SavedData {
    std::optional<SourceSystem> source;
    std::string oid;
    std::string slug;
    std::string savedNamespace;
    std::string key;  ///< a watchlist show's id as text; a live stream's house number
    std::int64_t order = 0;
    std::optional<foundation::Date> created;
    std::optional<foundation::Date> updated;

    /// "oid", "slug", "namespace", "key" (texts) and "order" (integer) are required.
    static SavedData decode(json::Reader& r);
};

struct SavedResponse {
    std::optional<ResponseMeta> meta;
    /// All or nothing: one item that does not decode leaves the whole list absent.
    std::optional<std::vector<SavedData>> data;
    std::optional<Auth> auth;

    static SavedResponse decode(json::Reader& r);
};

}  // namespace restkit
