#pragma once
// Article events: one operation per event, each building an `ArticleEventContext` from its arguments and ending
// in the adopter's `emit`. Nothing in the system replaces any of them, so they are plain members.
#include <optional>
#include <string>

#include "analytics/Core/ArticleEvents/ArticleEventContext.h"
#include "analytics/Core/Bus/AnalyticsEmitter.h"

namespace analytics {

// Article events: free functions over an emitter.
/// "Article.View".
void emitArticleView(const AnalyticsEmitter& emitter, const std::string& articleId, const std::string& title,
                     const std::optional<std::string>& category, const std::optional<LinkReferrer>& linkReferrer,
                     const std::optional<ContextDict>& dataLayer);
/// "Article.Read".
void emitArticleRead(const AnalyticsEmitter& emitter, const std::string& articleId,
                     const std::optional<LinkReferrer>& linkReferrer, const std::optional<ContextDict>& dataLayer);
/// "Article.Share".
void emitArticleShare(const AnalyticsEmitter& emitter, const std::string& articleId,
                      const std::optional<ShareEventContext>& shareEventContext,
                      const std::optional<ContextDict>& dataLayer);
/// "Article.Scroll".
void emitArticlePing(const AnalyticsEmitter& emitter, const std::string& articleId,
                     const std::optional<LinkReferrer>& linkReferrer);
/// "Article.Start".
void emitArticleStart(const AnalyticsEmitter& emitter, const std::string& articleId, const std::string& title,
                      foundation::Date date, ArticleEventContext::AccessMethod accessMethod,
                      const std::optional<std::string>& category);
/// "Article.End".
void emitArticleEnd(const AnalyticsEmitter& emitter, const std::string& articleId, const std::string& title,
                    foundation::Date date, ArticleEventContext::AccessMethod accessMethod,
                    const std::optional<std::string>& category);
/// "Article.InlineLink".
void emitInlineArticleTapped(const AnalyticsEmitter& emitter, const std::string& articleId, const std::string& title,
                             const std::string& url);
/// The given event with the context's own dictionary, plus "TraceID" when a trace id is given.
void emitArticleEvent(const AnalyticsEmitter& emitter, Event::Article event, const ArticleEventContextProtocol& context,
                      const std::optional<std::string>& traceId = std::nullopt);

}  // namespace analytics
