#pragma once
// The app's configuration: fixed constants, values derived from the bundle, the selected environment and the
// settings store, and remote-configuration switches with their code fallbacks.
//
// Every store read goes through the injected JEXLocalStorage and every environment value through the injected
// settings; `shared()` is built over the shared store, the main bundle and the process's unit-test-host flag.
// Remote values are read anew on every use. Safe from any thread.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/Result.h"
#include "foundation/Bundle.h"
#include "foundation/KeyValueStore.h"
#include "shared/Config/CategoryIDs.h"
#include "shared/Config/ChannelIDs.h"
#include "shared/Config/JEXConfigProvider.h"
#include "shared/Config/JEXEnvironmentSettings.h"
#include "shared/Config/JEXRemoteConfigurable.h"
#include "shared/Storage/JEXLocalStorage.h"

namespace orvio {

class JEXConfig : public JEXConfigProvider, public std::enable_shared_from_this<JEXConfig> {
public:
    struct Size {
        double width = 0;
        double height = 0;
        friend bool operator==(const Size&, const Size&) = default;
    };
    using RemoteConfigFactory = std::function<std::shared_ptr<JEXRemoteConfigurable>(const JEXConfig&)>;

    struct Dependencies {
        /// Default: JEXLocalStorage::shared().
        std::shared_ptr<JEXLocalStorage> localStorage;
        /// Default: the main bundle.
        std::shared_ptr<const foundation::Bundle> bundle;
        /// Default: the process's unit-test-host flag.
        std::optional<bool> unitTestHost;
        /// Default: the bundle's config/environments.json, "{services}" being the origin given to the process as
        /// "--services <origin>" (else the stand-in's default), secrets overridable from the process environment.
        std::shared_ptr<const JEXEnvironmentSettings> environments;
        /// Makes the remote configuration on its first read (never called under the unit-test host). Default: the
        /// factory installed with `setDefaultRemoteConfigFactory`, else a JEXFirebaseRemoteConfig of the
        /// environment (none, with a console line, when it cannot be made).
        RemoteConfigFactory remoteConfigFactory;
        /// Where the remote configuration keeps its activated values from one launch to the next (a
        /// JEXFirebaseRemoteConfig's, the default factory's among them). Default: none, nothing is kept.
        std::shared_ptr<foundation::KeyValueStore> remoteConfigStore;
        /// The user-agent text of the app's requests. Default: `deviceOrvioUserAgent()`, none when the bundle
        /// lacks one of the values it is made of.
        std::function<std::optional<std::string>()> userAgent;
    };

    /// The app environment's (shared/Environment/AppEnvironment.h).
    static std::shared_ptr<JEXConfig> shared();
    /// Where the app environment installs the configuration shared() answers, and only it; answers the one it replaces.
    static std::shared_ptr<JEXConfig> installShared(std::shared_ptr<JEXConfig> configuration);
    static std::shared_ptr<JEXConfig> make(Dependencies dependencies = {});
    /// The remote-configuration factory of configurations made from now on without one of their own.
    static void setDefaultRemoteConfigFactory(RemoteConfigFactory factory);

    // MARK: Constants

    static constexpr const char* orvioScheme = "orvio";
    static constexpr const char* httpScheme = "http";
    static constexpr const char* httpsScheme = "https";
    static constexpr const char* orvioProtocolScheme = "orvio://";
    std::vector<std::string> webProtocolSchemes() const { return {"http://", "https://"}; }
    std::vector<std::string> validProtocolSchemes() const { return {"orvio://", "http://", "https://"}; }
    std::vector<std::string> webSchemes() const { return {httpScheme, httpsScheme}; }
    static constexpr const char* orvioWebHost = "www.orvio.example";
    static constexpr const char* analyticsBaseUri = "https://www.orvio.example";
    static constexpr const char* playlistParam = "playlist";
    static constexpr const char* channelIDParam = "channelid";
    /// Youth then children's channel, built anew on each read.
    std::vector<std::string> childChannelIds() const;
    static constexpr const char* defaultChildChannelsOrder = "jex3,jex4wumbly";
    static constexpr int subprofileNameMaxLength = 50;
    static constexpr int subprofileYOBMaxLength = 4;
    static constexpr double avatarWidth = 160;
    static constexpr double tabBarIconWidth = 48;
    static constexpr int apiCollectionTruncationSize = 8;
    static constexpr int cardImageSizePoster = 500;
    static constexpr int cardImageSizeCarousel = 1024;
    static constexpr int cardImageSizeStandard = 512;
    static constexpr double defaultResizedImageWidth = 1280;
    static constexpr double customInfoImageWidth = 206;
    static constexpr double customOverlayImageWidth = 160;
    static constexpr const char* continueWatchingRailID = "continue_watching";
    static constexpr const char* watchlistRailID = "watchlist";
    static constexpr const char* viewAllCellId = "viewAll_Id";
    static constexpr const char* viewAllTitle = "View All";
    static constexpr Size railCardCarouselSize{782, 440};
    static constexpr Size railCardStandardSize{375, 340};
    static constexpr Size railPosterCardSize{250, 455};
    static constexpr Size railLiveCardSize{614, 264};
    static constexpr Size railPlaylistCardSize{550, 400};
    static constexpr Size railCardViewAllSize{211, 340};
    static constexpr Size railCardStandardNoLabelSize{405, 260};
    static constexpr Size railPlaylistCustomInfoCardSize{241, 125};
    static constexpr double cardCarouselSpacing = 40;
    static constexpr double cardStandardSpacing = 48;
    static constexpr float horizontalSafeMargin = 90;
    static constexpr float topSafeMargin = 60;
    static constexpr int playerTimeCloseToEndThreshold = 20;
    static constexpr int playerStartTimeRestartThreshold = 10;
    static constexpr int playerMinProgressAmount = 20;
    static constexpr int playerAppleDemoModePlaybackLimit = 120;
    static constexpr int playerDefaultInactionDuration = 36000;
    static constexpr double playerDefaultOztamIdlSessionDuration = 600.0;
    static constexpr double reconsentCheckFrequency = 60;
    /// The bundle identifier (reverse-domain) + ".episodeDetail".
    std::string universalSearchProgramDetailsActivity() const;

