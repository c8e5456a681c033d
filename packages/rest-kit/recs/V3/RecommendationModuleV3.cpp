/*
 * Decodes the V3 answer and takes each recommendation's reference apart on demand. Decoding stores
 * `rid` as plain text without looking at its form; the three accessors go through safe, which
 * calls pieces and so splits the text again on each call. A malformed reference therefore shows up
 * as empty accessors, not as a decoding failure.
 */
#include "rest-kit/recs/V3/RecommendationModuleV3.h"

namespace restkit {

std::vector<std::string> RecommendationV3::pieces() const {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t colon = rid.find(':', start);
        if (colon == std::string::npos) {
            // The text after the last colon, or the whole text when there is none. After a
            // trailing colon `start` equals the length, which substr accepts and answers with an
            // empty piece.
            out.push_back(rid.substr(start));
            break;
        }
        out.push_back(rid.substr(start, colon - start));
        // For "orvio:program:A1" the colons sit at 5 and 13, so the pieces start at 0, 6 and 14.
        start = colon + 1;
    }
    // Clearing the list makes every index out of range for safe, so "orvio:program" yields no
    // source even though its first piece would match.
    if (out.size() != 3) out.clear();
    return out;
}

std::optional<std::string> RecommendationV3::safe(std::ptrdiff_t index) const {
    const auto all = pieces();
    if (index < 0 || static_cast<std::size_t>(index) >= all.size()) return std::nullopt;
    return all[static_cast<std::size_t>(index)];
}

std::optional<RecsContentSource> RecommendationV3::contentSource() const {
    auto piece = safe(0);
    // None can mean a malformed reference or a well-formed one whose source is unknown; contentId
    // tells them apart, as it is none only for the former.
    return piece ? fromRaw<RecsContentSource>(*piece) : std::nullopt;
}

std::optional<RecsContentType> RecommendationV3::contentType() const {
    auto piece = safe(1);
    return piece ? fromRaw<RecsContentType>(*piece) : std::nullopt;
}

std::optional<std::string> RecommendationV3::contentId() const {
    return safe(2);
}

RecommendationV3 RecommendationV3::decode(json::Reader& r) {
    RecommendationV3 out;
    out.rid = r.req<std::string>("rid");
    out.recipeid = r.req<std::string>("recipeid");
    return out;
}

RecommendationModuleV3 RecommendationModuleV3::decode(json::Reader& r) {
    RecommendationModuleV3 out;
    out.moduleid = r.req<std::string>("moduleid");
    out.variantid = r.req<std::string>("variantid");
    out.label = r.req<std::string>("label");
    out.recommendations = r.list<RecommendationV3>("recommendations");
    return out;
}

}  // namespace restkit
