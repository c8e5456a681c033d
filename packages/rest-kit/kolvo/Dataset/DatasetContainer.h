#pragma once
// One dataset of the user-data service as decoded (a flat object of scalar values under a uid and a namespace),
// and the answer envelope of the dataset endpoints.
#include <optional>
#include <string>
#include <vector>

#include "foundation/Date.h"
#include "json/Decoder.h"
#include "rest-kit/kolvo/Common/Auth.h"
#include "rest-kit/kolvo/Dataset/DatasetValue.h"

namespace restkit {

struct DatasetContainer {
    std::string uid;
    std::optional<std::string> parentUid;
    std::optional<std::string> oid;
    std::optional<std::string> source;  ///< as sent, not mapped onto SourceSystem
    std::optional<std::string> datasetNamespace;
    Dataset dataset;
    std::optional<foundation::Date> created;  ///< RFC 3339 without fraction; anything else is absent
    std::optional<foundation::Date> updated;

    /// "uid" (text) and "dataset" (an object) are required; every other member that cannot be read is absent.
    static DatasetContainer decode(json::Reader& r);
    /// The scalar members of an object; null, array and object members are left out.
    static Dataset decodeDataset(const json::Value& object);
};

struct DatasetResponse {
    std::optional<ResponseMeta> meta;
    /// Containers that decode, in the order received; a malformed one is dropped on its own.
    std::vector<DatasetContainer> data;
    std::optional<Auth> auth;

    /// Fails only when the body is not a JSON object.
    static DatasetResponse decode(json::Reader& r);
};

}  // namespace restkit
