/*
 * Fetches remote configuration entries and answers lookups from them, falling back to defaults.
 * fetchAndActivate obtains an installation token, send posts the request, and complete checks the
 * answer, replaces the active entries and calls everyone who was waiting. Activated entries are
 * also written to the optional store, from which make restores them for the next launch. The mutex
 * guards the two tables, the fetch state and the waiting list, and it is released before
 * completions run.
 */
#include "firebase/RemoteConfig.h"

#include <system_error>

#include "dispatch/Clock.h"
#include "dispatch/Queue.h"
#include "firebase/RestInstallations.h"
#include "firebase/detail/Wire.h"
#include "foundation/Bundle.h"
#include "foundation/Console.h"
#include "foundation/Locale.h"
#include "foundation/PercentEncoding.h"
#include "foundation/ProcessInfo.h"
#include "foundation/TimeZone.h"
#include "json/Serialize.h"

namespace firebase {
namespace {

// Uses the URL loading domain instead of kErrorDomain, so an unusable answer looks to callers like
// a failed request.
foundation::ErrorPtr malformed(std::string detail) {
    return foundation::Error::make("NSURLErrorDomain", -1011,
                                   {{std::string(foundation::kLocalizedDescriptionKey),
                                     "The remote configuration answer is not usable: " + std::move(detail) + "."}});
}

// Defaults are kept in the same form as remote entries, which are text: true becomes "true" and
// the integer 30 becomes "30". Dates, arrays and dictionaries have no such form, and the failure
// carries the name of the kind for the caller's message.
core::Result<std::string, std::string> defaultText(const foundation::PlistValue& value) {
    using foundation::PlistKind;
    switch (value.kind()) {
        case PlistKind::Text:
            return *value.text();
        case PlistKind::Boolean:
            return std::string(*value.boolean() ? "true" : "false");
        case PlistKind::Integer:
            return std::to_string(*value.integer());
        case PlistKind::Real:
            return json::formatDouble(*value.real());
        case PlistKind::Data:
            return std::string(value.data()->begin(), value.data()->end());
        case PlistKind::Date:
        case PlistKind::Array:
        case PlistKind::Dictionary:
            break;
    }
    return core::fail(std::string(foundation::kindName(value.kind())));
}

}  // namespace

ClientInfo ClientInfo::current() {
    auto bundle = foundation::Bundle::main();
    ClientInfo info;
    info.appVersion = bundle->info("CFBundleShortVersionString").value_or("");
    info.appBuild = bundle->info("CFBundleVersion").value_or("");
    info.packageName = bundle->bundleIdentifier().value_or("");
    info.languageCode = foundation::Locale::current().languageCode();
    info.platformVersion = foundation::ProcessInfo::processInfo()->operatingSystemVersion();
    info.timeZone = foundation::TimeZone::current().identifier();
    return info;
}

// Objects should be created here: the fetch path uses shared_from_this, which needs a shared_ptr
// owner, and the kept entries are loaded before anyone else can see the object.
std::shared_ptr<RemoteConfig> RemoteConfig::make(foundation::URL endpoint, FirebaseOptions options,
                                                 Configuration configuration) {
    auto config = std::make_shared<RemoteConfig>(std::move(endpoint), std::move(options), std::move(configuration));
    config->restoreActivated();
    return config;
}

RemoteConfig::RemoteConfig(foundation::URL endpoint, FirebaseOptions options, Configuration configuration)
    : endpoint_(std::move(endpoint)),
      options_(std::move(options)),
      configuration_(std::move(configuration)),
      session_(configuration_.session ? configuration_.session : detail::ownSession(detail::Part::remoteConfig)),
      localInstanceId_(RestInstallations::makeFid()) {}

// Checks the file and adds its path to errors, then leaves the conversion to the dictionary
// overload.
core::Result<core::Void, foundation::ErrorPtr> RemoteConfig::setDefaults(const std::filesystem::path& plistFile) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(plistFile, ec)) {
        return core::fail(makeError(ErrorCode::DefaultsFileUnreadable, "The remote configuration defaults file " +
                                                                           plistFile.string() + " does not exist."));
    }
    auto plist = foundation::PropertyList::readFile(plistFile);
    if (!plist || !plist->dictionary()) {
        return core::fail(
            makeError(ErrorCode::DefaultsFileUnreadable,
                      "The remote configuration defaults file " + plistFile.string() + " cannot be read: " +
                          (plist ? std::string("the top level is not a dictionary") : plist.error().description())));
    }
    auto done = setDefaults(*plist->dictionary());
    if (!done) {
        return core::fail(makeError(ErrorCode::DefaultsFileUnreadable, "The remote configuration defaults file " +
                                                                           plistFile.string() + ": " +
                                                                           done.error()->localizedDescription()));
    }
    return done;
}

