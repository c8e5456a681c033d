#include "rest-kit/recs/V2/RecommendationModule.h"

#include "foundation/URLComponents.h"

namespace restkit {

std::optional<RecsContentSource> Recommendation::contentSource() const {
    auto components = foundation::URLComponents::parse(rid);
    if (!components || !components->scheme()) return std::nullopt;
    return fromRaw<RecsContentSource>(*components->scheme());
}

std::optional<RecsContentType> Recommendation::contentType() const {
    auto components = foundation::URLComponents::parse(rid);
    if (!components) return std::nullopt;
    auto host = components->host();
    if (!host) return std::nullopt;
    return fromRaw<RecsContentType>(*host);
}

std::optional<std::string> Recommendation::contentId() const {
    auto components = foundation::URLComponents::parse(rid);
    if (!components) return std::nullopt;
    const std::string path = components->path();
    std::size_t start = 0;
    // Skips empty pieces and returns the first that has text: in "//x1/y" the slashes at 0 and 1
    // are passed over, and the piece from 2 up to the slash at 4 is "x1". A path that is empty or
    // just slashes ends the loop without an id.
    while (start < path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        if (slash > start) return path.substr(start, slash - start);
        start = slash + 1;
    }
    return std::nullopt;
}

Recommendation Recommendation::decode(json::Reader& r) {
    Recommendation out;
    out.rid = r.req<std::string>("rid");
    out.recipeid = r.req<std::string>("recipeid");
    return out;
}

RecommendationModule RecommendationModule::decode(json::Reader& r) {
    RecommendationModule out;
    out.moduleid = r.req<std::string>("moduleid");
    out.variantid = r.req<std::string>("variantid");
    out.label = r.req<std::string>("label");
    out.recommendations = r.list<Recommendation>("recommendations");
    return out;
}

}  // namespace restkit
