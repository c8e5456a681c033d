#pragma once
// The stream URLs of one delivery format at up to four qualities, and the choice of one by quality.
#include <array>
#include <optional>
#include <string>

#include "json/Decoder.h"
#include "rest-kit/orvio/Support/RawTable.h"

namespace restkit {

struct StreamInfo {
    /// Declaration order; the quality rank, lowest first, is SdLow, Sd, Hd720, Hd1080.
    enum class StreamLevel { Sd, SdLow, Hd720, Hd1080 };

    bool isProtected = false;           ///< "protected"
    std::optional<std::string> sd;      ///< "sd"
    std::optional<std::string> sdLow;   ///< "sd-low"
    std::optional<std::string> hd720;   ///< "720"
    std::optional<std::string> hd1080;  ///< "1080"

    /// The URL of one quality, unchanged.
    const std::optional<std::string>& url(StreamLevel level) const;
    /// The first URL present walking from the highest quality down (true) or the lowest up (false). A present
    /// empty string counts and ends the walk.
    std::optional<std::string> url(bool preferHighest) const;

    static std::array<StreamLevel, 4> highToLow() {
        return {StreamLevel::Hd1080, StreamLevel::Hd720, StreamLevel::Sd, StreamLevel::SdLow};
    }
    static std::array<StreamLevel, 4> lowToHigh() {
        return {StreamLevel::SdLow, StreamLevel::Sd, StreamLevel::Hd720, StreamLevel::Hd1080};
    }

    static StreamInfo decode(json::Reader& r);
};

}  // namespace restkit

template <>
struct core::RawValues<restkit::StreamInfo::StreamLevel> {
    using L = restkit::StreamInfo::StreamLevel;
    static constexpr RawTable<L, 4> table{
        {{L::Sd, "sd"}, {L::SdLow, "sd-low"}, {L::Hd720, "720"}, {L::Hd1080, "1080"}}};
};
