#pragma once
// The stream variants of a playlist item, one per delivery format. "hls" is required; the others optional.
#include <optional>

#include "json/Decoder.h"
#include "rest-kit/orvio/Playlist/StreamInfo.h"

namespace restkit {

struct Streams {
    std::optional<StreamInfo> mpegdash;
    std::optional<StreamInfo> fairplay;
    StreamInfo hls;
    std::optional<StreamInfo> hlsV4;  ///< "hls-latest"

    static Streams decode(json::Reader& r) {
        Streams s;
        s.mpegdash = r.opt<StreamInfo>("mpegdash");
        s.fairplay = r.opt<StreamInfo>("fairplay");
        s.hls = r.req<StreamInfo>("hls");
        s.hlsV4 = r.opt<StreamInfo>("hls-latest");
        return s;
    }
};

}  // namespace restkit
