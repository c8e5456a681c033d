/*
 * Turns the fields set on a query into one URL-encoded parameter string. Single values go straight
 * to a small appending helper, while lists are first written as JSON and then encoded like any
 * other text.
 */
#include "hostedsearch/Query.h"

#include "foundation/PercentEncoding.h"
#include "json/Serialize.h"
#include "json/Value.h"

namespace hostedsearch {

namespace {

std::string encode(std::string_view text) {
    return foundation::percentEncode(text, foundation::PercentEncodeSet::Unreserved);
}

std::string jsonList(const std::vector<std::string>& items) {
    json::Array array;
    array.reserve(items.size());
    for (const auto& item : items) array.emplace_back(item);
    // Texts always serialise (only non-finite numbers fail).
    return json::serialize(json::Value(std::move(array))).value_or("[]");
}

}  // namespace

std::string Query::encodedParameters() const {
    std::string out;
    // Only the value is encoded, so names must already be fit for a URL. The separator goes in
    // front of every pair but the first.
    auto add = [&out](std::string_view name, std::string_view value) {
        if (!out.empty()) out += '&';
        out += name;
        out += '=';
        out += encode(value);
    };
    // These conditions test whether a value is present, not what it is: page 0, false and an empty
    // text are all sent.
    if (query) add("query", *query);
    if (page) add("page", std::to_string(*page));
    if (hitsPerPage) add("hitsPerPage", std::to_string(*hitsPerPage));
    if (filters) add("filters", *filters);
    if (analytics) add("analytics", *analytics ? "true" : "false");
    if (clickAnalytics) add("clickAnalytics", *clickAnalytics ? "true" : "false");
    if (facets) add("facets", jsonList(*facets));
    if (analyticsTags) add("analyticsTags", jsonList(*analyticsTags));
    return out;
}

}  // namespace hostedsearch
