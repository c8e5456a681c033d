#pragma once
// One attribute of the index with the values a hit may (or must not) have. Values are written quoted, with "\"
// and """ escaped inside the quotes, so that stored text can never close the quotes and rewrite the filter.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace coresearch {

class JEXAlgoliaSearchFacet {
public:
    /// Empty items are dropped; the rest keep their order, duplicates included.
    JEXAlgoliaSearchFacet(std::string name, std::vector<std::string> items);

    const std::string& name() const { return name_; }
    const std::vector<std::string>& items() const { return items_; }

    /// `(name:"a" OR name:"b")`; none without items.
    std::optional<std::string> asFilterQuery() const;
    /// `name:"a" AND NOT name:"b"`; none without items.
    std::optional<std::string> asNegateFilterString() const;

    static const JEXAlgoliaSearchFacet& playable();
    static const JEXAlgoliaSearchFacet& docTypeCategory();
    static const JEXAlgoliaSearchFacet& docTypeProgram();
    static const JEXAlgoliaSearchFacet& docTypeEpisode();
    static const JEXAlgoliaSearchFacet& subTypeFeature();
    static const JEXAlgoliaSearchFacet& subTypeLivestream();
    static const JEXAlgoliaSearchFacet& closedCaptions();
    static const JEXAlgoliaSearchFacet& audioDescription();

    friend bool operator==(const JEXAlgoliaSearchFacet&, const JEXAlgoliaSearchFacet&) = default;

private:
    std::string condition(const std::string& item) const;

    std::string name_;
    std::vector<std::string> items_;
};

/// The text between the quotes of a filter value: "\" becomes "\\" and """ becomes "\"".
std::string escapeFilterValue(std::string_view value);

}  // namespace coresearch
