/*
 * Builds the dictionaries that article events carry, in two versions. The interface's builder asks
 * the virtual getters, so whatever an adopter overrides shows up in the result, and it hands the
 * finished dictionary to the consent at the end. The record's builder reads its own stored fields
 * instead. Both start from the same family entry and add an optional value only when it is
 * present, so for those keys absence means the value was not given.
 */
#include "analytics/Core/ArticleEvents/ArticleEventContext.h"

#include "analytics/Core/UserEvents/UserEventContext.h"

namespace analytics {

namespace {

// An absent value leaves no key behind, while a present but empty string is still written, so a
// reader can tell the two apart.
void putText(ContextDict& dict, std::string_view key, const std::optional<std::string>& value) {
    if (value) dict.set(key, ContextValue::text(*value));
}

ContextDict familyOnly() {
    ContextDict dict;
    dict.set(Event::eventFamilyNameKey, ContextValue::text(std::string(toRaw(Event::Family::Article))));
    return dict;
}

}  // namespace

// Overriding one getter is enough to change its entry, because each value is fetched through a
// virtual call here. An adopter needs to replace this method only to change the shape of the
// dictionary, as the record does.
ContextDict ArticleEventContextProtocol::eventContext() const {
    using K = ArticleEventContext::InfoKey;
    ContextDict dict = familyOnly();
    // Written without a check: the identifier is the one getter an adopter must supply, and an
    // empty one is passed on as it is.
    dict.set(K::ArticleId, ContextValue::text(articleId()));
    putText(dict, K::ArticleTitle, articleTitle());
    if (const auto date = articleDate()) dict.set(K::ArticleDate, ContextValue::date(*date));
    // Text here, but the record puts the enum itself under the same key, so a reader of this key
    // has to be ready for both types.
    putText(dict, K::ArticleAccessMethod, articleAccessMethod());
    putText(dict, K::ArticleCategory, articleCategory());
    putText(dict, K::ArticleURL, articleUrl());
    dict.set(K::Locations, ContextValue::textList(locations()));
    dict.set(K::Subjects, ContextValue::textList(subjects()));
    // The getter returns by value and the local is left non-const on purpose: with `const auto`,
    // `std::move` would still compile but would copy.
    if (auto referrer = linkReferrer()) dict.set(K::LinkReferrer, ContextValue::typed(std::move(*referrer)));
    if (auto share = shareEventContext()) dict.set(K::ShareContext, ContextValue::typed(std::move(*share)));
    putText(dict, "URI", uri());
    putText(dict, "Language", language());
    // `source` is a named local that outlives the inner block, so the pointer is used while the
    // object it was obtained from is still alive. The null check has to precede the dereference.
    if (const auto source = contentSource()) {
        if (const ContentSource* predefined = source->predefinedSource()) {
            dict.set("MediaSource", ContextValue::typed(*predefined));
        }
    }
    if (const auto type = documentContentType()) dict.set(K::DocumentContentType, ContextValue::text(type->value()));
    if (const auto type = eventContentType()) dict.set(K::EventContentType, ContextValue::text(type->value()));
    putText(dict, "ScreenType", screenType());
    putText(dict, K::Importance, importance());
    putText(dict, K::InfoSource, source());
    putText(dict, "Environment", appEnvironment());
    // Both place keys are borrowed from the user event context, so changing their text there
    // changes article dictionaries too.
    if (auto place = preferredLocation()) {
        dict.set(UserEventContext::preferredLocationKey, ContextValue::typed(std::move(*place)));
    }
    if (auto place = preferredWeatherLocation()) {
        dict.set(UserEventContext::preferredWeatherLocationKey, ContextValue::typed(std::move(*place)));
    }
    putText(dict, K::ArticleTeaserTitle, teaserTitle());
    putText(dict, K::ArticleShortTitle, shortTitle());
    // `dict` is moved away here, so any further article entry has to be set above this line.
    return userConsent().addUserContext(std::move(dict));
}

// The parameters take `subjects` before `locations`, while the members are declared the other way
// round. Both are string vectors, so a swapped call compiles without complaint. The initializers
// follow the member order, which is the order in which C++ runs them.
ArticleEventContext::ArticleEventContext(std::string articleId, std::optional<std::string> articleTitle,
                                         std::optional<foundation::Date> articleDate,
                                         std::optional<AccessMethod> articleAccessMethod,
                                         std::optional<std::string> articleCategory,
                                         std::optional<std::string> articleUrl, std::vector<std::string> subjects,
                                         std::vector<std::string> locations, std::optional<LinkReferrer> linkReferrer,
                                         std::optional<ShareEventContext> shareEventContext,
                                         std::optional<ContextDict> dataLayer)
    : articleId_(std::move(articleId)),
      articleTitle_(std::move(articleTitle)),
      articleDate_(articleDate),
      accessMethod_(articleAccessMethod),
      articleCategory_(std::move(articleCategory)),
      articleUrl_(std::move(articleUrl)),
      locations_(std::move(locations)),
      subjects_(std::move(subjects)),
      linkReferrer_(std::move(linkReferrer)),
      shareEventContext_(std::move(shareEventContext)),
      dataLayer_(std::move(dataLayer)) {}

ContextDict ArticleEventContext::eventContext() const {
    ContextDict dict = familyOnly();
    dict.set(InfoKey::ArticleId, ContextValue::text(articleId_));
    putText(dict, InfoKey::ArticleTitle, articleTitle_);
    if (articleDate_) dict.set(InfoKey::ArticleDate, ContextValue::date(*articleDate_));
    if (accessMethod_) dict.set(InfoKey::ArticleAccessMethod, ContextValue::typed(*accessMethod_));
    putText(dict, InfoKey::ArticleCategory, articleCategory_);
    putText(dict, InfoKey::ArticleURL, articleUrl_);
    if (!locations_.empty()) dict.set(InfoKey::Locations, ContextValue::textList(locations_));
    if (!subjects_.empty()) dict.set(InfoKey::Subjects, ContextValue::textList(subjects_));
    if (linkReferrer_) dict.set(InfoKey::LinkReferrer, ContextValue::typed(*linkReferrer_));
    if (shareEventContext_) dict.set(InfoKey::ShareContext, ContextValue::typed(*shareEventContext_));
    // The data layer travels as one text, so {"k": text "v"} arrives as {"k":"v"}. When
    // `jsonString` yields nothing the key is left out, and the rest of the dictionary is still
    // returned.
    if (dataLayer_) {
        if (auto text = jsonString(*dataLayer_)) dict.set(InfoKey::DataLayer, ContextValue::text(std::move(*text)));
    }
    return dict;
}

}  // namespace analytics
