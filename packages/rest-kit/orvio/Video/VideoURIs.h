/*
 * Each request type here keeps its parameters in a public member and builds its path from them on
 * every path() call, so a changed member shows in the next path. The region's raw text serves
 * twice, as the last path segment and as the sort key. The raw-value table therefore has to stand
 * before the operators and requests that call toRaw.
 */
#pragma once
// The requests for one video, several videos and the live streams (all, or of one region).
#include <optional>
#include <string>
#include <vector>

#include "rest-kit/Core/ResourceURI.h"
#include "rest-kit/orvio/Show/ShowURIs.h"
#include "rest-kit/orvio/Support/PathSegment.h"
#include "rest-kit/orvio/Support/RawTable.h"

namespace restkit {

// The order here carries no meaning for sorting; a new region also needs a row in the table below
// and a larger table size.
enum class LivestreamRegion { Act, Sa, Nsw, Vic, Wa, Nt, Qld, Tas };

}  // namespace restkit

template <>
struct core::RawValues<restkit::LivestreamRegion> {
    using R = restkit::LivestreamRegion;
    static constexpr RawTable<R, 8> table{{{R::Act, "act"},
                                           {R::Sa, "sa"},
                                           {R::Nsw, "nsw"},
                                           {R::Vic, "vic"},
                                           {R::Wa, "wa"},
                                           {R::Nt, "nt"},
                                           {R::Qld, "qld"},
                                           {R::Tas, "tas"}}};
};

namespace restkit {

/// Regions sort by their raw values, not by declaration order.
inline bool operator<(LivestreamRegion a, LivestreamRegion b) {
    // Without this overload the built-in enum comparison would still compile and go by declaration
    // order. Sa is declared before Nsw, yet "nsw" < "sa" puts Nsw first.
    return toRaw(a) < toRaw(b);
}
inline bool operator>(LivestreamRegion a, LivestreamRegion b) {
    return b < a;
}
inline bool operator<=(LivestreamRegion a, LivestreamRegion b) {
    return !(b < a);
}
inline bool operator>=(LivestreamRegion a, LivestreamRegion b) {
    return !(a < b);
}

class VideoURI final : public ResourceURI {
public:
    explicit VideoURI(std::string houseNumber) : houseNumber(std::move(houseNumber)) {}
    std::string path() const override { return "v2/video/" + encodePathSegment(houseNumber); }

    std::string houseNumber;
};

class VideosURI final : public ResourceURI {
public:
    explicit VideosURI(std::vector<std::string> houseNumbers) : houseNumbers(std::move(houseNumbers)) {}
    std::string path() const override { return "v2/videos/" + detail::joinSegments(houseNumbers); }

    std::vector<std::string> houseNumbers;
};

class LivestreamsURI final : public ResourceURI {
public:
    explicit LivestreamsURI(std::optional<LivestreamRegion> region) : region(region) {}
    std::string path() const override {
        // No region gives the bare path without a trailing slash; Nsw gives "v2/livestreams/nsw".
        if (!region) return "v2/livestreams";
        return "v2/livestreams/" + std::string(toRaw(*region));
    }

    std::optional<LivestreamRegion> region;
};

}  // namespace restkit
