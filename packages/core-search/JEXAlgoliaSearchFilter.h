#pragma once
// The app's filter: the facets a hit must match, then the values it must not have.
#include <optional>
#include <string>
#include <vector>

#include "core-search/App.h"
#include "core-search/JEXAlgoliaSearchFacet.h"

namespace coresearch {

class JEXAlgoliaSearchFilter final : public FilterProtocol {
public:
    JEXAlgoliaSearchFilter(std::vector<JEXAlgoliaSearchFacet> facets,
                           std::vector<JEXAlgoliaSearchFacet> negateFacets = {});

    const std::vector<JEXAlgoliaSearchFacet>& facets() const { return facets_; }
    const std::vector<JEXAlgoliaSearchFacet>& negateFacets() const { return negateFacets_; }

    /// Always present, possibly empty: the positive groups joined by " AND ", then " AND NOT " and the negated
    /// values. Negated values without a positive part start with "NOT " (a filter never starts with " AND ").
    std::optional<std::string> filterQuery() const override;

private:
    std::vector<JEXAlgoliaSearchFacet> facets_;
    std::vector<JEXAlgoliaSearchFacet> negateFacets_;
};

}  // namespace coresearch
