/*
 * Turns loosely typed context entries into the optionals and strings the reporter works with. The
 * public readers go through a few helpers that look up a key and accept one kind of value, so a
 * missing key and a wrongly typed value give the same empty result. Two readers build on others:
 * the end-of-media test combines elapsed and total time, and the stream type text is derived from
 * the typed stream type. The mapper holds no state, so calls may come in any order.
 */
#include "audience-measurement/OZTamContextMapper.h"

#include <charconv>

#include "core/RawTable.h"

namespace orvio::oztam {

namespace {

using OzInfoKey = analytics::MediaEventContext::InfoKey;

const analytics::ContextValue* ozValue(const analytics::ContextDict& context, OzInfoKey key) {
    return context.find(core::toRaw(key));
}

std::optional<std::string> ozText(const analytics::ContextDict& context, OzInfoKey key) {
    const auto* value = ozValue(context, key);
    if (!value) return std::nullopt;
    if (const auto* text = value->asText()) return *text;
    return std::nullopt;
}

// `T` must be the very type that was stored; nothing is converted, so an enum stored as text reads
// as absent.
template <class T>
std::optional<T> ozTyped(const analytics::ContextDict& context, OzInfoKey key) {
    const auto* value = ozValue(context, key);
    if (!value) return std::nullopt;
    const auto* typed = value->asTypedValue();
    if (!typed) return std::nullopt;
    if (const auto* v = typed->get<T>()) return *v;
    return std::nullopt;
}

// Accepts only a value held as a double. Numeric text is not parsed here; `elapsed` does that
// itself for its fallback key.
std::optional<double> ozNumber(const analytics::ContextDict& context, OzInfoKey key) {
    const auto* value = ozValue(context, key);
    if (!value) return std::nullopt;
    if (const auto* d = value->asDouble()) return *d;
    return std::nullopt;
}

}  // namespace

std::optional<std::string> OZTamContextMapper::mediaId(const Dict& context) const {
    return ozText(context, OzInfoKey::MediaId);
}

std::string OZTamContextMapper::streamType(const Dict& context) const {
    auto type = mediaStreamType(context);
    if (!type) return "";
    switch (*type) {
        case analytics::StreamType::Live:
            return "live";
        case analytics::StreamType::Vod:
            return "vod";
    }
    // Reached only if the enum holds a value outside the two cases, which then counts as "vod".
    return "vod";
}

std::optional<analytics::StreamType> OZTamContextMapper::mediaStreamType(const Dict& context) const {
    return ozTyped<analytics::StreamType>(context, OzInfoKey::StreamType);
}

std::optional<float> OZTamContextMapper::totalDuration(const Dict& context) const {
    auto total = ozNumber(context, OzInfoKey::MediaTotalTime);
    if (!total) return std::nullopt;
    // Narrows to float, so large or finely divided totals lose precision; `endOfMedia` widens this
    // rounded value again. A total of 0 is passed on as present, not as absent.
    return static_cast<float>(*total);
}

std::string OZTamContextMapper::url(const Dict& context) const {
    return ozText(context, OzInfoKey::Href).value_or("");
}

std::optional<std::string> OZTamContextMapper::episodeName(const Dict& context) const {
    return ozText(context, OzInfoKey::EpisodeName);
}

std::optional<std::string> OZTamContextMapper::channel(const Dict& context) const {
    return ozText(context, OzInfoKey::ChannelName);
}

std::optional<std::string> OZTamContextMapper::showName(const Dict& context) const {
    return ozText(context, OzInfoKey::ShowName);
}

std::optional<std::string> OZTamContextMapper::showHouseNumber(const Dict& context) const {
    return ozText(context, OzInfoKey::ShowHouseNumber);
}

std::optional<std::string> OZTamContextMapper::classification(const Dict& context) const {
    return ozText(context, OzInfoKey::Classification);
}

std::optional<analytics::ConnectionType> OZTamContextMapper::connectionType(const Dict& context) const {
    return ozTyped<analytics::ConnectionType>(context, OzInfoKey::ConnectionType);
}

std::optional<analytics::Event::MediaPlaybackTypeItem> OZTamContextMapper::playItem(const Dict& context) const {
    return ozTyped<analytics::Event::MediaPlaybackTypeItem>(context, OzInfoKey::PlaybackItemTypeKey);
}

std::optional<analytics::Event::MediaSeekActionAttribute> OZTamContextMapper::seekActionType(
    const Dict& context) const {
    return ozTyped<analytics::Event::MediaSeekActionAttribute>(context, OzInfoKey::ContentSeekActionType);
}

// The numeric key wins whenever it holds a number, and the text is consulted only without one.
std::optional<double> OZTamContextMapper::elapsed(const Dict& context) const {
    if (auto seconds = ozNumber(context, OzInfoKey::MediaElapsedSeconds)) return seconds;
    auto text = ozText(context, OzInfoKey::MediaTime);
    if (!text || text->empty()) return std::nullopt;
    double value = 0;
    const char* end = text->data() + text->size();
    auto [ptr, ec] = std::from_chars(text->data(), end, value);
    // The whole text must be a number: "12.5" gives 12.5, while "12.5s" and "00:10" stop parsing
    // early, leave `ptr` short of `end`, and count as absent.
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// The comparison is strict: 59 of 60 seconds is about 0.983 and counts as the end, 58 of 60 is
// about 0.967 and does not. An empty result means unknown, which callers must tell apart from
// false.
std::optional<bool> OZTamContextMapper::endOfMedia(const Dict& context) const {
    auto position = elapsed(context);
    auto total = totalDuration(context);
    if (!position || !total) return std::nullopt;
    // Division as doubles: 0/0 is NaN (not the end), x/0 with x > 0 is infinite (the end).
    return (*position / static_cast<double>(*total)) > 0.98;
}

}  // namespace orvio::oztam
