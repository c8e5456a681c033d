#pragma once
// The app-launch family: "App.Launched" says how the app was opened and with what, with an optional data layer
// (sent as one JSON text) and campaign parameters. `AppInfo` holds the running app's facts that reporters
// stamp on what they send.
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "analytics/Core/Context/AnalyticEventContext.h"
#include "analytics/Core/RawTable.h"

namespace analytics {

enum class AppLaunchMethod { AppIcon, PushNotification, Widget, HandOff, Deeplink, LocalNotification };

/// The campaign query parameters taken from a launch URL.
enum class AppLaunchKeys { UtmSrc, UtmCampaign };

}  // namespace analytics

template <>
struct core::RawValues<analytics::AppLaunchMethod> {
    using M = analytics::AppLaunchMethod;
    static constexpr RawTable<M, 6> table{{
        {M::AppIcon, "appIcon", "appIcon"},
        {M::PushNotification, "pushNotification", "pushNotification"},
        {M::Widget, "widget", "widget"},
        {M::HandOff, "handoff", "handOff"},
        {M::Deeplink, "deepLink", "deeplink"},
        {M::LocalNotification, "localNotification", "localNotification"},
    }};
};

template <>
struct core::RawValues<analytics::AppLaunchKeys> {
    using K = analytics::AppLaunchKeys;
    static constexpr RawTable<K, 2> table{
        {{K::UtmSrc, "utm_src", "utmSrc"}, {K::UtmCampaign, "utm_campaign", "utmCampaign"}}};
};

namespace analytics {

class AppLaunchEventContext final : public AnalyticEventContextProtocol {
public:
    static constexpr std::string_view launchMethodKey = "LaunchMethod";
    static constexpr std::string_view launchInfoKey = "LaunchInfo";
    enum class InfoKey { DataLayerContext };

    AppLaunchEventContext(AppLaunchMethod launchMethod, std::string launchInfo,
                          std::optional<ContextDict> dataLayerContext, ContextDict customParameters = {})
        : dataLayerContext_(std::move(dataLayerContext)),
          launchMethod_(launchMethod),
          launchInfo_(std::move(launchInfo)),
          customParameters_(std::move(customParameters)) {}

    const std::optional<ContextDict>& dataLayerContext() const { return dataLayerContext_; }
    AppLaunchMethod launchMethod() const { return launchMethod_; }
    const std::string& launchInfo() const { return launchInfo_; }
    const ContextDict& customParameters() const { return customParameters_; }

    Event::Family eventFamily() const override { return Event::Family::App; }
    /// The custom parameters, then "EventFamilyNameKey" = "App", "LaunchMethod" (raw text), "LaunchInfo" and,
    /// when the data layer serialises, "dataLayerData" = its JSON text (each replacing a same-named parameter).
    ContextDict eventContext() const override;

private:
    std::optional<ContextDict> dataLayerContext_;
    AppLaunchMethod launchMethod_;
    std::string launchInfo_;
    ContextDict customParameters_;
};

}  // namespace analytics

template <>
struct core::RawValues<analytics::AppLaunchEventContext::InfoKey> {
    static constexpr RawTable<analytics::AppLaunchEventContext::InfoKey, 1> table{
        {{analytics::AppLaunchEventContext::InfoKey::DataLayerContext, "dataLayerData", "DataLayerContext"}}};
};

namespace analytics {

/// Facts about the running app, read afresh at every access.
struct AppInfo {
    /// The main bundle's identifier, or "-".
    static std::string appID();
    /// "<CFBundleShortVersionString>_<CFBundleVersion>", each part "-" when missing or not text.
    static std::string appVersion();
    /// The current zone's offset from GMT ("+10:00", "-3:30").
    static std::string timeZone();
    static std::string platform() { return "tvos"; }
};

}  // namespace analytics
