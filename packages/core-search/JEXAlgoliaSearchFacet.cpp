/*
 * Turns one attribute and its values into filter text. The constructor drops empty items; both
 * writers return none when nothing is left and otherwise send each item through the same quoting
 * and escaping step. The ready-made facets at the end are function-local statics, built at their
 * first call and handed out by reference.
 */
#include "core-search/JEXAlgoliaSearchFacet.h"

#include <algorithm>

namespace coresearch {

std::string escapeFilterValue(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out;
}

JEXAlgoliaSearchFacet::JEXAlgoliaSearchFacet(std::string name, std::vector<std::string> items)
    : name_(std::move(name)) {
    std::copy_if(items.begin(), items.end(), std::back_inserter(items_),
                 [](const std::string& s) { return !s.empty(); });
}

std::string JEXAlgoliaSearchFacet::condition(const std::string& item) const {
    // Only the item is quoted and escaped; the attribute name is written as given.
    return name_ + ":\"" + escapeFilterValue(item) + "\"";
}

std::optional<std::string> JEXAlgoliaSearchFacet::asFilterQuery() const {
    if (items_.empty()) return std::nullopt;
    std::string out = "(";
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (i) out += " OR ";
        out += condition(items_[i]);
    }
    return out + ")";
}

// The leading NOT is left to the caller. Taken alone, the text for "category" and "channel" would
// demand the first value and forbid only the second.
std::optional<std::string> JEXAlgoliaSearchFacet::asNegateFilterString() const {
    if (items_.empty()) return std::nullopt;
    std::string out;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (i) out += " AND NOT ";
        out += condition(items_[i]);
    }
    return out;
}

// The arguments after the name become the item list, so docTypeCategory holds two items.
#define ORVIO_FACET(fn, name, ...)                                     \
    const JEXAlgoliaSearchFacet& JEXAlgoliaSearchFacet::fn() {         \
        static const JEXAlgoliaSearchFacet facet(name, {__VA_ARGS__}); \
        return facet;                                                  \
    }
ORVIO_FACET(playable, "playable", "true")
ORVIO_FACET(docTypeCategory, "docType", "category", "channel")
ORVIO_FACET(docTypeProgram, "docType", "Program")
ORVIO_FACET(docTypeEpisode, "docType", "VideoEpisode")
ORVIO_FACET(subTypeFeature, "subType", "feature")
ORVIO_FACET(subTypeLivestream, "subType", "livestream")
ORVIO_FACET(closedCaptions, "captions", "true")
ORVIO_FACET(audioDescription, "audioDescriptionsEnabled", "true")
#undef ORVIO_FACET

}  // namespace coresearch
