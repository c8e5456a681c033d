#pragma once
// The screen family: "Screen.Viewed" and "Screen.ItemTapped", the screen record `ScreenEventContext`, the
// interface `ScreenEventContextProtocol` that a screen's own analytics record adopts, and the emitting
// functions.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analytics/Core/Bus/AnalyticsEmitter.h"
#include "analytics/Core/Content/LinkReferrer.h"
#include "analytics/Core/Context/AnalyticEventContext.h"
#include "foundation/URL.h"

namespace analytics {

class ScreenEventContext final : public AnalyticEventContextProtocol {
public:
    static constexpr std::string_view screenNameKey = "ScreenNameKey";
    static constexpr std::string_view screenItemTappedNameKey = "screenItemTappedNameKey";
    static constexpr std::string_view linkRefererKey = "LinkReferrer";
    static constexpr std::string_view rendererContextKey = "RenderContext";
    /// The screen's content source (a typed `ContentSourceType`); module dictionaries use it too.
    static constexpr std::string_view contentSourceKey = "screenContentSource";
    /// Free-form metadata, as JSON text.
    static constexpr std::string_view metaDataKey = "metaData";

    ScreenEventContext(std::string screenName, ContentSourceType contentSource,
                       std::optional<std::string> screenItemName = std::nullopt,
                       std::optional<ContextDict> metaData = std::nullopt,
                       std::optional<RenderContext> rendererContext = std::nullopt,
                       std::optional<LinkReferrer> linkReferer = std::nullopt);

    const std::string& screenName() const { return screenName_; }
    const ContentSourceType& contentSource() const { return contentSource_; }
    const std::optional<std::string>& screenItemName() const { return screenItemName_; }
    const std::optional<ContextDict>& metaData() const { return metaData_; }
    const std::optional<LinkReferrer>& linkReferer() const { return linkReferer_; }
    const std::optional<RenderContext>& renderContext() const { return renderContext_; }

    Event::Family eventFamily() const override { return Event::Family::Screen; }
    /// "EventFamilyNameKey", "ScreenNameKey", "screenContentSource" (typed); the item name, the metadata's JSON
    /// text (left out when it does not serialise), the referrer and the render context when present.
    ContextDict eventContext() const override;

private:
    std::string screenName_;
    ContentSourceType contentSource_;
    std::optional<std::string> screenItemName_;
    std::optional<ContextDict> metaData_;
    std::optional<LinkReferrer> linkReferer_;
    std::optional<RenderContext> renderContext_;
};

/// A screen's analytics record: the common content parameters plus the screen's own values.
class ScreenEventContextProtocol : public EventContextCommonParametersProtocol {
public:
    virtual std::string screenID() const = 0;
    virtual std::string title() const = 0;
    virtual std::string type() const = 0;
    virtual std::optional<foundation::URL> canonicalURL() const { return std::nullopt; }
    virtual std::optional<LinkReferrer> linkReferrer() const { return std::nullopt; }
    virtual std::optional<RenderContext> renderContext() const { return std::nullopt; }
    virtual std::vector<std::string> locations() const { return {}; }
    virtual std::vector<std::string> subjects() const { return {}; }
    virtual std::optional<std::string> audioDescriptionAvailable() const { return std::nullopt; }
    virtual std::optional<bool> audioDescriptionEnabled() const { return std::nullopt; }

    /// The absolute text of `canonicalURL()` unless the adopter supplies its own.
    std::optional<std::string> canonicalURLString() const override;
    Event::Family eventFamily() const override { return Event::Family::Screen; }
    /// The common parameters (with the consent's entries), then "EventFamilyNameKey", "ScreenNameKey",
    /// "screenContentSource" (the predefined unknown source when none), "TitleTitle", "ScreenType", the
    /// locations and subjects lists (only when not empty), the referrer, the render context and the two
    /// audio-description values when present.
    ContextDict eventContext() const override;
};

/// Screen events, posted through the given emitter. The forms that build a context from a screen name, and the
/// record form without trace id, go through the dictionary form of their event.
/// Builds a `ScreenEventContext` and hands its dictionary to `emitScreenViewEvent(eventItems)`.
void emitScreenViewEvent(const AnalyticsEmitter& emitter, const std::string& screenName,
                         const ContentSourceType& contentSource, const std::optional<std::string>& screenItemName,
                         const std::optional<ContextDict>& metaData);
/// "Screen.Viewed" with the dictionary unchanged.
void emitScreenViewEvent(const AnalyticsEmitter& emitter, const ContextDict& eventItems);
/// "Screen.ItemTapped" with a `ScreenEventContext` naming the item (posted directly).
void emitScreenItemTappedEvent(const AnalyticsEmitter& emitter, const std::string& screenName,
                               const ContentSourceType& contentSource, const std::string& itemName);
/// "Screen.ItemTapped" with the dictionary unchanged.
void emitScreenItemTappedEvent(const AnalyticsEmitter& emitter, const ContextDict& eventItems);

/// "Screen.Viewed" with the record's dictionary, plus "TraceID" when a trace id is given.
void emitScreenViewEvent(const AnalyticsEmitter& emitter, const ScreenEventContextProtocol& context,
                         const std::optional<std::string>& traceId);
/// "Screen.ItemTapped" likewise.
void emitScreenItemTappedEvent(const AnalyticsEmitter& emitter, const ScreenEventContextProtocol& context,
                               const std::optional<std::string>& traceId);
/// The record's dictionary through `emitScreenViewEvent(eventItems)`; no trace id.
void emitScreenViewEvent(const AnalyticsEmitter& emitter, const ScreenEventContextProtocol& context);

}  // namespace analytics
