#pragma once
// The app-launch analytics record start-up builds once a deep link has opened the app: the link and the data layer
// the launch event carries (environment, platform, generator, content source and whether an account is linked).
#include <memory>
#include <optional>
#include <string>

#include "analytics/Core/AppLaunchEvents/AppLaunchEventContext.h"
#include "foundation/URL.h"

namespace orvio {

class JEXConfig;

class AppLaunchEventAnalyticsGTM {
public:
    AppLaunchEventAnalyticsGTM(foundation::URL url, std::shared_ptr<const JEXConfig> jexConfig)
        : url(std::move(url)), jexConfig(std::move(jexConfig)) {}

    foundation::URL url;
    std::shared_ptr<const JEXConfig> jexConfig;

    /// The linked account's identifier; none while the device is not linked.
    std::optional<std::string> userid() const;
    /// The six data-layer entries: "a_environment", "a_platform" ("tvos"), "a_generatorName" ("orvio"),
    /// "a_generatorVersion", "d_contentSource" ("orvio") and "u_userid" ("authenticated" or "guest").
    analytics::ContextDict appAnalyticsContext() const;
};

/// The data layer of a launch record (what `appAnalyticsContext` answers); reads only the record.
analytics::ContextDict contextInfo(const analytics::AppLaunchEventContext& context,
                                   const AppLaunchEventAnalyticsGTM& record);

}  // namespace orvio
