/*
 * Supplies the base URL, headers and user for user-data requests, reading the configuration and
 * the current account at each call.
 */
#include "shared/Networking/OrvioKolvoContext.h"

#include "core/Misuse.h"
#include "shared/Config/GigyaUserContextProvider.h"
#include "shared/Networking/UserAgentHeader.h"

namespace orvio {

OrvioKolvoContext::OrvioKolvoContext(std::optional<std::string> uid, std::shared_ptr<const JEXConfig> config)
    : uid_(std::move(uid)), config_(config ? std::move(config) : JEXConfig::shared()) {}

foundation::URL OrvioKolvoContext::baseURL() const {
    const std::string base = config_->environmentValue("kolvoBaseUrl").value_or("");
    // Unlike the catalogue host, this setting must be a whole URL including its scheme, as nothing
    // is put in front of it.
    if (auto url = foundation::URL::parse(base); url && url->host()) return *url;
    core::fatal("environment settings: environments." + config_->environment().name +
                ".kolvoBaseUrl is missing or not a URL");
}

restkit::HeaderMap OrvioKolvoContext::HTTPHeaderFields() const {
    return userAgentHeader(*config_);
}

std::optional<std::string> OrvioKolvoContext::uid() const {
    if (uid_) return uid_;
    // The account is looked up at call time, so a context built without a uid follows a later
    // change of account.
    return GigyaUserContextProvider::current()->uid();
}

}  // namespace orvio
