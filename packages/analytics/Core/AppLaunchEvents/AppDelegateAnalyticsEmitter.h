#pragma once
// Posting "App.Launched" through any emitter.
//
// The TV app calls `emitLaunchEventForTVOS` after it has performed a deep link, with the link's URL and the
// data layer of its launch context. The general form reads the launch options the platform hands to the
// application delegate: a text URL (whose "utm_src" and "utm_campaign" query items become top-level campaign
// parameters, the first of each name winning), else the source application, else the URL argument.
#include <any>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "analytics/Core/AppLaunchEvents/AppLaunchEventContext.h"
#include "analytics/Core/Bus/AnalyticsEmitter.h"
#include "foundation/URL.h"

namespace analytics {

/// The launch options of the application delegate; text values are `std::string`.
using LaunchOptions = std::map<std::string, std::any, std::less<>>;

struct LaunchOptionsKey {
    static constexpr std::string_view url = "UIApplicationLaunchOptionsURLKey";
    static constexpr std::string_view sourceApplication = "UIApplicationLaunchOptionsSourceApplicationKey";
};

void emitLaunchEvent(const AnalyticsEmitter& emitter, const std::optional<LaunchOptions>& launchOptions,
                     const std::optional<foundation::URL>& url);

/// With a URL: deep link with the URL's text; without: app icon, "user". The map becomes the data layer.
void emitLaunchEventForTVOS(const AnalyticsEmitter& emitter, const std::optional<ContextDict>& dataLayer,
                            const std::optional<foundation::URL>& url);

/// "App.Launched" with the context's `contextInfo()`.
void emitLaunchEvent(const AnalyticsEmitter& emitter, const AppLaunchEventContext& context);

}  // namespace analytics
