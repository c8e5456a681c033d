#pragma once
// The article context record, the article key vocabulary and the access method.
//
// The record's own dictionary differs from the interface's default: it writes the lists only when they are
// not empty, the access method as the typed `AccessMethod`, the data layer as JSON text under "DataLayer", and
// no consent entries. Through the interface its text `articleAccessMethod()` stays absent; the typed value is
// `accessMethod()`.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analytics/Core/ArticleEvents/ArticleEventContextProtocol.h"
#include "analytics/Core/RawTable.h"

namespace analytics {

class ArticleEventContext final : public ArticleEventContextProtocol {
public:
    enum class AccessMethod { App, Widget };

    /// The key texts under which article values travel; read by the screen family and the reporters too.
    struct InfoKey {
        static constexpr std::string_view ArticleId = "ArticleId";
        static constexpr std::string_view ArticleTitle = "ArticleTitle";
        static constexpr std::string_view ArticleDate = "ArticleDate";
        static constexpr std::string_view ArticleAccessMethod = "ArticleAccessMethod";
        static constexpr std::string_view ArticleCategory = "ArticleCategory";
        static constexpr std::string_view ArticleURL = "ArticleURL";
        static constexpr std::string_view Locations = "ArticleLocations";
        static constexpr std::string_view Subjects = "ArticleSubjects";
        static constexpr std::string_view LinkReferrer = "LinkReferrer";
        static constexpr std::string_view ShareContext = "ShareContext";
        static constexpr std::string_view DataLayer = "DataLayer";
        static constexpr std::string_view InfoSource = "InfoSource";
        static constexpr std::string_view DocumentContentType = "DocumentContentType";
        static constexpr std::string_view EventContentType = "EventContentType";
        static constexpr std::string_view Importance = "Importance";
        static constexpr std::string_view ArticleTeaserTitle = "ArticleTeaserTitle";
        static constexpr std::string_view ArticleShortTitle = "ArticleShortTitle";
    };

    static constexpr std::string_view ArticleIdKey = "ArticleId";
    static constexpr std::string_view ArticleTitleKey = "ArticleTitle";
    static constexpr std::string_view ArticleDateKey = "ArticleDate";
    static constexpr std::string_view ArticleAccessMethodKey = "ArticleAccessMethod";
    static constexpr std::string_view ArticleCategoryKey = "ArticleCategory";
    static constexpr std::string_view ArticleURLKey = "ArticleURL";
    static constexpr std::string_view LinkReferrerKey = "LinkReferrer";
    static constexpr std::string_view ShareContextKey = "ShareContext";
    static constexpr std::string_view DataLayerKey = "DataLayer";

    /// Argument order as callers know it: `subjects` before `locations`.
    ArticleEventContext(std::string articleId, std::optional<std::string> articleTitle,
                        std::optional<foundation::Date> articleDate, std::optional<AccessMethod> articleAccessMethod,
                        std::optional<std::string> articleCategory, std::optional<std::string> articleUrl,
                        std::vector<std::string> subjects = {}, std::vector<std::string> locations = {},
                        std::optional<LinkReferrer> linkReferrer = std::nullopt,
                        std::optional<ShareEventContext> shareEventContext = std::nullopt,
                        std::optional<ContextDict> dataLayer = std::nullopt);

    std::string articleId() const override { return articleId_; }
    std::optional<std::string> articleTitle() const override { return articleTitle_; }
    std::optional<foundation::Date> articleDate() const override { return articleDate_; }
    /// The typed access method of the record.
    std::optional<AccessMethod> accessMethod() const { return accessMethod_; }
    std::optional<std::string> articleCategory() const override { return articleCategory_; }
    std::optional<std::string> articleUrl() const override { return articleUrl_; }
    std::vector<std::string> locations() const override { return locations_; }
    std::vector<std::string> subjects() const override { return subjects_; }
    std::optional<LinkReferrer> linkReferrer() const override { return linkReferrer_; }
    std::optional<ShareEventContext> shareEventContext() const override { return shareEventContext_; }
    std::optional<ContextDict> dataLayer() const override { return dataLayer_; }

    Event::Family eventFamily() const override { return Event::Family::Article; }
    /// The record's dictionary (see the file comment).
    ContextDict eventContext() const override;

private:
    std::string articleId_;
    std::optional<std::string> articleTitle_;
    std::optional<foundation::Date> articleDate_;
    std::optional<AccessMethod> accessMethod_;
    std::optional<std::string> articleCategory_;
    std::optional<std::string> articleUrl_;
    std::vector<std::string> locations_;
    std::vector<std::string> subjects_;
    std::optional<LinkReferrer> linkReferrer_;
    std::optional<ShareEventContext> shareEventContext_;
    std::optional<ContextDict> dataLayer_;
};

}  // namespace analytics

template <>
struct core::RawValues<analytics::ArticleEventContext::AccessMethod> {
    using M = analytics::ArticleEventContext::AccessMethod;
    static constexpr RawTable<M, 2> table{{{M::App, "App", "app"}, {M::Widget, "Widget", "widget"}}};
};
