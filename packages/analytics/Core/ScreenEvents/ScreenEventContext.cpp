/*
 * Builds the dictionaries of screen events and posts them. A screen is described either by a plain
 * record made from a name and a source, or by an adopter of the protocol class, whose virtual
 * getters are read when the dictionary is built. Both write the shared screen keys, so consumers
 * find name and source in the same place, and the emitting overloads then differ only in how they
 * obtain the dictionary and whether a trace id joins it.
 */
#include "analytics/Core/ScreenEvents/ScreenEventContext.h"

#include "analytics/Core/ArticleEvents/ArticleEventContext.h"
#include "analytics/Core/MediaEvents/MediaEventContext.h"

namespace analytics {

// The parameters take the render context before the referrer, while the members are declared the
// other way round; the initialiser list follows the members, which is the order C++ initialises
// them in.
ScreenEventContext::ScreenEventContext(std::string screenName, ContentSourceType contentSource,
                                       std::optional<std::string> screenItemName, std::optional<ContextDict> metaData,
                                       std::optional<RenderContext> rendererContext,
                                       std::optional<LinkReferrer> linkReferer)
    : screenName_(std::move(screenName)),
      contentSource_(std::move(contentSource)),
      screenItemName_(std::move(screenItemName)),
      metaData_(std::move(metaData)),
      linkReferer_(std::move(linkReferer)),
      renderContext_(std::move(rendererContext)) {}

ContextDict ScreenEventContext::eventContext() const {
    ContextDict dict;
    dict.set(Event::eventFamilyNameKey, ContextValue::text(std::string(toRaw(eventFamily()))));
    dict.set(screenNameKey, ContextValue::text(screenName_));
    dict.set(contentSourceKey, ContextValue::typed(contentSource_));
    if (screenItemName_) dict.set(screenItemTappedNameKey, ContextValue::text(*screenItemName_));
    // Metadata is nested as JSON text under one key, so its own keys cannot collide with the
    // screen's. If serialising fails, the event still goes out without it.
    if (metaData_) {
        if (auto text = jsonString(*metaData_)) dict.set(metaDataKey, ContextValue::text(std::move(*text)));
    }
    if (linkReferer_) dict.set(linkRefererKey, ContextValue::typed(*linkReferer_));
    if (renderContext_) dict.set(rendererContextKey, ContextValue::typed(*renderContext_));
    return dict;
}

// A missing URL gives nullopt rather than an empty text, so absence stays recognisable.
std::optional<std::string> ScreenEventContextProtocol::canonicalURLString() const {
    if (const auto url = canonicalURL()) return url->absoluteString();
    return std::nullopt;
}

ContextDict ScreenEventContextProtocol::eventContext() const {
    using IK = MediaEventContext::InfoKey;
    // The common parameters come first because the screen's own values are laid over them; filling
    // them in later could replace what is set below.
    ContextDict dict = commonEventContextParameters();
    dict.set(Event::eventFamilyNameKey, ContextValue::text(std::string(toRaw(Event::Family::Screen))));
    dict.set(ScreenEventContext::screenNameKey, ContextValue::text(screenID()));
    // The source is optional for an adopter, so a fallback keeps this key present in every
    // dictionary built here.
    dict.set(ScreenEventContext::contentSourceKey,
             ContextValue::typed(contentSource().value_or(ContentSourceType::predefined(ContentSource::Unknown))));
    dict.set(toRaw(IK::TitleTitle), ContextValue::text(title()));
    dict.set(toRaw(MediaEventContext::EventKey::ScreenType), ContextValue::text(type()));
    // An empty list removes the key instead of merely skipping it, so that a list already placed
    // by the common parameters does not survive.
    auto list = [&dict](std::string_view key, std::vector<std::string> values) {
        if (values.empty()) {
            dict.erase(std::string(key));
        } else {
            dict.set(key, ContextValue::textList(std::move(values)));
        }
    };
    list(ArticleEventContext::InfoKey::Locations, locations());
    list(ArticleEventContext::InfoKey::Subjects, subjects());
    // Unlike the lists, an absent value from here on leaves its key as the common parameters left
    // it.
    if (auto referrer = linkReferrer()) {
        dict.set(ArticleEventContext::InfoKey::LinkReferrer, ContextValue::typed(std::move(*referrer)));
    }
    if (auto render = renderContext()) dict.set(toRaw(IK::RenderContext), ContextValue::typed(std::move(*render)));
    if (auto available = audioDescriptionAvailable()) {
        dict.set(toRaw(IK::AudioDescAvailable), ContextValue::text(std::move(*available)));
    }
    // This tests presence, not the value: an adopter returning false still gets an entry holding
    // false, and only nullopt leaves it out.
    if (const auto enabled = audioDescriptionEnabled()) {
        dict.set(toRaw(IK::AudioDescriptionEnabled), ContextValue::boolean(*enabled));
    }
    return dict;
}

void emitScreenViewEvent(const AnalyticsEmitter& emitter, const std::string& screenName,
                         const ContentSourceType& contentSource, const std::optional<std::string>& screenItemName,
                         const std::optional<ContextDict>& metaData) {
    // Referrer and render context keep their nullopt defaults, so this form cannot report them.
    const ScreenEventContext context(screenName, contentSource, screenItemName, metaData);
    emitScreenViewEvent(emitter, context.eventContext());
}

void emitScreenViewEvent(const AnalyticsEmitter& emitter, const ContextDict& eventItems) {
    emitter.emit(toRaw(Event::Screen::Viewed), eventItems);
}

void emitScreenItemTappedEvent(const AnalyticsEmitter& emitter, const std::string& screenName,
                               const ContentSourceType& contentSource, const std::string& itemName) {
    const ScreenEventContext context(screenName, contentSource, itemName);
    emitter.emit(toRaw(Event::Screen::ItemTapped), context.eventContext());
}

void emitScreenItemTappedEvent(const AnalyticsEmitter& emitter, const ContextDict& eventItems) {
    emitter.emit(toRaw(Event::Screen::ItemTapped), eventItems);
}

void emitScreenViewEvent(const AnalyticsEmitter& emitter, const ScreenEventContextProtocol& context,
                         const std::optional<std::string>& traceId) {
    // `eventContext()` is virtual, so an adopter that overrides it decides the whole dictionary;
    // the trace id is added afterwards to the result.
    emitter.emit(toRaw(Event::Screen::Viewed), withTraceID(context.eventContext(), traceId));
}

void emitScreenItemTappedEvent(const AnalyticsEmitter& emitter, const ScreenEventContextProtocol& context,
                               const std::optional<std::string>& traceId) {
    emitter.emit(toRaw(Event::Screen::ItemTapped), withTraceID(context.eventContext(), traceId));
}

// Delegates to the dictionary overload, so a change there also affects this form, but not the one
// with a trace id, which emits on its own.
void emitScreenViewEvent(const AnalyticsEmitter& emitter, const ScreenEventContextProtocol& context) {
    emitScreenViewEvent(emitter, context.eventContext());
}

}  // namespace analytics
