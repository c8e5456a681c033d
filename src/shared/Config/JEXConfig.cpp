/*
 * Answers the app's settings from four sources: the bundle, the settings store, the environment
 * entry picked by the stored id, and a remote configuration. The constructor settles the sources,
 * taking process defaults for the store, bundle and environments when the caller gave none, but
 * keeps an environment loading failure for the first read that needs an entry. Remote reads go
 * through jexRemoteConfigurable(), which makes the source once, then through typed helpers that
 * answer none when there is no source or value. The public getters turn that none into their own
 * fallback, and some give fixed values under the unit-test host first.
 */
#include "shared/Config/JEXConfig.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

#include "core/InstalledSlot.h"
#include "core/Misuse.h"
#include "foundation/Console.h"
#include "foundation/ProcessInfo.h"
#include "json/Decoder.h"
#include "json/Parse.h"
#include "shared/Config/JEXFirebaseRemoteConfig.h"
#include "shared/Config/UserAgent.h"

namespace orvio {
namespace {

std::mutex& factoryMutex() {
    static std::mutex m;
    return m;
}

// Empty until a factory is set; hold factoryMutex() for as long as the returned reference is used.
JEXConfig::RemoteConfigFactory& defaultFactory() {
    static JEXConfig::RemoteConfigFactory factory;
    return factory;
}

/// "--services <origin>" or "--services=<origin>" among the process arguments.
std::optional<std::string> servicesArgument(const std::vector<std::string>& arguments) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        // The bound check makes a trailing "--services" with no value count as absent; otherwise
        // the next argument is taken whatever it looks like. The first match wins.
        if (a == "--services" && i + 1 < arguments.size()) return arguments[i + 1];
        if (a.rfind("--services=", 0) == 0) return a.substr(11);
    }
    return std::nullopt;
}

/// A whole number within int range, nothing else around it.
std::optional<int> parseWholeSeconds(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars skips no spaces and takes no plus sign, so " 5" and "+5" fail, "12x" stops before
    // the end, and "99999999999" overflows int. A minus sign is accepted: "-30" gives -30.
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return value;
}

/// Truncation toward zero when the number fits; none for NaN, infinities and out-of-range numbers.
std::optional<std::int64_t> toInt64(double x) {
    if (!std::isfinite(x)) return std::nullopt;
    const double t = std::trunc(x);
    // The limits are -2^63 and 2^63, both exact as doubles. The upper one is excluded because the
    // largest int64, 2^63 - 1, has no double of its own; casting a value outside the range would
    // be undefined behaviour.
    if (t < -9223372036854775808.0 || t >= 9223372036854775808.0) return std::nullopt;
    return static_cast<std::int64_t>(t);
}

}  // namespace

std::shared_ptr<JEXConfig> JEXConfig::shared() {
    return core::InstalledSlot<JEXConfig>::get(
        "JEXConfig::shared(): none is installed: the app environment installs it "
        "(shared/Environment/AppEnvironment.h), at launch or in a test's fixture");
}

std::shared_ptr<JEXConfig> JEXConfig::installShared(std::shared_ptr<JEXConfig> configuration) {
    return core::InstalledSlot<JEXConfig>::exchange(std::move(configuration));
}

void JEXConfig::setDefaultRemoteConfigFactory(RemoteConfigFactory factory) {
    std::lock_guard lock(factoryMutex());
    defaultFactory() = std::move(factory);
}

std::shared_ptr<JEXConfig> JEXConfig::make(Dependencies dependencies) {
    // make_shared cannot reach the private constructor. Ownership by a shared_ptr from the start
    // also lets shared_from_this() work.
    return std::shared_ptr<JEXConfig>(new JEXConfig(std::move(dependencies)));
}

