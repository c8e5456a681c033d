#pragma once
// The filter syntax of the hosted search stand-in: groups joined by " AND " or " AND NOT ", a group being
// `attr:"v"` or `(attr:"v1" OR attr:"v2")`; the first group may itself be preceded by "NOT". Inside the quotes
// `\"` is a quote and `\\` a backslash; any other backslash, an unterminated quote or any other syntax is an error.
// A value matches a hit's attribute by text equality, "true"/"false" match booleans, integers match their decimal
// text, and a list attribute matches when any element does.
#include <string>
#include <string_view>
#include <vector>

#include "core/Result.h"
#include "json/Value.h"

namespace orvio::services {

class SearchFilter {
public:
    struct Condition {
        std::string attribute;
        std::string value;
        friend bool operator==(const Condition&, const Condition&) = default;
    };
    struct Group {
        bool negated = false;
        std::vector<Condition> anyOf;
        friend bool operator==(const Group&, const Group&) = default;
    };

    /// An empty (or blank) text is the filter that lets everything through.
    static core::Result<SearchFilter, std::string> parse(std::string_view text);

    bool matches(const json::Value& hit) const;
    const std::vector<Group>& groups() const { return groups_; }

private:
    std::vector<Group> groups_;
};

}  // namespace orvio::services
