#pragma once
// Builders for the search family's tests: hits with the keys a card record needs, and response objects of the
// hosted search service with their paging numbers.
#include <cstdint>
#include <string>
#include <vector>

#include "json/Value.h"

namespace orvio::testing {

/// A programme hit that makes a card record.
inline json::Value searchHit(const std::string& id, const std::string& title) {
    return json::Object{{"objectID", id},
                        {"title", title},
                        {"media", json::Object{}},
                        {"docType", "Program"},
                        {"canonicalURL", "/show/" + id}};
}

/// A response page: the hits, "queryID" (none when empty), and the paging numbers.
inline json::Value searchResponse(std::vector<json::Value> hits, std::uint64_t page, std::uint64_t pages,
                                  const std::string& queryId = "query-1") {
    json::Object response{{"hits", json::Array(hits.begin(), hits.end())},
                          {"nbHits", static_cast<std::int64_t>(hits.size() * (pages ? pages : 1))},
                          {"nbPages", static_cast<std::int64_t>(pages)},
                          {"hitsPerPage", std::int64_t{40}},
                          {"page", static_cast<std::int64_t>(page)}};
    if (!queryId.empty()) response.set("queryID", queryId);
    return response;
}

/// `count` hits named "<prefix>-<n>".
inline std::vector<json::Value> searchHits(const std::string& prefix, int count) {
    std::vector<json::Value> hits;
    for (int i = 0; i < count; ++i)
        hits.push_back(searchHit(prefix + "-" + std::to_string(i), prefix + " " + std::to_string(i)));
    return hits;
}

}  // namespace orvio::testing
