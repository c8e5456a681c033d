/*
 * Decodes a playlist item in which the kind and the streams are required and the texts are not.
 * The streams decode through their own type, so an error inside them fails the item too. An
 * unknown kind is an error, with no fallback to the Program default.
 */
#pragma once
// One item of a video's playlist: its kind, its streams and three soft texts.
#include <optional>
#include <string>

#include "json/Decoder.h"
#include "rest-kit/orvio/Playlist/Streams.h"
#include "rest-kit/orvio/Support/RawTable.h"

namespace restkit {

struct PlaylistItem {
    enum class ItemType { Program, Rating, ViewerAdvice, Preroll, Livestream, Trailer };

    ItemType type = ItemType::Program;
    Streams streams;
    std::optional<std::string> title;
    std::optional<std::string> captionsSrcVtt;  ///< "captions" → "src-vtt"
    std::optional<std::string> warning;

    static PlaylistItem decode(json::Reader& r);
};

}  // namespace restkit

template <>
struct core::RawValues<restkit::PlaylistItem::ItemType> {
    using T = restkit::PlaylistItem::ItemType;
    // "va" is the one text that is not just the enumerator in lower case.
    static constexpr RawTable<T, 6> table{{{T::Program, "program"},
                                           {T::Rating, "rating"},
                                           {T::ViewerAdvice, "va"},
                                           {T::Preroll, "preroll"},
                                           {T::Livestream, "livestream"},
                                           {T::Trailer, "trailer"}}};
};

namespace restkit {

inline PlaylistItem PlaylistItem::decode(json::Reader& r) {
    PlaylistItem p;
    p.type = r.req<ItemType>("type");
    p.streams = r.req<Streams>("streams");
    p.title = r.soft<std::string>("title");
    // Follows two keys; a "captions" that is a string or lacks "src-vtt" gives none.
    p.captionsSrcVtt = r.soft<std::string>({"captions", "src-vtt"});
    p.warning = r.soft<std::string>("warning");
    return p;
}

}  // namespace restkit
