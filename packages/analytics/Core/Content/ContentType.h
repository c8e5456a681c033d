#pragma once
// What kind of content something is: the closed list `PredefinedContentType` and `ContentType`, a predefined
// type or free text. `ContentType` only turns into text (`value()`); it has no equality.
#include <string>
#include <variant>

#include "analytics/Core/RawTable.h"

namespace analytics {

enum class PredefinedContentType {
    Aggregation,
    Article,
    Audio,
    AudioEpisode,
    AudioSegment,
    Category,
    Channel,
    Collection,
    Comment,
    Elections,
    Gallery,
    Module,
    Picture,
    Poll,
    Program,
    Recipe,
    Screen,
    Series,
    Show,
    Video,
    Preroll,
    VideoEpisode,
    VideoSegment,
    Subprofile,
    Unknown,
    PushNotification,
};

template <>
struct RawValues<PredefinedContentType> {
    using T = PredefinedContentType;
    static constexpr RawTable<T, 26> table{{
        {T::Aggregation, "aggregation", "aggregation"},
        {T::Article, "article", "article"},
        {T::Audio, "audio", "audio"},
        {T::AudioEpisode, "audioepisode", "audioEpisode"},
        {T::AudioSegment, "audiosegment", "audioSegment"},
        {T::Category, "category", "category"},
        {T::Channel, "channel", "channel"},
        {T::Collection, "collection", "collection"},
        {T::Comment, "comment", "comment"},
        {T::Elections, "elections", "elections"},
        {T::Gallery, "gallery", "gallery"},
        {T::Module, "module", "module"},
        {T::Picture, "picture", "picture"},
        {T::Poll, "poll", "poll"},
        {T::Program, "program", "program"},
        {T::Recipe, "recipe", "recipe"},
        {T::Screen, "screen", "screen"},
        {T::Series, "series", "series"},
        {T::Show, "show", "show"},
        {T::Video, "video", "video"},
        {T::Preroll, "preroll", "preroll"},
        {T::VideoEpisode, "videoepisode", "videoEpisode"},
        {T::VideoSegment, "videosegment", "videoSegment"},
        {T::Subprofile, "subprofile", "subprofile"},
        {T::Unknown, "unknown", "unknown"},
        {T::PushNotification, "pushnotification", "pushNotification"},
    }};
};

class ContentType {
public:
    struct Predefined {
        PredefinedContentType type;
    };
    struct Custom {
        std::string text;
    };

    static ContentType predefined(PredefinedContentType type) { return ContentType(Predefined{type}); }
    static ContentType custom(std::string text) { return ContentType(Custom{std::move(text)}); }

    /// The predefined type's raw text, or the custom text unchanged.
    std::string value() const {
        if (const auto* p = std::get_if<Predefined>(&value_)) return std::string(toRaw(p->type));
        return std::get<Custom>(value_).text;
    }
    const std::variant<Predefined, Custom>& kind() const { return value_; }

private:
    explicit ContentType(std::variant<Predefined, Custom> v) : value_(std::move(v)) {}
    std::variant<Predefined, Custom> value_;
};

}  // namespace analytics
