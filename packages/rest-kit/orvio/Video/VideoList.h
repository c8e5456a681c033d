#pragma once
// The body of the videos and live-streams resources: an object whose "items" lists videos. One video that does
// not decode empties the whole list.
#include <vector>

#include "json/Decoder.h"
#include "rest-kit/orvio/Video/Video.h"

namespace restkit {

struct VideoList {
    std::vector<Video> videos;

    static VideoList decode(json::Reader& r) { return VideoList{r.soft<std::vector<Video>>("items", {})}; }
};

}  // namespace restkit
