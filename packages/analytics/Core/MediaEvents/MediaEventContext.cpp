/*
 * Assembles a media record's dictionary and gives playback routes their names and hashes. The
 * order of the steps in the dictionary matters, because setting a key again replaces its entry.
 * The caller's context can therefore override the record's own fields, while the data layer and
 * the share context, written last, override the caller's context.
 */
#include "analytics/Core/MediaEvents/MediaEventContext.h"

#include <functional>

#include "analytics/Core/Content/LinkReferrer.h"

namespace analytics {

std::string MediaEventContext::MediaPlaybackRoute::name() const {
    if (const auto* known = std::get_if<Known>(&value_)) return std::string(toRaw(known->route));
    return std::get<Unknown>(value_).name;
}

std::size_t MediaEventContext::MediaPlaybackRoute::hashValue() const {
    // Mixing in the index lets the known airplay route and an unknown route named "Airplay" hash
    // differently although their payload text is the same, in line with equality.
    const auto discriminator = static_cast<std::int64_t>(value_.index());
    const std::string payload = std::holds_alternative<Known>(value_)
                                    ? std::string(toRaw(std::get<Known>(value_).route))
                                    : std::get<Unknown>(value_).name;
    return static_cast<std::size_t>(
        combineHashes({discriminator, static_cast<std::int64_t>(std::hash<std::string>{}(payload))}));
}

std::string_view name(CastType type) {
    return toRaw(type);
}

MediaEventContext::MediaEventContext(std::string id, MediaType type, ContentSource source,
                                     std::optional<ContextDict> context,
                                     std::optional<ShareEventContext> shareEventContext,
                                     std::optional<ContextDict> dataLayerContext, double value)
    : id_(std::move(id)),
      type_(type),
      source_(source),
      context_(std::move(context)),
      shareEventContext_(std::move(shareEventContext)),
      dataLayerContext_(std::move(dataLayerContext)),
      value_(value) {}

ContextDict MediaEventContext::eventContext() const {
    ContextDict dict;
    dict.set(Event::eventFamilyNameKey, ContextValue::text(std::string(toRaw(eventFamily()))));
    dict.set(toRaw(InfoKey::MediaSource), ContextValue::typed(source_));
    dict.set(toRaw(InfoKey::MediaId), ContextValue::text(id_));
    dict.set(toRaw(InfoKey::MediaType), ContextValue::typed(type_));
    dict.set(toRaw(InfoKey::Value), ContextValue::number(value_));
    if (context_) {
        // A context that holds "value" or "MediaId" replaces the number or id set above.
        for (const auto& [key, value] : *context_) dict.set(key, value);
    }
    if (dataLayerContext_) {
        // Without a JSON text the key is left alone, so a "dataLayerData" entry from the context
        // stays.
        if (auto text = jsonString(*dataLayerContext_)) dict.set(dataLayerData, ContextValue::text(std::move(*text)));
    }
    if (shareEventContext_) dict.set(ShareContextKey, ContextValue::typed(*shareEventContext_));
    return dict;
}

const char* streamTypeParameter(StreamType type) {
    switch (type) {
        case StreamType::Live:
            return "live";
        case StreamType::Vod:
            return "ondemand";
    }
    // Reached only by a value outside the enumeration, for which the function would otherwise end
    // without a return.
    return "ondemand";
}

}  // namespace analytics
