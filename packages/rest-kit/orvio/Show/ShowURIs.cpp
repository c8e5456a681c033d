/*
 * Joins identifiers with bare commas, encoding each one before it is added; an empty list gives an
 * empty text.
 */
#include "rest-kit/orvio/Show/ShowURIs.h"

namespace restkit::detail {

std::string joinSegments(const std::vector<std::string>& identifiers) {
    std::string out;
    for (std::size_t i = 0; i < identifiers.size(); ++i) {
        if (i > 0) out.push_back(',');
        out += encodePathSegment(identifiers[i]);
    }
    return out;
}

}  // namespace restkit::detail