// Replaces the whole set of defaults instead of merging. The new table is built first and outside
// the lock, so one unusable value leaves the previous defaults untouched.
core::Result<core::Void, foundation::ErrorPtr> RemoteConfig::setDefaults(const RemoteConfigDefaults& defaults) {
    std::map<std::string, std::string> texts;
    for (const auto& [key, value] : defaults) {
        auto text = defaultText(value);
        if (!text) {
            return core::fail(
                makeError(ErrorCode::DefaultsFileUnreadable,
                          "the default \"" + key + "\" is " + text.error() + ", not text, boolean, number or data"));
        }
        texts.emplace(key, std::move(*text));
    }
    std::lock_guard lock(mutex_);
    defaults_ = std::move(texts);
    return core::Void{};
}

double RemoteConfig::minimumFetchInterval() const {
    std::lock_guard lock(mutex_);
    return minimumFetchInterval_;
}

void RemoteConfig::setMinimumFetchInterval(double seconds) {
    std::lock_guard lock(mutex_);
    minimumFetchInterval_ = seconds;
}

RemoteConfigValue RemoteConfig::configValue(const std::string& key) const {
    std::lock_guard lock(mutex_);
    // A remote entry hides a default of the same key even when its text is empty, since presence
    // decides and not content.
    if (auto it = active_.find(key); it != active_.end()) return {it->second, RemoteConfigSource::Remote};
    if (auto it = defaults_.find(key); it != defaults_.end()) return {it->second, RemoteConfigSource::Default};
    return {};
}

std::vector<std::string> RemoteConfig::allKeys(RemoteConfigSource source) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> keys;
    // A source other than these two has no table, which gives an empty list.
    const auto* table = source == RemoteConfigSource::Remote    ? &active_
                        : source == RemoteConfigSource::Default ? &defaults_
                                                                : nullptr;
    if (table) {
        for (const auto& entry : *table) keys.push_back(entry.first);
    }
    return keys;
}

// Calls made during a fetch join it instead of sending a second request, and they all receive its
// result.
void RemoteConfig::fetchAndActivate(FetchAndActivateCompletion completion) {
    std::unique_lock lock(mutex_);
    if (inFlight_) {
        waiting_.push_back(std::move(completion));
        return;
    }
    // With a minimum of 3600 seconds and a fetch 600 seconds ago, the call ends here with the data
    // at hand; at exactly 3600 it fetches again. Restoring kept entries does not set lastFetch_,
    // so a restored configuration does not hold back the first fetch.
    if (lastFetch_ && dispatch::now().timeIntervalSince1970() - *lastFetch_ < minimumFetchInterval_) {
        lock.unlock();
        dispatch::Queue::main().async([completion = std::move(completion)] {
            if (completion) completion(FetchAndActivateStatus::UsingPreFetchedData, nullptr);
        });
        return;
    }
    inFlight_ = true;
    waiting_.push_back(std::move(completion));
    // The lock is released before calling into the installations object, so that no outside code
    // runs while it is held.
    lock.unlock();

    auto installations = configuration_.installations ? configuration_.installations : Installations::shared();
    // The callback holds this object until the answer is in, and the installations object too, so
    // the identifier comes from the same instance as the token even if the shared one is replaced
    // meanwhile. A token error is dropped on purpose: the fetch goes on without a token.
    installations->authToken(false, [self = shared_from_this(), installations](const std::optional<std::string>& token,
                                                                               const foundation::ErrorPtr&) {
        self->send(token, token ? installations->installationID() : std::nullopt);
    });
}

foundation::URL RemoteConfig::fetchURL() const {
    const auto base = endpoint_.appendingPathComponent("v1/projects")
                          .appendingPathComponent(options_.projectId)
                          .appendingPathComponent("namespaces/firebase:fetch");
    const std::string text = base.absoluteString() + "?key=" +
                             foundation::percentEncode(options_.apiKey, foundation::PercentEncodeSet::QueryValue);
    // The key is URL-safe once escaped, so the text always parses.
    return foundation::URL::parse(text).value_or(base);
}

// Without a token the body carries an empty one and the header is left out; without an identifier
// the local one takes its place.
void RemoteConfig::send(const std::optional<std::string>& token, const std::optional<std::string>& installationId) {
    // Collected on the first request and reused afterwards, unless the configuration supplied it.
    if (!configuration_.client) configuration_.client = ClientInfo::current();
    const ClientInfo& client = *configuration_.client;
    json::Value body = json::Object{
        {"appInstanceId", installationId.value_or(localInstanceId_)},
        {"appInstanceIdToken", token.value_or("")},
        {"appId", options_.appId},
        {"appVersion", client.appVersion},
        {"appBuild", client.appBuild},
        {"languageCode", client.languageCode},
        {"platformVersion", client.platformVersion},
        {"timeZone", client.timeZone},
        {"packageName", client.packageName},
        {"sdkVersion", kSdkVersion},
    };
    std::vector<std::pair<std::string, std::string>> headers;
    if (token) headers.emplace_back("X-Goog-Firebase-Installations-Auth", *token);
    detail::postJson(session_, fetchURL(), body, headers, "The remote configuration could not be fetched",
                     [self = shared_from_this()](core::Result<json::Value, foundation::ErrorPtr> answer) {
                         // The move to the main queue is what makes complete, and with it the
                         // callers' completions, run there.
                         dispatch::Queue::main().async(
                             [self, answer = std::move(answer)]() mutable { self->complete(std::move(answer)); });
                     });
}

