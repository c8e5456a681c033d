/*
 * Builds the launch event's dictionary and reads the running app's identity from the main bundle
 * and current time zone.
 */
#include "analytics/Core/AppLaunchEvents/AppLaunchEventContext.h"

#include "analytics/Core/Helpers/TimeHelpers.h"
#include "foundation/Bundle.h"

namespace analytics {

ContextDict AppLaunchEventContext::eventContext() const {
    // The custom parameters go in first so that the event's own keys, set afterwards, win over
    // equal names.
    ContextDict dict = customParameters_;
    dict.set(Event::eventFamilyNameKey, ContextValue::text(std::string(toRaw(eventFamily()))));
    dict.set(launchMethodKey, ContextValue::text(std::string(toRaw(launchMethod_))));
    dict.set(launchInfoKey, ContextValue::text(launchInfo_));
    // An absent data layer leaves a custom "dataLayerData" in place, while an empty one overwrites
    // it with "{}".
    if (dataLayerContext_) {
        if (auto text = jsonString(*dataLayerContext_)) {
            dict.set(toRaw(InfoKey::DataLayerContext), ContextValue::text(std::move(*text)));
        }
    }
    return dict;
}

std::string AppInfo::appID() {
    return foundation::Bundle::main()->bundleIdentifier().value_or("-");
}

std::string AppInfo::appVersion() {
    const auto bundle = foundation::Bundle::main();
    // Each part falls back separately: version "3.2" without a build number gives "3.2_-".
    return bundle->info("CFBundleShortVersionString").value_or("-") + "_" +
           bundle->info("CFBundleVersion").value_or("-");
}

std::string AppInfo::timeZone() {
    return formatted(foundation::TimeZone::current());
}

}  // namespace analytics
