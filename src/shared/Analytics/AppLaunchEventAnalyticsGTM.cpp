/*
 * Answers the analytics context of an app launch. appAnalyticsContext() wraps the record's URL in
 * a deep-link launch context and passes it with the record to contextInfo(), which fills a
 * dictionary from fixed texts, the record's configuration and the presence of a user id.
 */
#include "shared/Analytics/AppLaunchEventAnalyticsGTM.h"

#include "analytics/Core/ParameterKey.h"
#include "shared/Config/JEXConfig.h"
#include "shared/Config/Profiles.h"

namespace orvio {

std::optional<std::string> AppLaunchEventAnalyticsGTM::userid() const {
    return Profiles::userId();
}

analytics::ContextDict AppLaunchEventAnalyticsGTM::appAnalyticsContext() const {
    const analytics::AppLaunchEventContext context(analytics::AppLaunchMethod::Deeplink, url.absoluteString(),
                                                   std::nullopt, {});
    return contextInfo(context, *this);
}

analytics::ContextDict contextInfo(const analytics::AppLaunchEventContext&, const AppLaunchEventAnalyticsGTM& record) {
    using K = analytics::ParameterKey::DataLayer;
    auto key = [](K k) { return std::string(analytics::toRaw(k)); };
    // Without a configuration the environment is "non production" and the generator version below
    // is empty.
    const bool production = record.jexConfig && record.jexConfig->isProduction();
    analytics::ContextDict info;
    info.set(key(K::a_environment), analytics::ContextValue::text(production ? "production" : "non production"));
    info.set(key(K::a_platform), analytics::ContextValue::text("tvos"));
    info.set(key(K::a_generatorName), analytics::ContextValue::text("orvio"));
    info.set(key(K::a_generatorVersion),
             analytics::ContextValue::text(record.jexConfig ? record.jexConfig->settingsAppVersion() : ""));
    info.set(key(K::d_contentSource), analytics::ContextValue::text("orvio"));
    // Only the presence of an id counts: absent gives "guest", any other "authenticated", and the
    // id itself is not written.
    info.set(key(K::u_userid), analytics::ContextValue::text(record.userid() ? "authenticated" : "guest"));
    return info;
}

}  // namespace orvio
