#pragma once
// What kind of content something is: the closed list `PredefinedContentType` and `ContentType`, a predefined
// type or free text. `ContentType` only turns into text (`value()`); it has no equality.
#include "analytics/Core/Helpers/PredefinedOrCustomName.h"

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

}  // namespace analytics

template <>
struct core::RawValues<analytics::PredefinedContentType> {
    using T = analytics::PredefinedContentType;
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

namespace analytics {

/// A predefined type (its raw text) or a custom text (unchanged); no equality.
using ContentType = PredefinedOrCustomName<PredefinedContentType>;

}  // namespace analytics
