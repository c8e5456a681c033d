#include "analytics/Core/ArticleEvents/ArticleAnalyticsEmitter.h"

namespace analytics {

namespace {
using Ctx = ArticleEventContext;
}

void ArticleAnalyticsEmitter::emitArticleView(const std::string& articleId, const std::string& title,
                                              const std::optional<std::string>& category,
                                              const std::optional<LinkReferrer>& linkReferrer,
                                              const std::optional<ContextDict>& dataLayer) const {
    const Ctx context(articleId, title, std::nullopt, std::nullopt, category, std::nullopt, {}, {}, linkReferrer,
                      std::nullopt, dataLayer);
    emit(toRaw(Event::Article::View), context.eventContext());
}

void ArticleAnalyticsEmitter::emitArticleRead(const std::string& articleId,
                                              const std::optional<LinkReferrer>& linkReferrer,
                                              const std::optional<ContextDict>& dataLayer) const {
    const Ctx context(articleId, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, {}, {},
                      linkReferrer, std::nullopt, dataLayer);
    emit(toRaw(Event::Article::Read), context.eventContext());
}

void ArticleAnalyticsEmitter::emitArticleShare(const std::string& articleId,
                                               const std::optional<ShareEventContext>& shareEventContext,
                                               const std::optional<ContextDict>& dataLayer) const {
    const Ctx context(articleId, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, {}, {},
                      std::nullopt, shareEventContext, dataLayer);
    emit(toRaw(Event::Article::Share), context.eventContext());
}

void ArticleAnalyticsEmitter::emitArticlePing(const std::string& articleId,
                                              const std::optional<LinkReferrer>& linkReferrer) const {
    const Ctx context(articleId, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, {}, {},
                      linkReferrer);
    emit(toRaw(Event::Article::Ping), context.eventContext());
}

void ArticleAnalyticsEmitter::emitArticleStart(const std::string& articleId, const std::string& title,
                                               foundation::Date date, ArticleEventContext::AccessMethod accessMethod,
                                               const std::optional<std::string>& category) const {
    const Ctx context(articleId, title, date, accessMethod, category, std::nullopt);
    emit(toRaw(Event::Article::Start), context.eventContext());
}

void ArticleAnalyticsEmitter::emitArticleEnd(const std::string& articleId, const std::string& title,
                                             foundation::Date date, ArticleEventContext::AccessMethod accessMethod,
                                             const std::optional<std::string>& category) const {
    const Ctx context(articleId, title, date, accessMethod, category, std::nullopt);
    emit(toRaw(Event::Article::End), context.eventContext());
}

void ArticleAnalyticsEmitter::emitInlineArticleTapped(const std::string& articleId, const std::string& title,
                                                      const std::string& url) const {
    const Ctx context(articleId, title, std::nullopt, std::nullopt, std::nullopt, url);
    emit(toRaw(Event::Article::InlineLinkTapped), context.eventContext());
}

void ArticleAnalyticsEmitter::emitArticleEvent(Event::Article event, const ArticleEventContextProtocol& context,
                                               const std::optional<std::string>& traceId) const {
    emit(toRaw(event), withTraceID(context.eventContext(), traceId));
}

}  // namespace analytics
