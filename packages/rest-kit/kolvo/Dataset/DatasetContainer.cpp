/*
 * Decodes the dataset answers of the user-data service from the outside in: the envelope, its list
 * of containers, then the flat body of each container. Strictness differs by level. The envelope
 * and the list tolerate bad parts, a container insists on its uid and body, and the body keeps
 * just the scalar members it can store.
 */
#include "rest-kit/kolvo/Dataset/DatasetContainer.h"

#include <limits>

#include "foundation/ISO8601DateFormatter.h"

namespace restkit {

namespace {

const foundation::ISO8601DateFormatter& containerDateFormatter() {
    static const foundation::ISO8601DateFormatter formatter;
    return formatter;
}

}  // namespace

DatasetContainer DatasetContainer::decode(json::Reader& r) {
    DatasetContainer c;
    c.uid = r.req<std::string>("uid");
    c.parentUid = r.soft<std::string>("parent_uid");
    c.oid = r.soft<std::string>("oid");
    c.source = r.soft<std::string>("source");
    c.datasetNamespace = r.soft<std::string>("namespace");
    json::Reader dataset = r.obj("dataset");
    // The body is read only while the reader is still good; after a missing uid or a "dataset"
    // that is not an object there is nothing valid to walk through.
    if (r.ok()) c.dataset = decodeDataset(dataset.value());
    const auto& formatter = containerDateFormatter();
    auto parse = [&formatter](std::string_view text) { return formatter.date(text); };
    c.created = r.softWith("created", parse);
    c.updated = r.softWith("updated", parse);
    return c;
}

// The kind of a value is taken from the JSON and never converted: "2019" stays text and true stays
// a bool. Null, arrays and objects match no branch and drop out.
Dataset DatasetContainer::decodeDataset(const json::Value& object) {
    Dataset out;
    const json::Object* members = object.ifObject();
    if (members == nullptr) return out;
    for (const auto& [key, value] : *members) {
        if (const std::string* s = value.ifString()) {
            out.emplace(key, *s);
        } else if (const std::int64_t* i = value.ifInt64()) {
            out.emplace(key, *i);
        } else if (const std::uint64_t* u = value.ifUInt64()) {
            // Above the signed range: only a double can hold it.
            if (*u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
                // A value that fits is stored as a signed integer whichever way the parser held
                // it, so readers look for one integer kind: 9223372036854775807 stays an integer,
                // one more becomes a double.
                out.emplace(key, static_cast<std::int64_t>(*u));
            } else {
                // A double has 53 bits of precision, so a number this large may be rounded.
                out.emplace(key, static_cast<double>(*u));
            }
        } else if (const bool* b = value.ifBool()) {
            out.emplace(key, *b);
        } else if (const double* d = value.ifDouble()) {
            out.emplace(key, *d);
        }
    }
    return out;
}

DatasetResponse DatasetResponse::decode(json::Reader& r) {
    DatasetResponse d;
    d.meta = r.soft<ResponseMeta>("meta");
    // A missing, null or unreadable "data" ends as an empty list, so callers need no separate case
    // for it.
    d.data = r.soft<json::FailableList<DatasetContainer>>("data").value_or(std::vector<DatasetContainer>{});
    d.auth = r.soft<Auth>("auth");
    return d;
}

}  // namespace restkit
