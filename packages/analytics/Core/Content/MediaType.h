#pragma once
// Media types, module types, the content type of a link referrer (one of the two) and connection types.
#include <cstddef>
#include <variant>

#include "analytics/Core/RawTable.h"

namespace analytics {

enum class MediaType { Article, Video, Audio, Game, Show, VideoEpisode, InlineVideo, InlineAudio, Collection };

}  // namespace analytics

template <>
struct core::RawValues<analytics::MediaType> {
    using T = analytics::MediaType;
    static constexpr RawTable<T, 9> table{{
        {T::Article, "Article", "Article"},
        {T::Video, "Video", "Video"},
        {T::Audio, "Audio", "Audio"},
        {T::Game, "Game", "Game"},
        {T::Show, "Show", "Show"},
        {T::VideoEpisode, "VideoEpisode", "VideoEpisode"},
        {T::InlineVideo, "InlineVideo", "InlineVideo"},
        {T::InlineAudio, "InlineAudio", "InlineAudio"},
        {T::Collection, "Collection", "Collection"},
    }};
};

namespace analytics {

enum class ModuleType { Screen, Button, SearchIndex };

}  // namespace analytics

template <>
struct core::RawValues<analytics::ModuleType> {
    using T = analytics::ModuleType;
    static constexpr RawTable<T, 3> table{{
        {T::Screen, "screen", "Screen"},
        {T::Button, "button", "Button"},
        {T::SearchIndex, "searchindex", "SearchIndex"},
    }};
};

namespace analytics {

/// The content type of a link referrer: a media type or a module type. Equal when the same alternative holds
/// equal payloads.
class LinkReferrerContentType {
public:
    static LinkReferrerContentType mediaType(MediaType type) { return LinkReferrerContentType(type); }
    static LinkReferrerContentType moduleType(ModuleType type) { return LinkReferrerContentType(type); }

    const MediaType* asMediaType() const { return std::get_if<MediaType>(&value_); }
    const ModuleType* asModuleType() const { return std::get_if<ModuleType>(&value_); }
    const std::variant<MediaType, ModuleType>& value() const { return value_; }

    /// The alternative's index (0 media type, 1 module type) combined with the payload's raw-text hash.
    std::size_t hashValue() const;
    friend bool operator==(const LinkReferrerContentType&, const LinkReferrerContentType&) = default;

private:
    explicit LinkReferrerContentType(std::variant<MediaType, ModuleType> v) : value_(v) {}
    std::variant<MediaType, ModuleType> value_;
};

inline std::size_t hashValue(const LinkReferrerContentType& type) {
    return type.hashValue();
}

/// How the device is connected. The enumerators avoid all-capital names; raw values are "LAN", "WIFI", "CELL",
/// "UNKNOWN".
enum class ConnectionType { Lan, Wifi, Cell, Unknown };

}  // namespace analytics

template <>
struct core::RawValues<analytics::ConnectionType> {
    using T = analytics::ConnectionType;
    static constexpr RawTable<T, 4> table{{
        {T::Lan, "LAN", "LAN"},
        {T::Wifi, "WIFI", "WIFI"},
        {T::Cell, "CELL", "CELL"},
        {T::Unknown, "UNKNOWN", "UNKNOWN"},
    }};
};
