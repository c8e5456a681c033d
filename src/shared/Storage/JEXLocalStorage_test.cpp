// The settings store: every key in its store under its name, defaults when absent or of another kind, writes that
// land at once, and settings that survive a new process.
#include "shared/Storage/JEXLocalStorage.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "testing/TempDir.h"

namespace orvio {
namespace {

using foundation::PlistValue;

struct Stores {
    std::shared_ptr<foundation::KeyValueStore> standard = foundation::KeyValueStore::inMemory();
    std::shared_ptr<foundation::KeyValueStore> group = foundation::KeyValueStore::inMemory();
    std::shared_ptr<JEXLocalStorage> storage = JEXLocalStorage::make(standard, group);
};

TEST(JEXLocalStorageKeys, EveryKeyIsListedOnceWithItsStore) {
    std::set<std::pair<LocalStore, std::string_view>> seen;
    for (const auto& entry : kLocalStorageKeys) {
        EXPECT_TRUE(seen.insert({entry.store, entry.name}).second) << entry.name;
        EXPECT_EQ(&info(entry.key), &entry);
    }
    EXPECT_EQ(info(LocalStorageKey::EnvironmentId).store, LocalStore::ApplicationGroup);
    EXPECT_EQ(info(LocalStorageKey::ApiBaseUrl).name, "orvio-api-base-url");
    EXPECT_EQ(info(LocalStorageKey::PlayerInactionDuration).name, "orvio-player-inaction-duration");
    EXPECT_EQ(info(LocalStorageKey::AutoplayTrailer).name, "kAutoplayTrailereKey");
}

TEST(JEXLocalStorageBooleans, DefaultsOtherKindsAndWrites) {
    struct Case {
        const char* key;
        bool fallback;
        std::function<bool(const JEXLocalStorage&)> get;
        std::function<void(JEXLocalStorage&, bool)> set;
    };
    const Case cases[] = {
        {"captions", false, &JEXLocalStorage::closedCaptions, &JEXLocalStorage::setClosedCaptions},
        {"kAudioDescriptionKey", false, &JEXLocalStorage::audioDescriptionTrack,
         &JEXLocalStorage::setAudioDescriptionTrack},
        {"kAutoplayTrailereKey", true, &JEXLocalStorage::isAutoPlayTrailerEnabled,
         &JEXLocalStorage::setIsAutoPlayTrailerEnabled},
        {"kAutoplayTrailerWithSoundKey", true, &JEXLocalStorage::isAutoPlayTrailerWithSoundEnabled,
         &JEXLocalStorage::setIsAutoPlayTrailerWithSoundEnabled},
        {"kAutoplayKey", true, &JEXLocalStorage::isAutoPlayEnabled, &JEXLocalStorage::setIsAutoPlayEnabled},
        {"kPlayVideoHighQualityKey", true, &JEXLocalStorage::playVideoHighQuality,
         &JEXLocalStorage::setPlayVideoHighQuality},
    };
    for (const auto& c : cases) {
        Stores s;
        EXPECT_EQ(c.get(*s.storage), c.fallback) << c.key;
        // Another kind under the key reads as never written: text "true" and 1 are not Booleans.
        s.standard->set(c.key, PlistValue(c.fallback ? "false" : "true"));
        EXPECT_EQ(c.get(*s.storage), c.fallback) << c.key;
        s.standard->set(c.key, PlistValue(c.fallback ? 0 : 1));
        EXPECT_EQ(c.get(*s.storage), c.fallback) << c.key;

        c.set(*s.storage, !c.fallback);
        EXPECT_EQ(s.standard->boolean(c.key), !c.fallback) << c.key;
        EXPECT_EQ(c.get(*s.storage), !c.fallback) << c.key;
        EXPECT_TRUE(s.group->dictionaryRepresentation().empty()) << c.key;
    }
}

TEST(JEXLocalStorageValues, NumbersAndOptionalsReadSafely) {
    Stores s;
    auto& st = *s.storage;
    EXPECT_EQ(st.lastKnownIsVideoAutoplayEnabledSystemSettings(), std::nullopt);
    s.standard->set("kIsVideoAutoplayEnabledSystemSettings", PlistValue("yes"));
    EXPECT_EQ(st.lastKnownIsVideoAutoplayEnabledSystemSettings(), std::nullopt);
    st.setLastKnownIsVideoAutoplayEnabledSystemSettings(false);
    EXPECT_EQ(st.lastKnownIsVideoAutoplayEnabledSystemSettings(), false);
    st.setLastKnownIsVideoAutoplayEnabledSystemSettings(std::nullopt);
    EXPECT_FALSE(s.standard->object("kIsVideoAutoplayEnabledSystemSettings").has_value());

    EXPECT_EQ(st.serverTimeOffset(), 0.0);
    s.standard->set("serverTimeOffset", PlistValue("12.5"));
    EXPECT_EQ(st.serverTimeOffset(), 0.0);
    s.standard->set("serverTimeOffset", PlistValue(7));
    EXPECT_EQ(st.serverTimeOffset(), 7.0);
    st.setServerTimeOffset(-3.25);
    EXPECT_EQ(st.serverTimeOffset(), -3.25);
    st.setServerTimeOffset(std::numeric_limits<double>::quiet_NaN());  // refused: it would poison signed requests
    EXPECT_EQ(st.serverTimeOffset(), -3.25);

    s.standard->set("lastWhosWatchingCount", PlistValue(2.5));
    EXPECT_EQ(st.lastWhosWatchingViewCount(), 0);
    st.setLastWhosWatchingViewCount(3);
    st.setLastWhosWatchingDismissTime(dispatch::Date(1'700'000'000));
    EXPECT_EQ(st.lastWhosWatchingDismissTime(), dispatch::Date(1'700'000'000));
    st.resetSingleSubprofileCheckPoint();
    EXPECT_EQ(s.standard->integer("lastWhosWatchingCount"), 0);
    EXPECT_FALSE(s.standard->object("lastWhosWatchingDismissTime").has_value());

    st.setLastReconsentCheckTime(dispatch::Date(5));
    EXPECT_EQ(s.standard->date("lastReconsentCheckTime"), dispatch::Date(5));
    st.setLastReconsentCheckTime(std::nullopt);
    EXPECT_EQ(st.lastReconsentCheckTime(), std::nullopt);

    s.standard->set("dismissedProductAlertIds", PlistValue(foundation::PlistArray{PlistValue("a"), PlistValue(3)}));
    EXPECT_EQ(st.dismissedProductAlertIds(), std::vector<std::string>{"a"});
}

TEST(JEXLocalStorageValues, ApplicationGroupKeysLiveInTheSharedStore) {
    Stores s;
    EXPECT_EQ(s.storage->environmentId(), std::nullopt);
    EXPECT_EQ(s.storage->apiBaseUrl(), std::nullopt);
    s.storage->setEnvironmentId("staging");
    s.storage->setPlayerInactionDuration("120");
    EXPECT_EQ(s.group->string("orvio-environment-id"), "staging");
    EXPECT_EQ(s.group->string("orvio-player-inaction-duration"), "120");
    s.group->set("orvio-api-base-url", PlistValue("catalogue.test.example"));
    EXPECT_EQ(s.storage->apiBaseUrl(), "catalogue.test.example");
    EXPECT_TRUE(s.standard->dictionaryRepresentation().empty());
}

TEST(JEXLocalStoragePersistence, SettingsSurviveANewProcess) {
    testing_support::TempDir dir;
    {
        auto storage =
            JEXLocalStorage::make(foundation::KeyValueStore::open(dir.path(), "standard"),
                                  foundation::KeyValueStore::open(dir.path(), JEXLocalStorage::kApplicationGroupId));
        storage->setClosedCaptions(true);
        storage->setIsAutoPlayEnabled(false);
        storage->setEnvironmentId("local");
    }
    // Fresh store objects over the same files, as in the next process (or the Top Shelf for the group store).
    auto standard = foundation::KeyValueStore::open(dir.path(), "standard");
    auto group = foundation::KeyValueStore::open(dir.path(), JEXLocalStorage::kApplicationGroupId);
    auto again = JEXLocalStorage::make(standard, group);
    EXPECT_TRUE(again->closedCaptions());
    EXPECT_FALSE(again->isAutoPlayEnabled());
    EXPECT_EQ(again->environmentId(), "local");
}

}  // namespace
}  // namespace orvio
