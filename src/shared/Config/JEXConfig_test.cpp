// The configuration: remote switches and their fallbacks, the unit-test host's fixed values, values derived from
// the bundle and the store, and environment selection.
#include "shared/Config/JEXConfig.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>

#include "foundation/PropertyList.h"
#include "shared/Testing/ConfigTestSupport.h"
#include "testing/TempDir.h"
#include "testing/TestPaths.h"

namespace orvio {
namespace {

using testing::ConfigFixture;

// MARK: Remote configuration

TEST(JEXConfigRemote, NumbersFallBackWhenMissingZeroOrOutOfRange) {
    // One text is fed to all four numeric keys in a row, so the columns show where the getters'
    // rules part.
    struct Case {
        const char* value;  // nullptr: key absent
        double frequency;
        std::int64_t oztam;
        std::int64_t threshold;
        double whosWatching;
    };
    // The row 19.9 is under the minimum of 20, so the frequency is 60; the two integers truncate
    // to 19 and the last getter passes 19.9 on. 1e300 is finite and above 20 but does not fit
    // int64, so just the integer columns fall back. -5 is kept wherever no minimum applies.
    const Case cases[] = {
        {nullptr, 60, 14400, 2, 7'776'000},
        {"0", 60, 14400, 2, 7'776'000},
        {"not a number", 60, 14400, 2, 7'776'000},
        {"19.9", 60, 19, 19, 19.9},
        {"20", 20, 20, 20, 20},
        {"45.5", 45.5, 45, 45, 45.5},
        {"-5", 60, -5, -5, -5},
        {"1e300", 1e300, 14400, 2, 1e300},
        {"nan", 60, 14400, 2, 7'776'000},
    };
    for (const auto& c : cases) {
        ConfigFixture f;
        // A null value leaves all four keys unset, which is not the same case as a text that holds
        // no number.
        if (c.value) {
            for (const char* key :
                 {"livestreamRailUpdateFrequency", "playerDefaultOztamInactionDuration",
                  "singleSubProfileWhosWatchingViewThreshold", "singleSubProfileWhosWatchingFrequence"}) {
                f.remote->set(key, c.value);
            }
        }
        auto config = f.make();
        const std::string label = c.value ? c.value : "<absent>";
        EXPECT_EQ(config->livestreamRailUpdateFrequency(), c.frequency) << label;
        EXPECT_EQ(config->playerDefaultOztamInactionDuration(), c.oztam) << label;
        EXPECT_EQ(config->singleSubProfileWhosWatchingViewThreshold(), c.threshold) << label;
        EXPECT_EQ(config->singleSubProfileWhosWatchingFrequence(), c.whosWatching) << label;
    }
}

TEST(JEXConfigRemote, SwitchesAndTextsWithAndWithoutValues) {
    ConfigFixture f;
    // One configuration serves both halves of the test: the fallbacks first, then the values set
    // after it was made and read.
    auto config = f.make();
    EXPECT_FALSE(config->nowNextEnabled());
    EXPECT_FALSE(config->hls4StreamEnabled());
    EXPECT_FALSE(config->audioDescriptionEnabled());
    EXPECT_FALSE(config->liveRewindEnabled());
    EXPECT_FALSE(config->emitUnstructuredEventEnabled());
    EXPECT_EQ(config->watchliveCollectionID(), " ");
    EXPECT_EQ(config->childChannels(), "jex3,jex4wumbly");

    // The audio description key is listed under its remote name, which differs from the getter's.
    for (const char* key : {"nowNextEnabled", "hls4StreamEnabled", "audioDescriptionCatalogEnabledIOS",
                            "liveRewindEnabled", "emitUnstructuredEventEnabled", "isIPSOSEnabled", "childSegmentedHome",
                            "shouldApplyFavouriteAttrs", "watchListExperimentOne"}) {
        f.remote->set(key, "true");
    }
    f.remote->set("watchliveCollectionID", "1234");
    f.remote->set("childChannels", "jex4wumbly,jex3");
    // Values are read anew on every use: no new configuration is needed.
    EXPECT_TRUE(config->nowNextEnabled());
    EXPECT_TRUE(config->hls4StreamEnabled());
    EXPECT_TRUE(config->audioDescriptionEnabled());
    EXPECT_TRUE(config->liveRewindEnabled());
    EXPECT_TRUE(config->emitUnstructuredEventEnabled());
    EXPECT_TRUE(config->isIPSOSEnabled());
    EXPECT_TRUE(config->childSegmentedHome());
    EXPECT_TRUE(config->shouldApplyFavouriteAttrs());
    EXPECT_TRUE(config->watchListExperimentOne());
    EXPECT_EQ(config->watchliveCollectionID(), "1234");
    EXPECT_EQ(config->childChannels(), "jex4wumbly,jex3");
    EXPECT_EQ(f.remoteMade, 1);  // made once, on the first read
}

TEST(JEXConfigRemote, JsonValuesDecodeOrFallBack) {
    // An absent playlistCount expects no value at all; 0 expects a list that decoded but is empty.
    struct Case {
        const char* playlistConfigs;
        std::optional<std::size_t> playlistCount;
        const char* blocked;
        std::vector<std::string> blockedIds;
        const char* params;
        std::map<std::string, std::string> paramMap;
    };
    // The first two rows are well formed. In the third, the playlist lacks "position", the object
    // lacks "collectionIds" and the map holds a number; in the fourth, lists stand where objects
    // belong. One bad element loses the whole result.
    const Case cases[] = {
        {R"([{"channelID":"jex4wumbly","playlistID":"kids-playlists","position":2}])",
         1,
         R"({"collectionIds":["100","200"]})",
         {"100", "200"},
         R"({"a":"1","b":"two"})",
         {{"a", "1"}, {"b", "two"}}},
        {"[]", 0, R"({"collectionIds":[]})", {}, "{}", {}},
        {R"([{"channelID":"jex4wumbly","playlistID":"p"}])", std::nullopt, R"({"other":["1"]})", {}, R"({"a":1})", {}},
        {"not json", std::nullopt, R"(["100"])", {}, R"(["a"])", {}},
        {R"({"channelID":"x"})", std::nullopt, R"({"collectionIds":[1,2]})", {}, "", {}},
    };
    for (const auto& c : cases) {
        ConfigFixture f;
        f.remote->set("playlistConfigs", c.playlistConfigs);
        f.remote->set("blockedCollections", c.blocked);
        f.remote->set("playlistQueryParamVod", c.params);
        // The vod and live getters share one parser but read separate keys, so each key is set and
        // checked.
        f.remote->set("playlistQueryParamLive", c.params);
        auto config = f.make();
        auto playlists = config->playlistConfigs();
        // Sizes are compared as optionals so that no value and an empty list stay different
        // results.
        EXPECT_EQ(playlists ? std::optional<std::size_t>(playlists->size()) : std::nullopt, c.playlistCount)
            << c.playlistConfigs;
        EXPECT_EQ(config->blockedCollections(), c.blockedIds) << c.blocked;
        EXPECT_EQ(config->remotePlaylistQueryParamsVod(), c.paramMap) << c.params;
        EXPECT_EQ(config->remotePlaylistQueryParamsLive(), c.paramMap) << c.params;
    }
    // The rows compare just the count; this compares the fields of a decoded entry.
    ConfigFixture f;
    f.remote->set("playlistConfigs", R"([{"channelID":"jex4wumbly","playlistID":"kids-playlists","position":2}])");
    EXPECT_EQ(f.make()->playlistConfigs(), (std::vector<PlaylistConfig>{{"jex4wumbly", "kids-playlists", 2}}));
}

TEST(JEXConfigRemote, WithoutRemoteConfigurationEveryFallbackApplies) {
    ConfigFixture f;
    // The host flag is false so that the null below comes from the missing remote source and not
    // from the unit-test shortcut, which would also change values such as the collection id.
    auto config = f.make({.unitTestHost = false, .withRemote = false});
    EXPECT_EQ(config->jexRemoteConfigurable(), nullptr);
    EXPECT_EQ(config->watchliveCollectionID(), " ");
    EXPECT_FALSE(config->hls4StreamEnabled());
    EXPECT_EQ(config->blockedCollections(), std::vector<std::string>{});
    EXPECT_FALSE(config->playlistConfigs().has_value());
    EXPECT_EQ(config->playerDefaultOztamInactionDuration(), 14400);
    EXPECT_EQ(config->childSegmentedHomeCategories(), std::vector<std::string>{});
}

TEST(JEXConfigRemote, AConcurrentFirstReaderWaitsForTheOneRemoteConfiguration) {
    ConfigFixture f;
    f.remote->set("watchliveCollectionID", "1234");
    // Guards factoryEntered, secondReaderDone and made while both threads run.
    std::mutex mutex;
    std::condition_variable changed;
    bool factoryEntered = false;
    bool secondReaderDone = false;
    int made = 0;
    // Built by hand because the test needs its own blocking factory in place of the fixture's.
    JEXConfig::Dependencies d;
    d.localStorage = f.storage;
    d.unitTestHost = false;
    d.environments = testing::bundleEnvironments();
    d.userAgent = [] { return std::string("OrvioTest/1.0"); };
    d.remoteConfigFactory = [&](const JEXConfig&) -> std::shared_ptr<JEXRemoteConfigurable> {
        // A unique_lock because wait_for must release the mutex while it waits; otherwise the main
        // thread could not see factoryEntered and start its read.
        std::unique_lock lock(mutex);
        ++made;
        factoryEntered = true;
        changed.notify_all();
        // A second reader that does not wait for this factory comes back while it still runs. One that waits
        // cannot come back before it returns: the window only bounds how long the factory looks for the fault.
        changed.wait_for(lock, std::chrono::milliseconds(200), [&] { return secondReaderDone; });
        return f.remote;
    };
    auto config = JEXConfig::make(std::move(d));

    // Written by the reader thread and read here only after join().
    std::shared_ptr<JEXRemoteConfigurable> first;
    std::thread firstReader([&] { first = config->jexRemoteConfigurable(); });
    {
        std::unique_lock lock(mutex);
        // Starts the second read only once the factory is running. The predicate also covers a
        // signal sent before this wait began.
        changed.wait(lock, [&] { return factoryEntered; });
    }
    // Blocks until the factory returns, then reads "1234" from the source it made; a reader that
    // did not wait would get the " " fallback.
    const std::string second = config->watchliveCollectionID();  // a first read on another thread
    {
        // When readers wait as they should, the factory has already returned by now; the signal
        // matters just to a factory still in its wait.
        std::lock_guard lock(mutex);
        secondReaderDone = true;
        changed.notify_all();
    }
    // Must come before first and made are read without the mutex.
    firstReader.join();
    EXPECT_EQ(second, "1234") << "the concurrent reader fell back to the code default";
    EXPECT_EQ(first, f.remote);
    EXPECT_EQ(config->jexRemoteConfigurable(), f.remote);
    EXPECT_EQ(made, 1);
}

TEST(JEXConfigRemote, UnitTestHostHasNoRemoteConfigurationAndFixedValues) {
    // The remote values set here differ from what the host should answer, so reading one of them
    // would fail an assertion below.
    ConfigFixture f;
    f.remote->set("watchliveCollectionID", "1234");
    f.remote->set("hls4StreamEnabled", "false");
    f.remote->set("nowNextEnabled", "true");
    f.remote->set("playlistQueryParamVod", R"({"a":"1"})");
    auto config = f.make({.unitTestHost = true, .withRemote = true});
    EXPECT_EQ(config->jexRemoteConfigurable(), nullptr);
    // Zero shows that the factory was not run, not merely that its result was hidden.
    EXPECT_EQ(f.remoteMade, 0);
    EXPECT_EQ(config->watchliveCollectionID(), "959");
    EXPECT_TRUE(config->hls4StreamEnabled());
    EXPECT_TRUE(config->audioDescriptionEnabled());
    // This getter has no fixed host value; with no remote source it gives its ordinary fallback.
    EXPECT_FALSE(config->nowNextEnabled());
    EXPECT_TRUE(config->remotePlaylistQueryParamsVod().empty());
    EXPECT_EQ(config->livestreamRailUpdateFrequency(), 60);
    EXPECT_EQ(config->singleSubProfileWhosWatchingViewThreshold(), 2);
}

TEST(JEXConfigRemote, TheBundleDefaultsFileHoldsTheDocumentedDefaults) {
    // Reads the file itself rather than asking a configuration, since getters would hide a missing
    // entry behind their fallbacks.
    auto parsed = foundation::PropertyList::readFile(std::string(::orvio::testing::resourcesDir()) +
                                                     "/RemoteConfigDefaults.plist");
    ASSERT_TRUE(parsed.has_value());
    const auto* d = parsed->dictionary();
    ASSERT_NE(d, nullptr);
    // Returns a reference into parsed, which stays alive to the end of the test.
    auto at = [&](const char* key) -> const foundation::PlistValue& { return d->at(key); };
    // The file and the code fallback differ here: the getter gives " " with no remote value, and
    // "959" of its own just under the unit-test host.
    EXPECT_EQ(at("watchliveCollectionID"), foundation::PlistValue("959"));
    EXPECT_EQ(at("livestreamRailUpdateFrequency"), foundation::PlistValue(60));
    EXPECT_EQ(at("blockedCollections"), foundation::PlistValue(R"({"collectionIds":[]})"));
    // Compared with the constant so that the file and the code fallback cannot drift apart
    // unnoticed.
    EXPECT_EQ(at("childChannels"), foundation::PlistValue(JEXConfig::defaultChildChannelsOrder));
    EXPECT_EQ(at("singleSubProfileWhosWatchingFrequence"), foundation::PlistValue(7776000));
    EXPECT_EQ(at("hls4StreamEnabled"), foundation::PlistValue(false));
    EXPECT_EQ(d->count("playlistConfigs"), 0u);
    EXPECT_EQ(d->count("talveryInNavExperiment"), 0u);
}

// MARK: Constants, bundle and store

TEST(JEXConfigValues, DerivedConstantsAgreeWithTheirParts) {
    ConfigFixture f;
    auto config = f.make();
    EXPECT_EQ(config->childChannelIds(), (std::vector<std::string>{"jex3", "jex4wumbly"}));
    // The comma-joined constant is written out by hand, so this ties its order and spelling to
    // childChannelIds().
    EXPECT_EQ(std::string(JEXConfig::defaultChildChannelsOrder),
              config->childChannelIds()[0] + "," + config->childChannelIds()[1]);
    EXPECT_EQ(std::string(JEXConfig::analyticsBaseUri), std::string("https://") + JEXConfig::orvioWebHost);
    EXPECT_EQ(config->validProtocolSchemes(),
              (std::vector<std::string>{JEXConfig::orvioProtocolScheme, "http://", "https://"}));
    EXPECT_EQ(config->webSchemes(), (std::vector<std::string>{"http", "https"}));
}

TEST(JEXConfigValues, VersionsComeFromTheBundleAndAreEmptyWhenMissing) {
    testing_support::TempDir dir;
    {
        // The temporary stream is closed at the end of this statement, so the text is written out
        // before the bundle is opened.
        std::ofstream(dir.path() / "Info.plist")
            << R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)"
               R"(<key>CFBundleIdentifier</key><string>org.example.orvio.tv</string>)"
               R"(<key>CFBundleShortVersionString</key><string>2.3.1</string>)"
               R"(<key>CFBundleVersion</key><string>417</string></dict></plist>)";
    }
    ConfigFixture f;
    JEXConfig::Dependencies d;
    d.localStorage = f.storage;
    d.unitTestHost = true;
    d.environments = testing::bundleEnvironments();
    d.bundle = foundation::Bundle::at(dir.path());
    // Passed as a copy because d is used again below with another bundle.
    auto config = JEXConfig::make(d);
    EXPECT_EQ(config->appVersion(), "2.3.1");
    EXPECT_EQ(config->appBuildNumber(), "417");
    EXPECT_EQ(config->settingsAppVersion(), "2.3.1_417");
    EXPECT_EQ(config->oztamAppVersion(), "orvio_tvos_2.3.1-(417)");
    EXPECT_EQ(config->universalSearchProgramDetailsActivity(), "org.example.orvio.tv.episodeDetail");

