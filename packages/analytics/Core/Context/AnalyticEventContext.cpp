/*
 * Writes context dictionaries as JSON text, adds trace ids and gathers the content parameters that
 * screen-level contexts share. The gathering calls the virtual getters, so a subclass shapes the
 * result by overriding them.
 */
#include "analytics/Core/Context/AnalyticEventContext.h"

#include "json/Serialize.h"

namespace analytics {

std::optional<std::string> jsonString(const ContextDict& dict) {
    auto value = toJSON(dict);
    if (!value) return std::nullopt;
    auto text = json::serialize(*value);
    if (!text) return std::nullopt;
    return std::move(*text);
}

ContextDict withTraceID(ContextDict dict, const std::optional<std::string>& traceID) {
    if (traceID) dict.set(traceIDKey, ContextValue::text(*traceID));
    return dict;
}

ContextDict EventContextCommonParametersProtocol::commonEventContextParameters() const {
    ContextDict dict;
    auto put = [&dict](std::string_view key, const std::optional<std::string>& value) {
        if (value) dict.set(key, ContextValue::text(*value));
    };
    put("Environment", appEnvironment());
    dict.set("URI", ContextValue::text(uri()));
    const auto program = programId();
    auto id = contentID();
    // Presence decides, not content: an empty content id still wins over the programme id. With
    // "C9" and "P1", "Id" is "C9" while "ProgramID" stays "P1".
    put("Id", id ? id : program);
    put("CanonicalUrl", canonicalURLString());
    put("Categories", category());
    put("ProgramID", program);
    put("ProgramName", programName());
    put("SeriesID", seriesId());
    put("showName", seriesName());
    put("MediaId", episodeId());
    put("episodeName", episodeName());
    if (const auto source = contentSource()) {
        if (const ContentSource* predefined = source->predefinedSource()) {
            dict.set("MediaSource", ContextValue::typed(*predefined));
        }
    }
    if (const auto type = contentType()) dict.set("ContentType", ContextValue::text(type->value()));
    // The consent is merged last so that its entries replace any set above under the same key.
    return addUserContext(userConsent(), std::move(dict));
}

}  // namespace analytics
