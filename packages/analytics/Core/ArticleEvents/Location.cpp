#include "analytics/Core/ArticleEvents/Location.h"

#include <functional>

#include "analytics/Core/Content/LinkReferrer.h"

namespace analytics {

std::size_t hashValue(const Location& location) {
    auto text = [](const std::optional<std::string>& s) -> std::int64_t {
        // An absent field hashes apart from every text, the empty one included.
        return s ? static_cast<std::int64_t>(std::hash<std::string>{}(*s)) : std::int64_t{0x5bd1e995};
    };
    return static_cast<std::size_t>(
        combineHashes({static_cast<std::int64_t>(std::hash<std::string>{}(location.id)), text(location.suburb),
                       text(location.region), text(location.state), text(location.postcode), text(location.country)}));
}

}  // namespace analytics