    // MARK: Bundle, environment and store

    /// "CFBundleShortVersionString"; empty when missing.
    std::string appVersion() const;
    /// "CFBundleVersion"; empty when missing.
    std::string appBuildNumber() const;
    /// version + "_" + build number.
    std::string settingsAppVersion() const;
    /// "orvio_tvos_" + version + "-(" + build number + ")".
    std::string oztamAppVersion() const;
    /// The "user-agent" header value of the app's requests; none when it cannot be formed (no header is sent).
    std::optional<std::string> userAgent() const;
    bool isUnitTestHost() const { return unitTestHost_; }

    /// True when the stored environment id is absent or "production" (an unknown id is not production, though
    /// it gets the production entry's settings).
    bool isProduction() const;
    /// The entry the stored environment id selects; the production entry when the id is absent or unknown.
    /// A bundle without usable environment settings is a broken build and stops the process with the reason.
    const JEXEnvironment& environment() const;
    JEXEnvironmentType environmentType() const { return environment().type; }
    /// A value of the selected entry; none when the entry lacks it.
    std::optional<std::string> environmentValue(std::string_view key) const;
    /// The login API key of the selected environment (a setting; never logged).
    std::string loginApiKey() const;
    /// The login API key of an environment type: the key of the entry named by the type.
    std::string apiKey(JEXEnvironmentType type) const;
    /// The analytics tracking id of the selected environment.
    std::string gaAnalyticsID() const;
    /// The stored inaction duration when it parses as a whole number of seconds, else 36000.
    int playerInactionPeriod() const;

    const std::shared_ptr<JEXLocalStorage>& localStorage() const { return localStorage_; }
    const std::shared_ptr<const foundation::Bundle>& bundle() const { return bundle_; }
    /// Where the remote configuration keeps its activated values; none when nothing is kept.
    const std::shared_ptr<foundation::KeyValueStore>& remoteConfigStore() const { return remoteConfigStore_; }

    // MARK: Remote configuration

    /// Created on the first read; none under the unit-test host or without a factory.
    std::shared_ptr<JEXRemoteConfigurable> jexRemoteConfigurable() const;

    std::string childChannels() const;
    bool nowNextEnabled() const override;
    double livestreamRailUpdateFrequency() const;
    std::string watchliveCollectionID() const;
    std::optional<std::vector<PlaylistConfig>> playlistConfigs() const override;
    std::vector<std::string> blockedCollections() const override;
    bool emitUnstructuredEventEnabled() const override;
    bool audioDescriptionEnabled() const override;
    bool hls4StreamEnabled() const override;
    std::map<std::string, std::string> remotePlaylistQueryParamsVod() const;
    std::map<std::string, std::string> remotePlaylistQueryParamsLive() const;
    bool liveRewindEnabled() const override;
    std::int64_t playerDefaultOztamInactionDuration() const;
    bool isIPSOSEnabled() const;
    std::int64_t singleSubProfileWhosWatchingViewThreshold() const;
    double singleSubProfileWhosWatchingFrequence() const;
    bool childSegmentedHome() const override;
    std::vector<std::string> childSegmentedHomeCategories() const override;
    std::vector<std::string> childSegmentedHomeRecsModuleIDs() const override;
    bool shouldApplyFavouriteAttrs() const override;
    bool watchListExperimentOne() const override;

private:
    explicit JEXConfig(Dependencies dependencies);

    std::optional<std::string> remoteString(std::string_view key) const;
    std::optional<bool> remoteBool(std::string_view key) const;
    std::optional<double> remoteNumber(std::string_view key) const;
    std::vector<std::string> remoteTextList(std::string_view key) const;
    std::map<std::string, std::string> remoteTextMap(std::string_view key) const;

    std::shared_ptr<JEXLocalStorage> localStorage_;
    std::shared_ptr<const foundation::Bundle> bundle_;
    bool unitTestHost_ = false;
    std::shared_ptr<const JEXEnvironmentSettings> environments_;
    std::optional<std::string> environmentsError_;
    RemoteConfigFactory remoteConfigFactory_;
    std::shared_ptr<foundation::KeyValueStore> remoteConfigStore_;
    std::function<std::optional<std::string>()> userAgent_;

    mutable std::once_flag remoteOnce_;
    mutable std::shared_ptr<JEXRemoteConfigurable> remote_;  // written once, under remoteOnce_
};

}  // namespace orvio
