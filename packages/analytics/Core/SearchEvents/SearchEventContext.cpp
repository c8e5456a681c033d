/*
 * Turns the details of one search into a flat event dictionary and posts search events. A
 * SearchEventContext takes its values at construction; eventContext() writes them under fixed keys
 * and then lets the user consent add its own entries. Emitting is separate: emitSearchEvent takes
 * a finished dictionary, so a caller with a context runs eventContext() first and passes on the
 * result.
 */
#include "analytics/Core/SearchEvents/SearchEventContext.h"

#include "analytics/Core/MediaEvents/MediaEventContext.h"

namespace analytics {

// `canonicalUrl` comes before `uri` in the parameters, although `uri_` is declared and initialised
// first. Both are strings, so swapping them in a call still compiles and puts each address under
// the other's key.
SearchEventContext::SearchEventContext(std::string title, std::string canonicalUrl, std::string uri,
                                       ContentSourceType contentSource, std::string contentType, std::string screenType,
                                       std::string query, std::string page, std::string indexName, std::string platform,
                                       std::string generatorName, std::string generatorVersion, std::string environment,
                                       UserConsent userConsent)
    : title_(std::move(title)),
      uri_(std::move(uri)),
      canonicalUrl_(std::move(canonicalUrl)),
      contentSource_(std::move(contentSource)),
      contentType_(std::move(contentType)),
      screenType_(std::move(screenType)),
      query_(std::move(query)),
      page_(std::move(page)),
      indexName_(std::move(indexName)),
      platform_(std::move(platform)),
      generatorName_(std::move(generatorName)),
      generatorVersion_(std::move(generatorVersion)),
      environment_(std::move(environment)),
      userConsent_(std::move(userConsent)) {}

// Delegates with fourteen of its fifteen arguments. The time zone stands between `indexName` and
// `platform` and goes no further, so contexts that differ in it alone give equal dictionaries.
SearchEventContext::SearchEventContext(std::string title, std::string canonicalUrl, std::string uri,
                                       ContentSourceType contentSource, std::string contentType, std::string screenType,
                                       std::string query, std::string page, std::string indexName,
                                       const std::optional<std::string>& /*timezone*/, std::string platform,
                                       std::string generatorName, std::string generatorVersion, std::string environment,
                                       UserConsent userConsent)
    : SearchEventContext(std::move(title), std::move(canonicalUrl), std::move(uri), std::move(contentSource),
                         std::move(contentType), std::move(screenType), std::move(query), std::move(page),
                         std::move(indexName), std::move(platform), std::move(generatorName),
                         std::move(generatorVersion), std::move(environment), std::move(userConsent)) {}

// Title, query and index name are each stored under two keys: the query "news" appears as both
// "Query" and "SearchLabelKey". Platform, generator name and generator version are kept in the
// object but not written here.
ContextDict SearchEventContext::eventContext() const {
    using IK = MediaEventContext::InfoKey;
    using EK = MediaEventContext::EventKey;
    ContextDict dict;
    dict.set(Event::eventFamilyNameKey, ContextValue::text(std::string(toRaw(eventFamily()))));
    dict.set(screenNameKey, ContextValue::text(title_));
    // Stored as a typed value, unlike the text entries around it, so it must be read back as a
    // ContentSourceType.
    dict.set(contentSourceKey, ContextValue::typed(contentSource_));
    dict.set(toRaw(IK::ContentType), ContextValue::text(contentType_));
    dict.set(toRaw(IK::TitleTitle), ContextValue::text(title_));
    dict.set(toRaw(IK::CanonicalUrl), ContextValue::text(canonicalUrl_));
    dict.set(toRaw(IK::URI), ContextValue::text(uri_));
    dict.set(toRaw(EK::Query), ContextValue::text(query_));
    dict.set(toRaw(EK::SearchPage), ContextValue::text(page_));
    dict.set(eventLabelKey, ContextValue::text(query_));
    dict.set(toRaw(EK::SearchIndex), ContextValue::text(indexName_));
    dict.set(toRaw(EK::ScreenType), ContextValue::text(screenType_));
    dict.set(eventPropertyKey, ContextValue::text(indexName_));
    dict.set(toRaw(MediaEventContext::ApplicationKey::Environment), ContextValue::text(environment_));
    // The dictionary is moved in and the returned one is the result. How many entries this adds
    // depends on the consent.
    return userConsent_.addUserContext(std::move(dict));
}

void emitSearchEvent(const AnalyticsEmitter& emitter, const ContextDict& eventItems) {
    emitter.emit(toRaw(Event::Search::Queried), eventItems);
}

}  // namespace analytics
