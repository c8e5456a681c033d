/*
 * Extends a copy of the path item by item and returns it, encoding names as well as values; no
 * items leave it unchanged.
 */
#include "shared/Routing/LinkQuery.h"

#include "foundation/PercentEncoding.h"

namespace orvio {

std::string appendingLinkQuery(std::string path, const LinkQueryItems& items) {
    for (const auto& [name, value] : items) {
        // Searched again for each item, since the first may have added the "?": "/v" becomes
        // "/v?a=1", then "/v?a=1&b=2".
        path += path.find('?') == std::string::npos ? '?' : '&';
        path += foundation::percentEncode(name, foundation::PercentEncodeSet::Unreserved);
        path += '=';
        path += foundation::percentEncode(value, foundation::PercentEncodeSet::Unreserved);
    }
    return path;
}

}  // namespace orvio
