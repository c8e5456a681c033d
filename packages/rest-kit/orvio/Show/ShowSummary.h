#pragma once
// A compact digest of a show for show lists. Made only from a show that has an id, an update time, a thumbnail
// and its own link; summaries are the same show when their links match ignoring letter case.
#include <cstddef>
#include <optional>
#include <string>

#include "core/Result.h"
#include "foundation/Date.h"
#include "rest-kit/orvio/Endpoints/orvioSDKError.h"
#include "rest-kit/orvio/Show/Show.h"

namespace restkit {

struct ShowSummary {
    std::string id;
    std::string title;         ///< "_" when the show has none
    std::string displayTitle;  ///< "_" when the show has none
    foundation::Date updated;
    std::string href;
    std::string thumbnail;
    std::optional<std::string> portraitThumbnailHref;
    std::optional<std::string> characterThumbnaiHref;
    std::optional<std::string> derivedShowSlug;

    static core::Result<ShowSummary, orvioSDKError> make(const Show& show);

    /// Equal when the links are equal ignoring ASCII letter case; nothing else takes part.
    friend bool operator==(const ShowSummary& a, const ShowSummary& b);
    /// Hashes the link folded to lower case, as equality compares it.
    std::size_t hash() const;
};

}  // namespace restkit

template <>
struct std::hash<restkit::ShowSummary> {
    std::size_t operator()(const restkit::ShowSummary& s) const { return s.hash(); }
};
