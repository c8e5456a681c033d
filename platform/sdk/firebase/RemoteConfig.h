#pragma once
// Remote configuration: key → text entries fetched from the remote-config service and activated over the
// defaults the app sets. Activated values shadow defaults key by key. Safe from any thread; completions run on
// the main queue.
//
//     auto config = firebase::RemoteConfig::make(endpoint, options);
//     config->setDefaults(bundle->url("RemoteConfigDefaults", "plist").value());
//     config->fetchAndActivate([](firebase::FetchAndActivateStatus status, const foundation::ErrorPtr& error) {...});
//     bool enabled = config->configValue("nowNextEnabled").boolValue();
//
// The fetch is the REST form of the service:
//   POST {endpoint}/v1/projects/{PROJECT_ID}/namespaces/firebase:fetch?key={API_KEY}
//   X-Goog-Firebase-Installations-Auth: {token}            (when the installations give one)
//   {"appInstanceId","appInstanceIdToken","appId","appVersion","appBuild","languageCode","platformVersion",
//    "timeZone","packageName","sdkVersion"}
// answered with {"entries":{key: text},"state":"UPDATE","templateVersion"}; "NO_TEMPLATE" and "EMPTY_CONFIG"
// activate nothing (the defaults show through), "NO_CHANGE" keeps what is active.
//
// Given a store, the activated entries outlive the process: each activation is written to it (one dictionary of
// texts under "activatedEntries", written atomically by the store), and `make` reads them back, so that
// `configValue` answers the last activated values from the start, before any fetch. A store that cannot be read or
// holds something else than texts there is passed over with a console line (the defaults answer until a fetch).
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/Result.h"
#include "firebase/FirebaseOptions.h"
#include "firebase/Installations.h"
#include "firebase/RemoteConfigValue.h"
#include "foundation/Error.h"
#include "foundation/KeyValueStore.h"
#include "foundation/PropertyList.h"
#include "foundation/URL.h"
#include "json/Value.h"
#include "net/Session.h"

namespace firebase {

enum class FetchAndActivateStatus {
    /// New values were fetched and activated.
    FetchedFromRemote,
    /// The last fetch is younger than the minimum fetch interval: nothing was sent, its values stay active.
    UsingPreFetchedData,
    /// The fetch failed; what was active (or the defaults) stays.
    Error,
};

/// The error is set exactly when the status is Error.
using FetchAndActivateCompletion =
    std::function<void(FetchAndActivateStatus status, const foundation::ErrorPtr& error)>;

/// What the fetch tells the service about the app.
struct ClientInfo {
    std::string appVersion;
    std::string appBuild;
    std::string languageCode;
    std::string platformVersion;
    std::string timeZone;
    std::string packageName;

    /// From the main bundle's Info.plist, the current locale, the operating system and the time zone.
    static ClientInfo current();
};

/// Defaults by key.
using RemoteConfigDefaults = std::map<std::string, foundation::PlistValue>;

struct RemoteConfigConfiguration {
    /// Null: the remote configuration's own session.
    std::shared_ptr<net::Session> session = nullptr;
    /// Where tokens and the installation id come from. Null: Installations::shared() at fetch time.
    std::shared_ptr<Installations> installations = nullptr;
    /// Absent: ClientInfo::current() at the first fetch.
    std::optional<ClientInfo> client = std::nullopt;
    /// Where the activated entries are kept across launches. Null: in memory only.
    std::shared_ptr<foundation::KeyValueStore> store = nullptr;
};

class RemoteConfig : public std::enable_shared_from_this<RemoteConfig> {
public:
    using Configuration = RemoteConfigConfiguration;

    /// Seconds; the default minimum fetch interval (12 hours).
    static constexpr double kDefaultMinimumFetchInterval = 43200;

    /// The store key of the activated entries (a dictionary of texts).
    static constexpr const char* kActivatedEntriesKey = "activatedEntries";

    /// `endpoint` is the service base ("firebaseEndpoint"); `options` give the project, key and app id. The
    /// entries last activated are read from the configuration's store, when it has one.
    static std::shared_ptr<RemoteConfig> make(foundation::URL endpoint, FirebaseOptions options,
                                              Configuration configuration = {});
    RemoteConfig(foundation::URL endpoint, FirebaseOptions options, Configuration configuration);

    /// Replaces the defaults with the entries of a property-list dictionary file (see the map form). On any
    /// error (missing or damaged file, a value of an unsupported kind) the earlier defaults stay.
    core::Result<core::Void, foundation::ErrorPtr> setDefaults(const std::filesystem::path& plistFile);
    /// Replaces the defaults. Texts stay as they are, booleans become "true"/"false", numbers their decimal text,
    /// data its bytes; dates, arrays and dictionaries are refused (the error names the key) and nothing changes.
    core::Result<core::Void, foundation::ErrorPtr> setDefaults(const RemoteConfigDefaults& defaults);

    double minimumFetchInterval() const;
    void setMinimumFetchInterval(double seconds);

    /// Fetches and activates unless the last successful fetch is younger than the minimum fetch interval. Asks
    /// the installations for a token first and fetches without one when they cannot give it. Calls made while a
    /// fetch is on its way share its outcome. The completion runs once, on the main queue.
    void fetchAndActivate(FetchAndActivateCompletion completion);

    /// The activated value, else the default, else no value (source Static).
    RemoteConfigValue configValue(const std::string& key) const;
    /// The keys with a value of that source (Remote: activated; Default: defaults), sorted.
    std::vector<std::string> allKeys(RemoteConfigSource source) const;

private:
    void send(const std::optional<std::string>& token, const std::optional<std::string>& installationId);
    void complete(core::Result<json::Value, foundation::ErrorPtr> answer);
    core::Result<std::optional<std::map<std::string, std::string>>, foundation::ErrorPtr> entriesOf(
        const json::Value& answer) const;
    foundation::URL fetchURL() const;
    void restoreActivated();
    void keepActivated(const std::map<std::string, std::string>& entries) const;

    foundation::URL endpoint_;
    FirebaseOptions options_;
    Configuration configuration_;
    std::shared_ptr<net::Session> session_;

    mutable std::mutex mutex_;
    std::map<std::string, std::string> defaults_;
    std::map<std::string, std::string> active_;
    double minimumFetchInterval_ = kDefaultMinimumFetchInterval;
    std::optional<double> lastFetch_;  // clock seconds of the last successful fetch
    bool inFlight_ = false;
    std::vector<FetchAndActivateCompletion> waiting_;
    std::string localInstanceId_;
};

}  // namespace firebase
