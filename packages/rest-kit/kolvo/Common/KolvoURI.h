#pragma once
// An endpoint of the user-data service. Caller-given texts that go into a path (house numbers, show ids, the
// article content source, the namespace) are percent-encoded as exactly one path segment each; an empty, "." or
// ".." value makes the endpoint unbuildable, so no request is made from it.
#include <optional>
#include <string>
#include <string_view>

#include "rest-kit/Core/ResourceURI.h"

namespace restkit {

class KolvoURI : public ResourceURI {
public:
    /// False when a path value cannot stand as one segment; no request is built from such an endpoint.
    virtual bool isBuildable() const { return true; }

    /// The text as one percent-encoded path segment (only RFC 3986 unreserved characters stay as they are);
    /// none for "", "." and "..".
    static std::optional<std::string> pathSegment(std::string_view text);
};

}  // namespace restkit
