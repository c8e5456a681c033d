/*
 * Joins the texts of the facets into one filter. Positive groups and negated values are collected
 * apart, because the link between them depends on which side is empty. Facets without items are
 * skipped before a separator is written, so no stray " AND " appears.
 */
#include "core-search/JEXAlgoliaSearchFilter.h"

namespace coresearch {

JEXAlgoliaSearchFilter::JEXAlgoliaSearchFilter(std::vector<JEXAlgoliaSearchFacet> facets,
                                               std::vector<JEXAlgoliaSearchFacet> negateFacets)
    : facets_(std::move(facets)), negateFacets_(std::move(negateFacets)) {}

std::optional<std::string> JEXAlgoliaSearchFilter::filterQuery() const {
    std::string positive;
    for (const auto& facet : facets_) {
        auto text = facet.asFilterQuery();
        if (!text) continue;
        if (!positive.empty()) positive += " AND ";
        positive += *text;
    }
    std::string negative;
    for (const auto& facet : negateFacets_) {
        auto text = facet.asNegateFilterString();
        if (!text) continue;
        // Each facet's text lacks its first NOT, so the separator supplies it here and the return
        // statements supply the very first one.
        if (!negative.empty()) negative += " AND NOT ";
        negative += *text;
    }
    if (negative.empty()) return positive;
    if (positive.empty()) return "NOT " + negative;
    return positive + " AND NOT " + negative;
}

}  // namespace coresearch
