#pragma once
// The Tealium back end of the analytics bus: sends screen views (article views as screen views), feature plays,
// media adds and removes, article shares, device unlinks, re-consent answers and advertising-id changes as data
// layers to a collector; everything else is recorded and dropped. Called one event at a time on the listener's
// queue.
//
//   auto reporter = std::make_shared<analytics::TealiumReporter>(TealiumDataSource::OrvioTvSandbox, true);
//   listener.register(reporter);   // the first of the three reporters
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "analytics/Core/Bus/Reporter.h"
#include "analytics/Core/MediaEvents/ProgressCache.h"
#include "analytics/Tealium/TealiumCollector.h"
#include "analytics/Tealium/TealiumContextMapper.h"

namespace analytics {

class TealiumReporter final : public Reporter {
public:
    /// A reporter posting through a `TealiumRESTCollector` on the current collect endpoint (or `collector`).
    TealiumReporter(TealiumDataSource dataSource, bool sendUserID = false,
                    std::optional<std::string> idfa = std::nullopt,
                    std::shared_ptr<TealiumCollector> collector = nullptr);

    void report(std::string_view event, const ContextDict& context) override;
    bool valid(std::string_view) const override { return true; }

    const TealiumContextMapper& mapper() const { return mapper_; }
    const ProgressCache& progressCache() const { return progressCache_; }

private:
    void handleScreenEvent(std::string_view event, const ContextDict& context);
    void handleUserEvent(std::string_view event, const ContextDict& context);
    void handleMediaEvent(std::string_view event, const ContextDict& context);
    void handleArticleEvent(std::string_view event, const ContextDict& context);
    void removeIDFA(const ContextDict& context);
    void reportTealiumEvent(const std::string& event, json::Object parameters);

    TealiumContextMapper mapper_;
    std::shared_ptr<TealiumCollector> collector_;
    ProgressCache progressCache_;
};

}  // namespace analytics
