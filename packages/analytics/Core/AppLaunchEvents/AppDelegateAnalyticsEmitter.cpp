/*
 * Turns the way the app was opened into one launch event. The general form tries its sources in a
 * fixed order and falls back to an app-icon launch by "user"; the TV form looks only at its URL
 * and passes the data layer on. Both build an AppLaunchEventContext and hand it to the last
 * overload, which does the posting.
 */
#include "analytics/Core/AppLaunchEvents/AppDelegateAnalyticsEmitter.h"

#include "foundation/URLComponents.h"

namespace analytics {

namespace {

// The result points into the caller's map, so it is valid only while those options live unchanged.
// Null covers three cases alike: no options, no such key, or a value that is not a std::string,
// since the pointer form of any_cast returns null on a type mismatch instead of throwing.
const std::string* textOption(const std::optional<LaunchOptions>& options, std::string_view key) {
    if (!options) return nullptr;
    const auto it = options->find(key);
    if (it == options->end()) return nullptr;
    return std::any_cast<std::string>(&it->second);
}

void addCampaignParameter(ContextDict& parameters, const std::vector<foundation::URLQueryItem>& items,
                          AppLaunchKeys key) {
    const std::string_view name = toRaw(key);
    for (const auto& item : items) {
        if (item.name != name) continue;
        // A first item without a value still ends the search: "utm_src&utm_src=B" adds no
        // parameter.
        if (item.value) parameters.set(name, ContextValue::text(*item.value));
        return;  // the first item of that name decides
    }
}

}  // namespace

void emitLaunchEvent(const AnalyticsEmitter& emitter, const std::optional<LaunchOptions>& launchOptions,
                     const std::optional<foundation::URL>& url) {
    AppLaunchMethod method = AppLaunchMethod::AppIcon;
    std::string info = "user";
    ContextDict custom;
    if (const std::string* text = textOption(launchOptions, LaunchOptionsKey::url)) {
        method = AppLaunchMethod::Deeplink;
        info = *text;
        // Text that does not parse as a URL still counts as a deep link with that text as info;
        // only the campaign parameters are lost.
        if (const auto components = foundation::URLComponents::parse(*text)) {
            if (const auto items = components->queryItems()) {
                addCampaignParameter(custom, *items, AppLaunchKeys::UtmSrc);
                addCampaignParameter(custom, *items, AppLaunchKeys::UtmCampaign);
            }
        }
    } else if (const std::string* source = textOption(launchOptions, LaunchOptionsKey::sourceApplication)) {
        method = AppLaunchMethod::Deeplink;
        info = *source;
    } else if (url) {
        method = AppLaunchMethod::Deeplink;
        info = url->absoluteString();
    }
    emitLaunchEvent(emitter, AppLaunchEventContext(method, std::move(info), std::nullopt, std::move(custom)));
}

void emitLaunchEventForTVOS(const AnalyticsEmitter& emitter, const std::optional<ContextDict>& dataLayer,
                            const std::optional<foundation::URL>& url) {
    const AppLaunchMethod method = url ? AppLaunchMethod::Deeplink : AppLaunchMethod::AppIcon;
    std::string info = url ? url->absoluteString() : std::string("user");
    emitLaunchEvent(emitter, AppLaunchEventContext(method, std::move(info), dataLayer));
}

void emitLaunchEvent(const AnalyticsEmitter& emitter, const AppLaunchEventContext& context) {
    emitter.emit(toRaw(Event::App::Launched), context.contextInfo());
}

}  // namespace analytics
