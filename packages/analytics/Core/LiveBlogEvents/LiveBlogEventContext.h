#pragma once
// The live-blog family: "LiveBlog.View" and "LiveBlog.Ping". The event listener does not observe these names,
// so they reach only components that observe them themselves.
#include <optional>
#include <string>
#include <string_view>

#include "analytics/Core/Bus/AnalyticsEmitter.h"
#include "analytics/Core/Context/AnalyticEventContext.h"

namespace analytics {

class LiveBlogEventContext final : public AnalyticEventContextProtocol {
public:
    static constexpr std::string_view LiveBlogIdKey = "LiveBlogId";
    static constexpr std::string_view LiveBlogMinuteKey = "LiveBlogMinute";

    LiveBlogEventContext(std::string liveBlogId, std::optional<std::string> minute)
        : liveBlogId_(std::move(liveBlogId)), minute_(std::move(minute)) {}

    const std::string& liveBlogId() const { return liveBlogId_; }
    const std::optional<std::string>& minute() const { return minute_; }

    Event::Family eventFamily() const override { return Event::Family::LiveBlog; }
    /// "EventFamilyNameKey" = "LiveBlog", "LiveBlogId", and "LiveBlogMinute" when a minute is given.
    ContextDict eventContext() const override;

private:
    std::string liveBlogId_;
    std::optional<std::string> minute_;
};

// Live-blog events: free functions over an emitter.
void emitLiveBlogView(const AnalyticsEmitter& emitter, const std::string& liveBlogId);
void emitLiveBlogPing(const AnalyticsEmitter& emitter, const std::string& liveBlogId, const std::string& minute);

}  // namespace analytics
