#pragma once
// The parameters of one search. A parameter is sent only once it has been set; a set parameter stays set on the
// object (the engine reuses one Query for every search). Index::search copies the query at start, so changing it
// afterwards does not alter a search already started.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hostedsearch {

struct Query {
    std::optional<bool> analytics;
    std::optional<bool> clickAnalytics;
    std::optional<std::vector<std::string>> facets;
    std::optional<std::vector<std::string>> analyticsTags;
    std::optional<std::uint64_t> hitsPerPage;
    std::optional<std::uint64_t> page;
    std::optional<std::string> filters;
    std::optional<std::string> query;

    /// The wire form: the set parameters as a URL-encoded query string in a fixed order (query, page,
    /// hitsPerPage, filters, analytics, clickAnalytics, facets, analyticsTags), lists as JSON arrays:
    /// `query=harbour&page=0&hitsPerPage=40&analytics=true&facets=%5B%22%2A%22%5D`.
    std::string encodedParameters() const;

    friend bool operator==(const Query&, const Query&) = default;
};

}  // namespace hostedsearch
