/*
 * Posts the article events, one function per event. Each specific function fills an
 * ArticleEventContext with just the facts its event carries, leaves the rest absent, and emits the
 * resulting dictionary under the event's raw name. The last function instead takes a finished
 * context and any article event, and is the only one that accepts a trace id. Nothing is kept
 * between calls.
 */
#include "analytics/Core/ArticleEvents/ArticleAnalyticsEmitter.h"

namespace analytics {

namespace {
using Ctx = ArticleEventContext;
}

void emitArticleView(const AnalyticsEmitter& emitter, const std::string& articleId, const std::string& title,
                     const std::optional<std::string>& category, const std::optional<LinkReferrer>& linkReferrer,
                     const std::optional<ContextDict>& dataLayer) {
    // The arguments are positional: id, title, date, access method, category, URL, two empty
    // values, link referrer, share context, data layer. Several neighbours are optionals, so a
    // value put one place off may still compile and be reported as something else.
    const Ctx context(articleId, title, std::nullopt, std::nullopt, category, std::nullopt, {}, {}, linkReferrer,
                      std::nullopt, dataLayer);
    emitter.emit(toRaw(Event::Article::View), context.eventContext());
}

void emitArticleRead(const AnalyticsEmitter& emitter, const std::string& articleId,
                     const std::optional<LinkReferrer>& linkReferrer, const std::optional<ContextDict>& dataLayer) {
    // A read is identified by the article id alone; unlike a view it carries no title or category.
    const Ctx context(articleId, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, {}, {},
                      linkReferrer, std::nullopt, dataLayer);
    emitter.emit(toRaw(Event::Article::Read), context.eventContext());
}

void emitArticleShare(const AnalyticsEmitter& emitter, const std::string& articleId,
                      const std::optional<ShareEventContext>& shareEventContext,
                      const std::optional<ContextDict>& dataLayer) {
    // The share context takes the tenth place, directly after the link referrer, which a share
    // leaves absent.
    const Ctx context(articleId, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, {}, {},
                      std::nullopt, shareEventContext, dataLayer);
    emitter.emit(toRaw(Event::Article::Share), context.eventContext());
}

void emitArticlePing(const AnalyticsEmitter& emitter, const std::string& articleId,
                     const std::optional<LinkReferrer>& linkReferrer) {
    // The argument list stops at the link referrer, so share context and data layer take the
    // constructor's defaults.
    const Ctx context(articleId, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, {}, {},
                      linkReferrer);
    emitter.emit(toRaw(Event::Article::Ping), context.eventContext());
}

void emitArticleStart(const AnalyticsEmitter& emitter, const std::string& articleId, const std::string& title,
                      foundation::Date date, ArticleEventContext::AccessMethod accessMethod,
                      const std::optional<std::string>& category) {
    const Ctx context(articleId, title, date, accessMethod, category, std::nullopt);
    emitter.emit(toRaw(Event::Article::Start), context.eventContext());
}

void emitArticleEnd(const AnalyticsEmitter& emitter, const std::string& articleId, const std::string& title,
                    foundation::Date date, ArticleEventContext::AccessMethod accessMethod,
                    const std::optional<std::string>& category) {
    // These are the same six arguments as for the start event, so for equal input the two events
    // differ only in name.
    const Ctx context(articleId, title, date, accessMethod, category, std::nullopt);
    emitter.emit(toRaw(Event::Article::End), context.eventContext());
}

void emitInlineArticleTapped(const AnalyticsEmitter& emitter, const std::string& articleId, const std::string& title,
                             const std::string& url) {
    // The tapped link goes in sixth place, after the absent category. Both places accept a string,
    // so swapping them would compile and report the URL as the category.
    const Ctx context(articleId, title, std::nullopt, std::nullopt, std::nullopt, url);
    emitter.emit(toRaw(Event::Article::InlineLinkTapped), context.eventContext());
}

void emitArticleEvent(const AnalyticsEmitter& emitter, Event::Article event, const ArticleEventContextProtocol& context,
                      const std::optional<std::string>& traceId) {
    // The trace id is applied to the finished dictionary, so the context itself needs no knowledge
    // of it.
    emitter.emit(toRaw(event), withTraceID(context.eventContext(), traceId));
}

}  // namespace analytics
