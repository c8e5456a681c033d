#pragma once
// The resource URIs of the catalogue's pages, server-given links and avatars.
//
// Identifiers (categories, channels) stand as one path segment each: "/", "?", "#" and "%" inside them are
// percent-encoded, ordinary identifiers are unchanged. Endpoint refuses an empty, "." or ".." identifier.
#include <string>

#include "rest-kit/Core/ResourceURI.h"
#include "rest-kit/orvio/Link/Link.h"
#include "rest-kit/orvio/Support/PathSegment.h"
#include "rest-kit/orvio/Support/RawTable.h"

namespace restkit {

enum class APIVersion { V2, V3 };

}  // namespace restkit

template <>
struct core::RawValues<restkit::APIVersion> {
    static constexpr RawTable<restkit::APIVersion, 2> table{
        {{restkit::APIVersion::V2, "v2"}, {restkit::APIVersion::V3, "v3"}}};
};

namespace restkit {

class CategoryURI final : public ResourceURI {
public:
    explicit CategoryURI(std::string category) : category(std::move(category)) {}
    std::string path() const override { return "v2/category/" + encodePathSegment(category); }

    std::string category;
};

class CategoryV3URI final : public ResourceURI {
public:
    CategoryV3URI(std::string category, bool includeImages)
        : category(std::move(category)), includeImages(includeImages) {}
    std::string path() const override { return "v3/category/" + encodePathSegment(category); }
    QueryItems queryItems() const override {
        if (!includeImages) return {};
        return {{"include", "images"}};
    }

    std::string category;
    bool includeImages;
};

class ChannelURI final : public ResourceURI {
public:
    ChannelURI(APIVersion apiVersion, std::string channel) : apiVersion(apiVersion), channel(std::move(channel)) {}
    std::string path() const override {
        return std::string(toRaw(apiVersion)) + "/channel/" + encodePathSegment(channel);
    }

    APIVersion apiVersion;
    std::string channel;
};

class HomeURI final : public ResourceURI {
public:
    explicit HomeURI(APIVersion apiVersion = APIVersion::V2, bool includeAllLiveStreams = false)
        : includeAllLiveStreams(includeAllLiveStreams), apiVersion(apiVersion) {}
    std::string path() const override { return std::string(toRaw(apiVersion)) + "/home"; }
    QueryItems queryItems() const override {
        if (!includeAllLiveStreams) return {};
        return {{"livestreams", "all"}};
    }

    bool includeAllLiveStreams;
    APIVersion apiVersion;
};

/// A server-given href requested below "v2/": hrefs start with "/", so the path reads "v2//…" (the service
/// collapses the run of "/"). No query items.
class orvioHrefURI final : public ResourceURI {
public:
    explicit orvioHrefURI(std::string href) : href(std::move(href)) {}
    explicit orvioHrefURI(const Link& link) : href(link.href) {}
    std::string path() const override { return "v2/" + href; }

    std::string href;
};

class AvatarURI final : public ResourceURI {
public:
    std::string path() const override { return "v3/image/avatar/"; }
};

}  // namespace restkit
