/*
 * Ties each content type to its text in one table and passes the JSON decoder's conversions on to
 * the lookups over that table, so decoding and direct conversion cannot disagree.
 */
#pragma once
// The kind of a recommended or context item; raw values are the lower-cased case names, matched exactly.
#include "json/Decoder.h"
#include "rest-kit/orvio/Support/RawTable.h"

namespace restkit {

// A new type needs a row in the table below, with its size raised to match.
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

}  // namespace restkit

template <>
struct core::RawValues<restkit::RecsContentType> {
    using T = restkit::RecsContentType;
    static constexpr RawTable<T, 12> table{{
        {T::Audio, "audio"},
        {T::Audioepisode, "audioepisode"},
        {T::Audiosegment, "audiosegment"},
        {T::Program, "program"},
        {T::Recipe, "recipe"},
        {T::Video, "video"},
        {T::Videoepisode, "videoepisode"},
        {T::Videosegment, "videosegment"},
        {T::Article, "article"},
        {T::Channel, "channel"},
        {T::Show, "show"},
        {T::Category, "category"},
    }};
};

// Lets a JSON text be decoded straight into the enum.
template <>
struct json::RawValue<restkit::RecsContentType> {
    static std::optional<restkit::RecsContentType> fromRaw(std::string_view raw) {
        return core::fromRaw<restkit::RecsContentType>(raw);
    }
    // The qualified name matters: a plain toRaw(v) would find this member and call itself without
    // end.
    static std::string_view toRaw(restkit::RecsContentType v) { return core::toRaw(v); }
};
