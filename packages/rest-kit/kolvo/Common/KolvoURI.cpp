/*
 * Turns a caller's text into a single path segment: "a/b" becomes "a%2Fb", so a slash cannot start
 * another segment.
 */
#include "rest-kit/kolvo/Common/KolvoURI.h"

#include "foundation/PercentEncoding.h"

namespace restkit {

std::optional<std::string> KolvoURI::pathSegment(std::string_view text) {
    // Dots are unreserved and would come through the encoding unchanged, so "." and ".." have to
    // be refused beforehand.
    if (text.empty() || text == "." || text == "..") return std::nullopt;
    return foundation::percentEncode(text, foundation::PercentEncodeSet::Unreserved);
}

}  // namespace restkit
