#pragma once
// The search family: one "Search.Queried" per page of results. The dictionary reuses the media key texts for
// the query fields and ends with the consent's entries.
#include <optional>
#include <string>
#include <string_view>

#include "analytics/Core/Bus/AnalyticsEmitter.h"
#include "analytics/Core/Context/AnalyticEventContext.h"

namespace analytics {

class SearchEventContext final : public AnalyticEventContextProtocol {
public:
    static constexpr std::string_view screenNameKey = "ScreenNameKey";
    static constexpr std::string_view contentSourceKey = "screenContentSource";
    static constexpr std::string_view eventLabelKey = "SearchLabelKey";
    static constexpr std::string_view eventPropertyKey = "SearchPropertyKey";

    /// Argument order as callers know it: `canonicalUrl` before `uri`.
    SearchEventContext(std::string title, std::string canonicalUrl, std::string uri, ContentSourceType contentSource,
                       std::string contentType, std::string screenType, std::string query, std::string page,
                       std::string indexName, std::string platform, std::string generatorName,
                       std::string generatorVersion, std::string environment, UserConsent userConsent);
    /// The same; the time zone is accepted and not kept.
    SearchEventContext(std::string title, std::string canonicalUrl, std::string uri, ContentSourceType contentSource,
                       std::string contentType, std::string screenType, std::string query, std::string page,
                       std::string indexName, const std::optional<std::string>& timezone, std::string platform,
                       std::string generatorName, std::string generatorVersion, std::string environment,
                       UserConsent userConsent);

    const std::string& title() const { return title_; }
    const std::string& uri() const { return uri_; }
    const std::string& canonicalUrl() const { return canonicalUrl_; }
    const ContentSourceType& contentSource() const { return contentSource_; }
    const std::string& contentType() const { return contentType_; }
    const std::string& screenType() const { return screenType_; }
    const std::string& query() const { return query_; }
    const std::string& page() const { return page_; }
    const std::string& indexName() const { return indexName_; }
    /// Always absent.
    std::optional<std::string> timezone() const { return std::nullopt; }
    const std::string& platform() const { return platform_; }
    const std::string& generatorName() const { return generatorName_; }
    const std::string& generatorVersion() const { return generatorVersion_; }
    const std::string& environment() const { return environment_; }
    const UserConsent& userConsent() const { return userConsent_; }

    Event::Family eventFamily() const override { return Event::Family::Search; }
    /// Fourteen entries, always present (empty texts included), then the consent's entries.
    ContextDict eventContext() const override;

private:
    std::string title_;
    std::string uri_;
    std::string canonicalUrl_;
    ContentSourceType contentSource_;
    std::string contentType_;
    std::string screenType_;
    std::string query_;
    std::string page_;
    std::string indexName_;
    std::string platform_;
    std::string generatorName_;
    std::string generatorVersion_;
    std::string environment_;
    UserConsent userConsent_;
};

// Search events: free functions over an emitter.
/// "Search.Queried" with the dictionary unchanged.
void emitSearchEvent(const AnalyticsEmitter& emitter, const ContextDict& eventItems);

}  // namespace analytics
