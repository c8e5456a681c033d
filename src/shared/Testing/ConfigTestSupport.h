#pragma once
// Shared by the configuration tests: a remote configuration held in memory with the SDK's typed readings, and a
// configuration over in-memory stores, the bundle's environment settings and that remote configuration.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "firebase/FirebaseOptions.h"
#include "foundation/KeyValueStore.h"
#include "shared/Config/JEXConfig.h"
#include "testing/TestPaths.h"

namespace orvio::testing {

/// The bundle's test Firebase options, whose project the local services' Firebase stand-in knows.
inline firebase::FirebaseOptions testFirebaseOptions() {
    auto options = firebase::FirebaseOptions::read(std::filesystem::path(::orvio::testing::resourcesDir()) /
                                                   "firebase" / "FirebaseOptions-Test.plist");
    EXPECT_TRUE(options) << options.error()->localizedDescription();
    return options ? *options : firebase::FirebaseOptions{};
}

class FakeRemoteConfig final : public JEXRemoteConfigurable {
public:
    void set(const std::string& key, std::string value) {
        std::lock_guard lock(mutex_);
        values_[key] = std::move(value);
    }
    std::optional<std::string> string(std::string_view key) const override {
        std::lock_guard lock(mutex_);
        auto it = values_.find(std::string(key));
        if (it == values_.end()) return std::nullopt;
        return it->second;
    }
    std::optional<bool> boolValue(std::string_view key) const override {
        auto text = string(key);
        if (!text) return std::nullopt;
        std::string lower;
        for (char c : *text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return lower == "1" || lower == "true" || lower == "t" || lower == "yes" || lower == "y" || lower == "on";
    }
    std::optional<double> number(std::string_view key) const override {
        auto text = string(key);
        if (!text) return std::nullopt;
        char* end = nullptr;
        const double value = std::strtod(text->c_str(), &end);
        return end && *end == '\0' && !text->empty() ? value : 0.0;
    }

private:
    mutable std::mutex mutex_;
    std::map<std::string, std::string> values_;
};

inline std::shared_ptr<const JEXEnvironmentSettings> bundleEnvironments(
    const std::string& servicesOrigin = "https://127.0.0.1:43123",
    const std::map<std::string, std::string>& processEnvironment = {}) {
    auto loaded =
        JEXEnvironmentSettings::load(std::string(::orvio::testing::resourcesDir()) + "/config/environments.json",
                                     servicesOrigin, processEnvironment);
    EXPECT_TRUE(loaded.has_value()) << (loaded ? "" : loaded.error());
    return loaded ? std::make_shared<const JEXEnvironmentSettings>(std::move(*loaded)) : nullptr;
}

struct ConfigFixture {
    std::shared_ptr<foundation::KeyValueStore> standard = foundation::KeyValueStore::inMemory();
    std::shared_ptr<foundation::KeyValueStore> group = foundation::KeyValueStore::inMemory();
    std::shared_ptr<JEXLocalStorage> storage = JEXLocalStorage::make(standard, group);
    std::shared_ptr<FakeRemoteConfig> remote = std::make_shared<FakeRemoteConfig>();
    int remoteMade = 0;
    /// What the configuration answers for the user agent (none: the bundle could not form one).
    std::optional<std::string> userAgent = "OrvioTest/1.0";

    /// How `make` makes a configuration.
    struct Options {
        /// On the unit-test host, whose start-up steps the app coordinator skips (as app tests run).
        bool unitTestHost = false;
        /// With `remote` as its remote configuration; without, it has none.
        bool withRemote = true;
    };

    /// A configuration over the fixture's stores and the bundle's environments, with the options' defaults.
    std::shared_ptr<JEXConfig> make() { return make(Options{}); }
    std::shared_ptr<JEXConfig> make(Options options) {
        JEXConfig::Dependencies d;
        d.localStorage = storage;
        d.unitTestHost = options.unitTestHost;
        d.environments = bundleEnvironments();
        d.userAgent = [agent = userAgent] { return agent; };
        // Without remote configuration the factory makes none (the default one would read the bundle's options
        // file and make a real one).
        d.remoteConfigFactory =
            [this, withRemote = options.withRemote](const JEXConfig&) -> std::shared_ptr<JEXRemoteConfigurable> {
            if (!withRemote) return nullptr;
            ++remoteMade;
            return remote;
        };
        return JEXConfig::make(std::move(d));
    }
};

}  // namespace orvio::testing
