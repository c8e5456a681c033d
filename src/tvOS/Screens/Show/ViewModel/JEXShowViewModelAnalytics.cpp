// How the show page describes itself to analytics.
#include "shared/Utilities/StringExtensions.h"
#include "tvOS/Screens/Show/ViewModel/JEXShowViewModel.h"

namespace orvio {

// The self link loses its leading slash because canonicalUrl() puts its own "/" after the base
// address: "/show/a" becomes "show/a" here. href() hands out the link unaltered.
std::optional<std::string> JEXShowViewModel::path() const {
    if (!showModel_ || !showModel_->fields().selfHref) return std::nullopt;
    return dropLeadingSlash(*showModel_->fields().selfHref);
}

std::optional<std::string> JEXShowViewModel::id() const {
    if (!showModel_ || !showModel_->fields().showId) return std::nullopt;
    return std::to_string(*showModel_->fields().showId);
}

std::optional<std::string> JEXShowViewModel::canonicalUrl() const {
    const auto p = path();
    if (!p) return std::nullopt;
    return std::string(JEXConfig::analyticsBaseUri) + "/" + *p;
}

// Unlike canonicalUrl(), this has no early return: an absent path goes into uriFormat, which
// settles the result.
std::optional<std::string> JEXShowViewModel::uri() const {
    return uriFormat(AnalyticsURISchemeType::orvio, path());
}

std::optional<std::string> JEXShowViewModel::href() const {
    return showModel_ ? showModel_->fields().selfHref : std::nullopt;
}

}  // namespace orvio
