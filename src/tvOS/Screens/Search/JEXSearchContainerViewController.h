#pragma once
// The container that puts the search controller on screen. Each time it appears it reports the search screen's
// view ("Screen.Viewed", title "Search", screen type "Search", content type "screen") and then runs the
// re-consent check. Main thread only.
#include <memory>
#include <optional>
#include <string>

#include "analytics/Core/Bus/AnalyticsEmitter.h"
#include "shared/Analytics/AnalyticsGTM.h"
#include "shared/Config/JEXConfig.h"
#include "ui/toolkit/SearchController.h"

namespace orvio {

class JEXSearchContainerViewController : public ui::SearchContainerViewController, public AnalyticsGTM {
public:
    explicit JEXSearchContainerViewController(std::shared_ptr<ui::SearchController> searchController,
                                              std::optional<analytics::AnalyticsEmitter> emitter = std::nullopt);
    std::string typeName() const override { return "JEXSearchContainerViewController"; }
    void viewDidAppear(bool animated) override;

    // MARK: AnalyticsGTM
    std::optional<std::string> gTitle() const override { return std::string("Search"); }
    std::optional<std::string> canonicalUrl() const override;
    std::optional<std::string> uri() const override;
    std::optional<std::string> screenType() const override { return std::string("Search"); }
    std::optional<std::string> contentType() const override { return std::string("screen"); }
    std::shared_ptr<const JEXConfig> jexConfig() const override { return jexConfig_; }

private:
    static constexpr const char* kPath = "search";

    std::shared_ptr<JEXConfig> jexConfig_;
    analytics::AnalyticsEmitter emitter_;
};

}  // namespace orvio
