#pragma once
// One history entry of the user-data service and the envelope of every history answer.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Date.h"
#include "json/Decoder.h"
#include "rest-kit/kolvo/Common/Auth.h"
#include "rest-kit/kolvo/Common/SourceSystem.h"

namespace restkit {

struct HistoryData {
    std::optional<SourceSystem> source;  ///< absent when missing or not a known source
    std::string uid;
    std::string oid;
    std::string slug;
    std::string historyNamespace;
    std::string key;            ///< in video history the house number (match it without regard to case)
    std::int64_t progress = 0;  ///< whole seconds
    bool done = false;
    std::optional<foundation::Date> lastAccessed;

    /// "uid", "oid", "slug", "namespace", "key" (texts), "progress" (integer), "done" (boolean) are required.
    static HistoryData decode(json::Reader& r);
};

struct HistoryResponse {
    std::optional<ResponseMeta> meta;
    /// All or nothing: one entry that does not decode leaves the whole list absent.
    std::optional<std::vector<HistoryData>> data;
    std::optional<Auth> auth;

    /// Fails only when the body is not a JSON object.
    static HistoryResponse decode(json::Reader& r);
};

}  // namespace restkit
