/*
 * Builds the paths, query items and form body of the dataset requests. Each request starts from
 * the base query and adds its own "include" item where it has one. The body passes through two
 * steps, JSON and then percent-encoding, and each can end without a body in its own way.
 */
#include "rest-kit/kolvo/Dataset/DatasetURI.h"

#include "foundation/PercentEncoding.h"
#include "json/Serialize.h"

namespace restkit {

std::optional<std::string> paramsEncoded(std::string_view text) {
    return foundation::percentEncode(text, foundation::PercentEncodeSet::Unreserved);
}

std::string DatasetURIBase::path() const {
    // An unbuildable namespace leaves the path without it; isBuildable() keeps such a request from being made.
    return "v2/dataset/" + pathSegment(namespace_).value_or("");
}

QueryItems DatasetURIBase::baseQuery() const {
    return {{"UID", uid_}, {"source", std::string(toRaw(source_))}};
}

QueryItems GetDatasetURI::queryItems() const {
    QueryItems items = baseQuery();
    std::string include;
    if (includePrivateData_) include = "private";
    if (includeFamilyData_) include += include.empty() ? "family" : ",family";
    if (!include.empty()) items.push_back({"include", include});
    return items;
}

QueryItems DatasetBodyURI::queryItems() const {
    QueryItems items = baseQuery();
    items.push_back({"include", "private"});
    return items;
}

core::Result<std::optional<foundation::Data>, json::EncodingError> DatasetBodyURI::encodedPostData() const {
    json::Object object;
    for (const auto& [key, value] : dataset_) {
        // A lambda cannot capture a structured binding directly in C++17, hence the alias `k`.
        std::visit([&, &k = key](const auto& v) { object.set(k, json::Value(v)); }, value);
    }
    auto text = json::serialize(json::Value(std::move(object)));
    if (!text) return core::fail(text.error());
    auto encoded = paramsEncoded(*text);
    if (!encoded) return std::optional<foundation::Data>();
    // Encoding the JSON keeps a "&" or "=" inside a value from splitting the form field.
    return std::optional<foundation::Data>(foundation::dataFromText("dataset=" + *encoded));
}

std::optional<foundation::Data> DatasetBodyURI::postData() const {
    auto body = encodedPostData();
    // Drops the error, so callers that need the reason use encodedPostData().
    return body ? *body : std::nullopt;
}

}  // namespace restkit
