/*
 * Reads one format's URLs softly and picks one by walking the ranked levels.
 */
#include "rest-kit/orvio/Playlist/StreamInfo.h"

namespace restkit {

const std::optional<std::string>& StreamInfo::url(StreamLevel level) const {
    switch (level) {
        case StreamLevel::Sd:
            return sd;
        case StreamLevel::SdLow:
            return sdLow;
        case StreamLevel::Hd720:
            return hd720;
        case StreamLevel::Hd1080:
            return hd1080;
    }
    // Reached only by a value outside the enumerators; the switch returns for all four.
    return sd;
}

std::optional<std::string> StreamInfo::url(bool preferHighest) const {
    for (const StreamLevel level : preferHighest ? highToLow() : lowToHigh()) {
        // Tests presence, not content. With only "sd" and "sd-low" set, the walk down skips 1080
        // and 720 and returns "sd".
        if (const auto& u = url(level)) return u;
    }
    return std::nullopt;
}

StreamInfo StreamInfo::decode(json::Reader& r) {
    StreamInfo s;
    s.sd = r.soft<std::string>("sd");
    s.sdLow = r.soft<std::string>("sd-low");
    s.hd720 = r.soft<std::string>("720");
    s.hd1080 = r.soft<std::string>("1080");
    s.isProtected = r.soft<bool>("protected", false);
    return s;
}

}  // namespace restkit
