#pragma once
// Article events: one operation per event, each building an `ArticleEventContext` from its arguments and ending
// in the adopter's `emit`. Nothing in the system replaces any of them, so they are plain members.
#include <optional>
#include <string>

#include "analytics/Core/ArticleEvents/ArticleEventContext.h"
#include "analytics/Core/Bus/AnalyticsEmitter.h"

namespace analytics {

class ArticleAnalyticsEmitter : public virtual AnalyticsEmitter {
public:
    /// "Article.View".
    void emitArticleView(const std::string& articleId, const std::string& title,
                         const std::optional<std::string>& category, const std::optional<LinkReferrer>& linkReferrer,
                         const std::optional<ContextDict>& dataLayer) const;
    /// "Article.Read".
    void emitArticleRead(const std::string& articleId, const std::optional<LinkReferrer>& linkReferrer,
                         const std::optional<ContextDict>& dataLayer) const;
    /// "Article.Share".
    void emitArticleShare(const std::string& articleId, const std::optional<ShareEventContext>& shareEventContext,
                          const std::optional<ContextDict>& dataLayer) const;
    /// "Article.Scroll".
    void emitArticlePing(const std::string& articleId, const std::optional<LinkReferrer>& linkReferrer) const;
    /// "Article.Start".
    void emitArticleStart(const std::string& articleId, const std::string& title, foundation::Date date,
                          ArticleEventContext::AccessMethod accessMethod,
                          const std::optional<std::string>& category) const;
    /// "Article.End".
    void emitArticleEnd(const std::string& articleId, const std::string& title, foundation::Date date,
                        ArticleEventContext::AccessMethod accessMethod, const std::optional<std::string>& category) const;
    /// "Article.InlineLink".
    void emitInlineArticleTapped(const std::string& articleId, const std::string& title, const std::string& url) const;
    /// The given event with the context's own dictionary, plus "TraceID" when a trace id is given.
    void emitArticleEvent(Event::Article event, const ArticleEventContextProtocol& context,
                          const std::optional<std::string>& traceId = std::nullopt) const;
};

}  // namespace analytics
