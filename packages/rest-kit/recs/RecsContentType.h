#pragma once
// The kind of a recommended or context item; raw values equal the case names.
#include <optional>
#include <string_view>

#include "json/Decoder.h"

namespace restkit {

enum class RecsContentType {
    Audio,
    Audioepisode,
    Audiosegment,
    Program,
    Recipe,
    Video,
    Videoepisode,
    Videosegment,
    Article,
    Channel,
    Show,
    Category,
};

/// Exact, case-sensitive match of a raw value.
std::optional<RecsContentType> recsContentTypeFromRaw(std::string_view raw);
std::string_view toRaw(RecsContentType type);

}  // namespace restkit

template <>
struct json::RawValue<restkit::RecsContentType> {
    static std::optional<restkit::RecsContentType> fromRaw(std::string_view raw) {
        return restkit::recsContentTypeFromRaw(raw);
    }
    static std::string_view toRaw(restkit::RecsContentType v) { return restkit::toRaw(v); }
};
