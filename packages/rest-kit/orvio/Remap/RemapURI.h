#pragma once
// The remap lookup of an outside link's path. The constructor puts "v2/remap" in front (one "/" between);
// a path set later is used as it is. The path keeps its "/" separators; the characters of each segment that
// cannot stand in a segment are encoded.
#include <string>

#include "rest-kit/Core/ResourceURI.h"
#include "rest-kit/orvio/Support/PathSegment.h"

namespace restkit {

class RemapURI final : public ResourceURI {
public:
    RemapURI(std::string_view path, QueryItems queryItems)
        : path_((!path.empty() && path.front() == '/' ? "v2/remap" : "v2/remap/") + std::string(path)),
          queryItems_(std::move(queryItems)) {}

    std::string path() const override { return encodePathKeepingSeparators(path_); }
    QueryItems queryItems() const override { return queryItems_; }

    /// The path as set, before encoding.
    const std::string& rawPath() const { return path_; }
    void setPath(std::string path) { path_ = std::move(path); }

private:
    std::string path_;
    QueryItems queryItems_;
};

}  // namespace restkit
