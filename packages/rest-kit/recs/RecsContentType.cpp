/*
 * Converts content types to and from their text by scanning one shared table, so both directions
 * agree as long as each type has one row.
 */
#include "rest-kit/recs/RecsContentType.h"

#include <array>
#include <utility>

namespace restkit {

namespace {

// The size must equal the number of rows: with a larger size, the leftover elements would pair
// Audio, the zero value, with an empty text.
constexpr std::array<std::pair<RecsContentType, std::string_view>, 12> kTypes{{
    {RecsContentType::Audio, "audio"},
    {RecsContentType::Audioepisode, "audioepisode"},
    {RecsContentType::Audiosegment, "audiosegment"},
    {RecsContentType::Program, "program"},
    {RecsContentType::Recipe, "recipe"},
    {RecsContentType::Video, "video"},
    {RecsContentType::Videoepisode, "videoepisode"},
    {RecsContentType::Videosegment, "videosegment"},
    {RecsContentType::Article, "article"},
    {RecsContentType::Channel, "channel"},
    {RecsContentType::Show, "show"},
    {RecsContentType::Category, "category"},
}};

}  // namespace

std::optional<RecsContentType> recsContentTypeFromRaw(std::string_view raw) {
    for (const auto& [value, text] : kTypes) {
        if (text == raw) return value;
    }
    return std::nullopt;
}

std::string_view toRaw(RecsContentType type) {
    for (const auto& [value, text] : kTypes) {
        if (value == type) return text;
    }
    // Reached just for a value without a row.
    return {};
}

}  // namespace restkit