// Three outcomes must stay distinct: an error, an empty optional meaning the active entries stay,
// and a map that replaces them. An empty map is a real replacement and clears the remote entries.
core::Result<std::optional<std::map<std::string, std::string>>, foundation::ErrorPtr> RemoteConfig::entriesOf(
    const json::Value& answer) const {
    const json::Value* state = answer.find("state");
    const json::Value* entries = answer.find("entries");
    if (state && !state->isString()) return core::fail(malformed("\"state\" is not text"));
    const std::string stateText = state ? state->asString() : std::string();
    if (stateText == "NO_CHANGE") return std::optional<std::map<std::string, std::string>>();
    if (stateText == "NO_TEMPLATE" || stateText == "EMPTY_CONFIG") {
        return std::optional<std::map<std::string, std::string>>(std::map<std::string, std::string>{});
    }
    if (!stateText.empty() && stateText != "UPDATE")
        return core::fail(malformed("unknown state \"" + stateText + "\""));
    // An "UPDATE" without entries means an empty configuration, but an answer with neither member
    // is rejected. Entries without a state are accepted as an update.
    if (!entries) {
        if (stateText.empty()) return core::fail(malformed("neither \"state\" nor \"entries\""));
        return std::optional<std::map<std::string, std::string>>(std::map<std::string, std::string>{});
    }
    if (!entries->isObject()) return core::fail(malformed("\"entries\" is not an object"));
    std::map<std::string, std::string> out;
    for (const auto& member : entries->asObject()) {
        if (!member.value.isString()) {
            return core::fail(malformed("the entry \"" + member.key + "\" is " +
                                        std::string(json::Value::describe(member.value.kind())) + ", not text"));
        }
        out.emplace(member.key, member.value.asString());
    }
    return std::optional<std::map<std::string, std::string>>(std::move(out));
}

// All or nothing: entries are gathered in a local map, and a single one that is not text discards
// the whole set, so a partly readable store cannot give a mixed configuration.
void RemoteConfig::restoreActivated() {
    const auto& store = configuration_.store;
    if (!store) return;
    const auto kept = store->object(kActivatedEntriesKey);
    if (!kept) return;
    const auto passOver = [](const std::string& why) {
        foundation::console::print("The remote configuration's kept values are not used: " + why +
                                   "; the defaults answer until a fetch");
    };
    const auto* dictionary = kept->dictionary();
    if (!dictionary) {
        passOver("\"" + std::string(kActivatedEntriesKey) + "\" is " + std::string(foundation::kindName(kept->kind())) +
                 ", not a dictionary");
        return;
    }
    std::map<std::string, std::string> entries;
    for (const auto& [key, value] : *dictionary) {
        const auto* text = value.text();
        if (!text) {
            passOver("the entry \"" + key + "\" is " + std::string(foundation::kindName(value.kind())) + ", not text");
            return;
        }
        entries.emplace(key, *text);
    }
    std::lock_guard lock(mutex_);
    active_ = std::move(entries);
}

// A failed write is printed and not returned, because the entries are already active and the fetch
// itself succeeded.
void RemoteConfig::keepActivated(const std::map<std::string, std::string>& entries) const {
    const auto& store = configuration_.store;
    if (!store) return;
    foundation::PlistDictionary dictionary;
    for (const auto& [key, text] : entries) dictionary.emplace(key, foundation::PlistValue(text));
    if (auto kept = store->set(kActivatedEntriesKey, foundation::PlistValue(std::move(dictionary))); !kept) {
        foundation::console::print("The activated remote configuration is not kept for the next launch: " +
                                   kept.error().description());
    }
}

void RemoteConfig::complete(core::Result<json::Value, foundation::ErrorPtr> answer) {
    foundation::ErrorPtr error;
    std::optional<std::map<std::string, std::string>> activated;
    if (answer) {
        auto entries = entriesOf(*answer);
        if (entries) {
            std::lock_guard lock(mutex_);
            // Empty for "NO_CHANGE": the active entries stay and nothing is written to the store,
            // yet the fetch counts as successful.
            if (*entries) {
                active_ = std::move(**entries);
                // A copy, so that the store can be written after the lock is released.
                activated = active_;
            }
            // Set on success alone, so a failed fetch does not start the minimum interval and the
            // next call may retry at once.
            lastFetch_ = dispatch::now().timeIntervalSince1970();
        } else {
            error = entries.error();
        }
    } else {
        error = answer.error();
    }
    if (activated) keepActivated(*activated);
    std::vector<FetchAndActivateCompletion> waiting;
    {
        // The flag is cleared and the list emptied in one step, before any completion runs. A
        // completion may then call fetchAndActivate again: it is treated as a new call and does
        // not alter the list being walked.
        std::lock_guard lock(mutex_);
        inFlight_ = false;
        waiting.swap(waiting_);
    }
    const auto status = error ? FetchAndActivateStatus::Error : FetchAndActivateStatus::FetchedFromRemote;
    for (const auto& completion : waiting) {
        if (completion) completion(status, error);
    }
}

}  // namespace firebase