JEXConfig::JEXConfig(Dependencies d) {
    auto process = foundation::ProcessInfo::processInfo();
    localStorage_ = d.localStorage ? std::move(d.localStorage) : JEXLocalStorage::shared();
    bundle_ = d.bundle ? std::move(d.bundle) : foundation::Bundle::main();
    unitTestHost_ = d.unitTestHost.value_or(process->unitTestHost());
    if (d.environments) {
        environments_ = std::move(d.environments);
    } else if (auto file = bundle_->url("environments", "json", "config")) {
        const std::string origin =
            servicesArgument(process->arguments()).value_or(JEXEnvironmentSettings::kDefaultServicesOrigin);
        auto loaded = JEXEnvironmentSettings::load(*file, origin, process->environment());
        if (loaded) {
            environments_ = std::make_shared<const JEXEnvironmentSettings>(std::move(*loaded));
        } else {
            // The reason is only kept here, so a configuration with unusable settings can still
            // serve the values that need no environment; environment() stops the process with it.
            environmentsError_ = loaded.error();
        }
    } else {
        environmentsError_ = "the bundle has no config/environments.json";
    }
    if (d.remoteConfigFactory) {
        remoteConfigFactory_ = std::move(d.remoteConfigFactory);
    } else {
        // Held just for the copy; the factory itself runs later, in jexRemoteConfigurable(),
        // without this lock.
        std::lock_guard lock(factoryMutex());
        remoteConfigFactory_ = defaultFactory();
    }
    if (!remoteConfigFactory_) {
        remoteConfigFactory_ = [](const JEXConfig& config) -> std::shared_ptr<JEXRemoteConfigurable> {
            auto made = JEXFirebaseRemoteConfig::make(config);
            if (made) return *made;
            foundation::console::print("Remote configuration unavailable: " + made.error()->localizedDescription());
            // A null result is kept for the life of this configuration, and the remote getters
            // then use their fallbacks.
            return nullptr;
        };
    }
    remoteConfigStore_ = std::move(d.remoteConfigStore);
    userAgent_ = std::move(d.userAgent);
}

// MARK: Constants and bundle values

std::vector<std::string> JEXConfig::childChannelIds() const {
    return {std::string(toRaw(ChannelIDs::JexBexil)), std::string(toRaw(ChannelIDs::JexWumbly))};
}

std::string JEXConfig::universalSearchProgramDetailsActivity() const {
    return bundle_->bundleIdentifier().value_or("org.example.orvio.tv") + ".episodeDetail";
}

std::string JEXConfig::appVersion() const {
    return bundle_->info("CFBundleShortVersionString").value_or("");
}
std::string JEXConfig::appBuildNumber() const {
    return bundle_->info("CFBundleVersion").value_or("");
}
std::string JEXConfig::settingsAppVersion() const {
    return appVersion() + "_" + appBuildNumber();
}
std::string JEXConfig::oztamAppVersion() const {
    return "orvio_tvos_" + appVersion() + "-(" + appBuildNumber() + ")";
}

std::optional<std::string> JEXConfig::userAgent() const {
    // An injected function has the last word: when it answers none, the device's text is not
    // tried.
    if (userAgent_) return userAgent_();
    return deviceOrvioUserAgent();
}

// MARK: Environment

bool JEXConfig::isProduction() const {
    const auto id = localStorage_->environmentId();
    return !id || *id == "production";
}

const JEXEnvironment& JEXConfig::environment() const {
    if (!environments_) core::fatal("environment settings: " + environmentsError_.value_or("not loaded"));
    // The stored id is read on each call, so after it changes the next call can answer another
    // entry; a reference kept from before does not follow.
    return environments_->select(localStorage_->environmentId());
}

std::optional<std::string> JEXConfig::environmentValue(std::string_view key) const {
    return environment().value(key);
}

std::string JEXConfig::loginApiKey() const {
    return environmentValue("loginApiKey").value_or("");
}

