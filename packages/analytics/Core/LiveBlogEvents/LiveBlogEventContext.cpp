/*
 * Builds a temporary live-blog record for each event and hands its dictionary to the emitter, with
 * the minute's key present only for pings.
 */
#include "analytics/Core/LiveBlogEvents/LiveBlogEventContext.h"

namespace analytics {

ContextDict LiveBlogEventContext::eventContext() const {
    ContextDict dict;
    dict.set(Event::eventFamilyNameKey, ContextValue::text(std::string(toRaw(eventFamily()))));
    dict.set(LiveBlogIdKey, ContextValue::text(liveBlogId_));
    // Presence is tested, not content, so an empty minute text is still written.
    if (minute_) dict.set(LiveBlogMinuteKey, ContextValue::text(*minute_));
    return dict;
}

void emitLiveBlogView(const AnalyticsEmitter& emitter, const std::string& liveBlogId) {
    emitter.emit(toRaw(Event::LiveBlog::View), LiveBlogEventContext(liveBlogId, std::nullopt).eventContext());
}

void emitLiveBlogPing(const AnalyticsEmitter& emitter, const std::string& liveBlogId, const std::string& minute) {
    emitter.emit(toRaw(Event::LiveBlog::Ping), LiveBlogEventContext(liveBlogId, minute).eventContext());
}

}  // namespace analytics
