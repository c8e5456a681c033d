#pragma once
// Identifiers inside catalogue paths. Each identifier (a house number, a slug, an id) stands as exactly one
// path segment: the characters that would end or split a segment ("/", "?", "#", "%") and any other character
// not allowed in a segment are percent-encoded. Identifiers made of letters, digits and "-._~" are unchanged.
// An empty, "." or ".." identifier cannot name a resource: such requests are not built.
#include <string>
#include <string_view>

namespace restkit {

/// The identifier as one encoded path segment. "," is encoded too, so that lists joined with "," stay
/// unambiguous.
std::string encodePathSegment(std::string_view identifier);

/// Whether the identifier may stand as a segment: not empty, not "." and not "..".
bool isUsableSegment(std::string_view identifier);

/// A path made of several segments (the remap lookup): each segment between "/" is encoded, the "/" are kept.
std::string encodePathKeepingSeparators(std::string_view path);

}  // namespace restkit
