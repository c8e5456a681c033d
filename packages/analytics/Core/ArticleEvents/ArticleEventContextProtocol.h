#pragma once
// What any type that knows an article tells analytics. Every property but the identifier has a default; the
// default dictionary lists the article keys (both lists always, even when empty), leaves out absent values and
// ends with the consent's entries (a guest unless the adopter says otherwise).
#include <optional>
#include <string>
#include <vector>

#include "analytics/Core/ArticleEvents/Location.h"
#include "analytics/Core/Content/ContentSource.h"
#include "analytics/Core/Content/ContentType.h"
#include "analytics/Core/Content/LinkReferrer.h"
#include "analytics/Core/Context/AnalyticEventContext.h"
#include "analytics/Core/SearchEvents/ShareEventContext.h"
#include "foundation/Date.h"

namespace analytics {

class ArticleEventContextProtocol : public AnalyticEventContextProtocol {
public:
    virtual std::string articleId() const = 0;
    virtual std::optional<std::string> articleTitle() const { return std::nullopt; }
    virtual std::optional<foundation::Date> articleDate() const { return std::nullopt; }
    virtual std::optional<std::string> articleAccessMethod() const { return std::nullopt; }
    virtual std::optional<std::string> articleCategory() const { return std::nullopt; }
    virtual std::optional<std::string> articleUrl() const { return std::nullopt; }
    virtual std::optional<std::string> articleUrlPath() const { return std::nullopt; }
    virtual std::vector<std::string> locations() const { return {}; }
    virtual std::vector<std::string> subjects() const { return {}; }
    virtual std::optional<LinkReferrer> linkReferrer() const { return std::nullopt; }
    virtual std::optional<ShareEventContext> shareEventContext() const { return std::nullopt; }
    virtual std::optional<ContextDict> dataLayer() const { return std::nullopt; }
    virtual UserConsent userConsent() const { return UserConsent::guest(); }
    virtual std::optional<std::string> uri() const { return std::nullopt; }
    virtual std::optional<std::string> language() const { return std::nullopt; }
    virtual std::optional<ContentSourceType> contentSource() const { return std::nullopt; }
    virtual std::optional<ContentType> documentContentType() const { return std::nullopt; }
    virtual std::optional<std::string> screenType() const { return std::nullopt; }
    virtual std::optional<ContentType> eventContentType() const { return std::nullopt; }
    virtual std::optional<std::string> importance() const { return std::nullopt; }
    virtual std::optional<std::string> source() const { return std::nullopt; }
    virtual std::optional<std::string> appEnvironment() const { return std::nullopt; }
    virtual std::optional<Location> preferredLocation() const { return std::nullopt; }
    virtual std::optional<Location> preferredWeatherLocation() const { return std::nullopt; }
    virtual std::optional<std::string> teaserTitle() const { return std::nullopt; }
    virtual std::optional<std::string> shortTitle() const { return std::nullopt; }

    Event::Family eventFamily() const override { return Event::Family::Article; }
    /// The interface's dictionary (see the file comment). `articleUrlPath` and `dataLayer` are not written; a
    /// custom content source gives no "MediaSource".
    ContextDict eventContext() const override;
};

}  // namespace analytics
