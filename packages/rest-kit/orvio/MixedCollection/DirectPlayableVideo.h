#pragma once
// The video that playing a card starts. Every member is soft: only a value that is not an object fails it.
#include <optional>
#include <string>

#include "json/Decoder.h"
#include "rest-kit/orvio/Support/RawTable.h"

namespace restkit {

struct DirectPlayableVideo {
    enum class CodingKeys { Id, Href, PlayTitle };

    std::optional<std::string> id;
    std::optional<std::string> href;
    std::optional<std::string> playTitle;

    static DirectPlayableVideo decode(json::Reader& r) {
        DirectPlayableVideo v;
        v.id = r.soft<std::string>("id");
        v.href = r.soft<std::string>("href");
        v.playTitle = r.soft<std::string>("playTitle");
        return v;
    }
};

}  // namespace restkit

template <>
struct core::RawValues<restkit::DirectPlayableVideo::CodingKeys> {
    using K = restkit::DirectPlayableVideo::CodingKeys;
    static constexpr RawTable<K, 3> table{{{K::Id, "id"}, {K::Href, "href"}, {K::PlayTitle, "playTitle"}}};
};