std::string JEXConfig::apiKey(JEXEnvironmentType type) const {
    environment();  // stops with the reason when the settings are unusable
    const JEXEnvironment* entry = environments_->entry(toRaw(type));
    // A type with no entry of its own gets the entry for an absent id, production's, so the answer
    // can be another environment's key.
    if (!entry) entry = &environments_->select(std::nullopt);
    return entry->value("loginApiKey").value_or("");
}

std::string JEXConfig::gaAnalyticsID() const {
    return environmentValue("gaTrackingId").value_or("");
}

int JEXConfig::playerInactionPeriod() const {
    if (auto stored = localStorage_->playerInactionDuration()) {
        // Zero and negative seconds are answered as stored; text that fails to parse falls through
        // to 36000.
        if (auto seconds = parseWholeSeconds(*stored)) return *seconds;
    }
    return playerDefaultInactionDuration;
}

// MARK: Remote configuration

std::shared_ptr<JEXRemoteConfigurable> JEXConfig::jexRemoteConfigurable() const {
    if (unitTestHost_) return nullptr;
    // Made once; a concurrent first reader waits for it instead of reading the code defaults. The factory may
    // read this configuration's other values (the environment's options file), never the remote one.
    std::call_once(remoteOnce_, [this] {
        // A factory that read a remote value would re-enter this same call_once and wait on
        // itself. If it throws, the flag stays unset and the next reader tries again.
        if (remoteConfigFactory_) remote_ = remoteConfigFactory_(*this);
    });
    // Read without a lock: a return from call_once comes after the write to remote_ and sees it.
    return remote_;
}

std::optional<std::string> JEXConfig::remoteString(std::string_view key) const {
    auto remote = jexRemoteConfigurable();
    return remote ? remote->string(key) : std::nullopt;
}

std::optional<bool> JEXConfig::remoteBool(std::string_view key) const {
    auto remote = jexRemoteConfigurable();
    return remote ? remote->boolValue(key) : std::nullopt;
}

std::optional<double> JEXConfig::remoteNumber(std::string_view key) const {
    auto remote = jexRemoteConfigurable();
    return remote ? remote->number(key) : std::nullopt;
}

std::vector<std::string> JEXConfig::remoteTextList(std::string_view key) const {
    auto text = remoteString(key);
    if (!text) return {};
    // Decoding is all or nothing: text that is no list of strings gives an empty list.
    auto parsed = json::decode<std::vector<std::string>>(std::string_view(*text));
    return parsed ? std::move(*parsed) : std::vector<std::string>{};
}

std::map<std::string, std::string> JEXConfig::remoteTextMap(std::string_view key) const {
    if (unitTestHost_) return {};
    auto text = remoteString(key);
    if (!text) return {};
    auto parsed = json::parse(*text);
    if (!parsed || !parsed->isObject()) return {};
    std::map<std::string, std::string> out;
    for (const auto& member : parsed->asObject()) {
        // One value that is not a string drops the whole map: {"a":"1","b":2} gives an empty map,
        // not just "a".
        if (!member.value.isString()) return {};
        out[member.key] = member.value.asString();
    }
    return out;
}

std::string JEXConfig::childChannels() const {
    return remoteString("childChannels").value_or(defaultChildChannelsOrder);
}

bool JEXConfig::nowNextEnabled() const {
    return remoteBool("nowNextEnabled").value_or(false);
}

double JEXConfig::livestreamRailUpdateFrequency() const {
    const auto value = remoteNumber("livestreamRailUpdateFrequency");
    // Below 20 the value is replaced, not raised to 20: 19.9 gives 60, while 20 stays 20. isfinite
    // keeps out infinity, which would pass the comparison.
    return value && std::isfinite(*value) && *value >= 20 ? *value : 60;
}

std::string JEXConfig::watchliveCollectionID() const {
    if (unitTestHost_) return "959";
    // The fallback is a single space, so callers cannot detect it with empty().
    return remoteString("watchliveCollectionID").value_or(" ");
}