    testing_support::TempDir empty;
    d.bundle = foundation::Bundle::at(empty.path());
    auto bare = JEXConfig::make(d);
    EXPECT_EQ(bare->appVersion(), "");
    // Missing parts become empty text but the separators stay, giving "_" and "orvio_tvos_-()".
    EXPECT_EQ(bare->settingsAppVersion(), "_");
    EXPECT_EQ(bare->oztamAppVersion(), "orvio_tvos_-()");
}

TEST(JEXConfigValues, PlayerInactionPeriodTakesOnlyWholeStoredSeconds) {
    // A leading space, trailing letters, a fraction and a number beyond int all give 36000,
    // because the whole text must parse. Zero and -30 do parse and come back unchanged, with no
    // range check.
    const std::pair<std::optional<std::string>, int> cases[] = {
        {std::nullopt, 36000}, {"120", 120},           {"0", 0},     {"", 36000}, {" 5", 36000}, {"12x", 36000},
        {"1.5", 36000},        {"99999999999", 36000}, {"-30", -30},
    };
    for (const auto& [stored, expected] : cases) {
        ConfigFixture f;
        f.storage->setPlayerInactionDuration(stored);
        EXPECT_EQ(f.make()->playerInactionPeriod(), expected) << stored.value_or("<absent>");
    }
}

// MARK: Environment

TEST(JEXConfigEnvironment, TheStoredIdSelectsTheEntry) {
    // isProduction and type are separate columns because they can disagree: the first compares the
    // stored id, the second comes from the selected entry.
    struct Case {
        std::optional<std::string> id;
        bool isProduction;
        JEXEnvironmentType type;
        std::string catalogueHost;
    };
    const Case cases[] = {
        {std::nullopt, true, JEXEnvironmentType::Production, "catalogue.orvio.example"},
        {"production", true, JEXEnvironmentType::Production, "catalogue.orvio.example"},
        {"staging", false, JEXEnvironmentType::Staging, "catalogue.staging.orvio.example"},
        {"uat", false, JEXEnvironmentType::Uat, "catalogue.uat.orvio.example"},
        {"local", false, JEXEnvironmentType::Test, "127.0.0.1:43123/catalogue"},
        // An unknown id gets production's settings but is not production.
        {"Production", false, JEXEnvironmentType::Production, "catalogue.orvio.example"},
        {"nowhere", false, JEXEnvironmentType::Production, "catalogue.orvio.example"},
    };
    for (const auto& c : cases) {
        ConfigFixture f;
        f.storage->setEnvironmentId(c.id);
        auto config = f.make();
        const std::string label = c.id.value_or("<absent>");
        EXPECT_EQ(config->isProduction(), c.isProduction) << label;
        EXPECT_EQ(config->environmentType(), c.type) << label;
        EXPECT_EQ(config->environmentValue("catalogueHost"), c.catalogueHost) << label;
    }
}

TEST(JEXConfigEnvironment, LoginKeysAndAnalyticsIdsFollowTheEnvironment) {
    ConfigFixture f;
    auto config = f.make();
    const std::string production = config->apiKey(JEXEnvironmentType::Production);
    const std::string staging = config->apiKey(JEXEnvironmentType::Staging);
    // Without two different keys the equalities that follow would prove nothing about which entry
    // was used.
    EXPECT_NE(production, staging);
    EXPECT_EQ(config->apiKey(JEXEnvironmentType::Uat), staging);
    EXPECT_EQ(config->apiKey(JEXEnvironmentType::Test), staging);
    EXPECT_EQ(config->loginApiKey(), production);
    // Taken before the switch so that the id read after it can be compared with this one.
    const std::string productionGa = config->gaAnalyticsID();
    // No new configuration is made: the next reads must follow the store through the existing one.
    f.storage->setEnvironmentId("staging");
    EXPECT_EQ(config->loginApiKey(), staging);
    EXPECT_NE(config->gaAnalyticsID(), productionGa);
    EXPECT_EQ(linkAccountEnv(JEXEnvironmentType::Production), LinkAccountEnv::Production);
    for (auto type : {JEXEnvironmentType::Staging, JEXEnvironmentType::Uat, JEXEnvironmentType::Test}) {
        EXPECT_EQ(linkAccountEnv(type), LinkAccountEnv::Staging);
    }
}

}  // namespace
}  // namespace orvio