std::optional<std::vector<PlaylistConfig>> JEXConfig::playlistConfigs() const {
    auto text = remoteString("playlistConfigs");
    if (!text) return std::nullopt;
    auto parsed = json::decode<std::vector<PlaylistConfig>>(std::string_view(*text));
    // None means no usable value, while "[]" decodes to an empty list; callers can tell the two
    // apart.
    if (!parsed) return std::nullopt;
    return std::move(*parsed);
}

// Malformed text, a missing "collectionIds" and ids that are not strings all end the same way:
// nothing is blocked.
std::vector<std::string> JEXConfig::blockedCollections() const {
    auto text = remoteString("blockedCollections");
    if (!text) return {};
    auto parsed = json::parse(*text);
    if (!parsed || !parsed->isObject()) return {};
    const json::Value* ids = parsed->find("collectionIds");
    if (!ids) return {};
    auto list = json::decode<std::vector<std::string>>(*ids);
    return list ? std::move(*list) : std::vector<std::string>{};
}

bool JEXConfig::emitUnstructuredEventEnabled() const {
    return remoteBool("emitUnstructuredEventEnabled").value_or(false);
}

bool JEXConfig::audioDescriptionEnabled() const {
    if (unitTestHost_) return true;
    // The remote key differs from the method's name, so a search for the name does not find it.
    return remoteBool("audioDescriptionCatalogEnabledIOS").value_or(false);
}

bool JEXConfig::hls4StreamEnabled() const {
    if (unitTestHost_) return true;
    return remoteBool("hls4StreamEnabled").value_or(false);
}

std::map<std::string, std::string> JEXConfig::remotePlaylistQueryParamsVod() const {
    return remoteTextMap("playlistQueryParamVod");
}

std::map<std::string, std::string> JEXConfig::remotePlaylistQueryParamsLive() const {
    return remoteTextMap("playlistQueryParamLive");
}

bool JEXConfig::liveRewindEnabled() const {
    return remoteBool("liveRewindEnabled").value_or(false);
}

std::int64_t JEXConfig::playerDefaultOztamInactionDuration() const {
    const auto value = remoteNumber("playerDefaultOztamInactionDuration");
    const auto whole = value ? toInt64(*value) : std::nullopt;
    // Zero is tested after truncation, so 0.5 becomes 0 and gives 14400, as does a value too large
    // for int64. 19.9 gives 19 and -5 stays -5.
    return whole && *whole != 0 ? *whole : 14400;
}

bool JEXConfig::isIPSOSEnabled() const {
    return remoteBool("isIPSOSEnabled").value_or(false);
}

std::int64_t JEXConfig::singleSubProfileWhosWatchingViewThreshold() const {
    const auto value = remoteNumber("singleSubProfileWhosWatchingViewThreshold");
    const auto whole = value ? toInt64(*value) : std::nullopt;
    return whole && *whole != 0 ? *whole : 2;
}

double JEXConfig::singleSubProfileWhosWatchingFrequence() const {
    const auto value = remoteNumber("singleSubProfileWhosWatchingFrequence");
    // Not truncated, so 0.5 and 19.9 pass as they are; a missing value, zero, NaN and infinities
    // are replaced.
    return value && std::isfinite(*value) && *value != 0 ? *value : 7'776'000.0;
}

bool JEXConfig::childSegmentedHome() const {
    return remoteBool("childSegmentedHome").value_or(false);
}
std::vector<std::string> JEXConfig::childSegmentedHomeCategories() const {
    return remoteTextList("childSegmentedHomeCategories");
}
std::vector<std::string> JEXConfig::childSegmentedHomeRecsModuleIDs() const {
    return remoteTextList("childSegmentedHomeRecsModuleIDs");
}
bool JEXConfig::shouldApplyFavouriteAttrs() const {
    return remoteBool("shouldApplyFavouriteAttrs").value_or(false);
}
bool JEXConfig::watchListExperimentOne() const {
    return remoteBool("watchListExperimentOne").value_or(false);
}

}  // namespace orvio
