#pragma once
// The model of one playback of one catalogue video: played on its own, as a live channel or from a playlist
// collection, with the stream token, the resume offset of the main programme, where the viewer came from and the
// channel's now/next feed. The player coordinator builds one per video (`make`) and hands it to the player
// screen, which uses it on the main queue: stream URLs and the quality ladder, watch progress, end-of-item
// proposals and links, the analytics context of every media event, Now Playing metadata and the live now/next
// texts. Every value is computed from the current state at each read; nothing is cached.
//
// Thresholds and image widths come from the process-wide configuration (`JEXConfig::shared()`); the injected
// provider answers only its own switches.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analytics/Core/ABTesting/RemoteConfigService.h"
#include "analytics/Core/Content/LinkReferrer.h"
#include "analytics/Core/Events/Event.h"
#include "analytics/Core/MediaEvents/MediaEventContext.h"
#include "foundation/URL.h"
#include "media/Metadata.h"
#include "rest-kit/orvio/Categories/Category.h"
#include "rest-kit/orvio/NowNext/NowNext.h"
#include "rest-kit/orvio/Playlist/PlaylistItem.h"
#include "rest-kit/orvio/Show/Show.h"
#include "rest-kit/orvio/Video/Video.h"
#include "rest-kit/orvio/Video/VideoURIs.h"
#include "rx/Cancellable.h"
#include "rx/PassthroughSubject.h"
#include "rx/Published.h"
#include "rx/Publisher.h"
#include "shared/Config/JEXConfigProvider.h"
#include "shared/Core/AnalyticsEventContext/MediaAnalyticsData.h"
#include "shared/EnumsOptionsSets/JEXStatusTheme.h"
#include "shared/Routing/JEXLink.h"
#include "shared/Storage/JEXLocalStorage.h"
#include "shared/Youbora/JEXYouboraContextProvider.h"
#include "tvOS/Screens/Player/JEXPlayerPlaylistModel.h"
#include "tvOS/Screens/Player/WatchProgressSaver.h"
#include "ui/AttributedString.h"

namespace orvio {

class JEXKolvoInteractable;

/// One (house number, now/next) pair of the coordinator's now/next feed.
struct JEXPlayerNowNextUpdate {
    std::string houseNumber;
    std::optional<restkit::NowNext> nowNext;
};
using JEXPlayerNowNextSubject = rx::PassthroughSubject<JEXPlayerNowNextUpdate>;

class JEXPlayerViewModel final : public JEXYouboraContextProvider,
                                 public std::enable_shared_from_this<JEXPlayerViewModel> {
public:
    using ItemType = restkit::PlaylistItem::ItemType;
    /// A playable queue entry: the item's type, its token-bearing stream URL and the playlist item it plays.
    struct AuthVideo {
        ItemType type;
        std::string path;
        restkit::PlaylistItem item;
    };
    /// Formats a programme's time range (start, end: seconds since 1970): by default each time as "hh:mma" in
    /// the device's time zone, lower-cased, joined by " - ".
    using TimeRangeFormatter = std::function<std::string(std::uint64_t start, std::uint64_t end)>;
    /// Receives the end-of-item proposal; may run on any thread, and a second time with none when the request
    /// behind an end-frame or recommendation proposal fails (the proposal is withdrawn).
    using ProposalCompletion = std::function<void(media::ContentProposalPtr)>;
    using MetadataList = std::vector<media::MetadataItem>;

    /// The constructor's arguments; the defaults are those the coordinator uses.
    struct Arguments {
        restkit::Video model;
        std::optional<JEXPlayerPlaylistModel> playlistCollection;
        int startTime = 0;
        std::string token;
        /// Default: the shared configuration.
        std::shared_ptr<const JEXConfigProvider> jexConfig;
        std::optional<analytics::LinkReferrer> linkReferrer;
        std::shared_ptr<JEXPlayerNowNextSubject> nowNextPublisher;
        std::optional<restkit::NowNext> nowNext;
        /// Default: the live-card formatting described at `TimeRangeFormatter`.
        TimeRangeFormatter dateFormatter;
        std::optional<std::string> playlistChannelID;
        /// Default: the news-in-navigation experiment over the shared remote configuration. Set
        /// `noRemoteConfigService` to build without one.
        std::shared_ptr<const analytics::RemoteConfigService> withRemoteConfigService;
        bool noRemoteConfigService = false;
        /// Default: the shared local settings store.
        std::shared_ptr<JEXLocalStorage> localStorage;
        /// Where the watch progress is saved. Default: the shared user-data manager.
        std::shared_ptr<JEXKolvoInteractable> kolvo;
        /// Default: the linked account's uid from the shared link-account manager.
        std::function<std::optional<std::string>()> linkedAccountUID;
    };

    /// Builds the model: stores the arguments, moves a resume point within the last 20 seconds of the programme
    /// back to 0, and subscribes to the now/next feed. Starts no load, timer or queue hop; cannot fail.
    static std::shared_ptr<JEXPlayerViewModel> make(Arguments arguments);
    ~JEXPlayerViewModel() override;
    JEXPlayerViewModel(const JEXPlayerViewModel&) = delete;
    JEXPlayerViewModel& operator=(const JEXPlayerViewModel&) = delete;

    // ---- State ----

    const restkit::Video& model() const { return model_; }
    const std::string& token() const { return token_; }
    int mainVideoStartTime() const { return mainVideoStartTime_; }
    const std::optional<analytics::LinkReferrer>& linkReferrer() const { return linkReferrer_; }
    /// Set by the coordinator right after construction; absent counts as false.
    std::optional<bool> isAutoPlay;
    /// Written by the player screen as the transport bar shows and hides.
    bool isTransportBarVisible = false;
    /// The show recommended at the end of the programme, once loaded.
    const std::optional<restkit::Show>& recommendedShow() const { return recommendedShow_; }
    /// Replaces the token and, when given, the main start time (not adjusted). Stream URLs built afterwards carry
    /// the new token.
    void updateTokenAndStartTime(std::string token, std::optional<int> startTime);

    // ---- Values of the video ----

    std::string videoHouseNumber() const;
    int mediaDuration() const;
    std::optional<std::string> channelId() const;
    std::optional<std::string> keyartImage() const;

    // ---- Playlist items and navigation ----

    bool isLiveStream() const;
    bool isPlaylistVideo() const;
    std::optional<std::string> playlistTitle() const;
    std::optional<std::string> playlistId() const;
    std::optional<std::string> playlistDisplayDurationAccessible() const;
    std::vector<restkit::Video> playlistItems() const;
    std::vector<restkit::Video> playlistVideos() const { return playlistItems(); }
    /// Reads (and so consumes) the playlist-switch flag.
    bool isLastPlaylistVideo();
    std::optional<std::string> videoTitle() const;
    std::optional<std::string> seriesTitle() const;
    std::optional<std::string> videoDescription() const;
    std::string mediaTitle() const;

    // ---- Stream URLs, stream refresh and quality fallback ----

    std::vector<restkit::PlaylistItem> activePlayListItems() const;
    std::vector<AuthVideo> authVideos() const;
    std::optional<ItemType> playlistItemType(const foundation::URL& url) const;
    /// The playable entry whose queue item plays `url`: the first entry with exactly that address, else (a stream
    /// refreshed with a new token or replaced by another quality) the first whose stream ladder holds its stream
    /// source (`streamSource`) exactly.
    std::optional<AuthVideo> authVideo(const foundation::URL& url) const;
    std::optional<foundation::URL> generatePlayableURL(const std::string& streamSource) const;
    std::optional<foundation::URL> refreshStreamURL(const foundation::URL& problemURL) const;
    bool didRetryStreamURL(const foundation::URL& problemURL) const;
    void updateRetriedUnauthorisedStream(const foundation::URL& problemURL);
    std::optional<foundation::URL> nextQualityStreamURL(const foundation::URL& problemURL,
                                                        bool preferrHighQuality) const;
    static std::optional<analytics::Event::MediaPlaybackTypeItem> mediaPlaybackEventType(std::optional<ItemType> type);
    static bool isMainPlaylist(std::optional<ItemType> type);
    bool isMainPlaylist(const foundation::URL& url) const;
    bool captionsEnabled() const;

    // ---- Playlist entries and watch progress ----

    std::string publisherId() const;
    std::optional<std::string> warningText() const;
    std::optional<ItemType> playlistItemType(int index) const;
    int startTimeForPlaylistItem(int index) const;
    std::optional<int> durationTimeForPlaylistItem(int index) const;
    std::optional<std::string> playlistItemVttCaptionUrlString(int index) const;
    /// The saver of this video's watch progress (the player screen drives it).
    WatchProgressSaver& watchProgress() { return watchProgress_; }

    // ---- End-of-item proposals and player links ----

    void nextEpisode(ProposalCompletion completion);
    void nextEpisodeInPlaylist(ProposalCompletion completion);
    void loadVideoForContentProposal(const std::string& houseNumber, const std::string& title, std::uint64_t cuePoint,
                                     ProposalCompletion completion);
    void updateNextPlayListCollection();
    std::optional<JEXLink> episodeLinkForEndFrame() const;
    std::optional<JEXLink> nextEpisodeLink();
    std::optional<JEXLink> nextEpisodeLinkInPlaylist();
    std::optional<JEXLink> recommendedShowLink() const;
    bool isLastVideo() const;
    /// The displayed title: display title and display subtitle joined by " " (absent parts left out).
    std::string title() const override;

    // ---- Media analytics context ----

    MediaAnalyticsData analyticsContext(analytics::Event::MediaPlaybackTypeItem forPlaybackItemType,
                                        std::optional<double> currentTime, double durationTime,
                                        const analytics::MediaEventContext::MediaPlaybackRoute& playbackRoute,
                                        const std::optional<analytics::LinkReferrer>& linkReferer) const;
    static std::optional<MediaAnalyticsData> addProgress(std::optional<double> time,
                                                         std::optional<MediaAnalyticsData> into);
    static std::optional<MediaAnalyticsData> add(analytics::Event::MediaSeekActionAttribute seekAction,
                                                 std::optional<MediaAnalyticsData> into);
    std::optional<MediaAnalyticsData> addPrerollTitle(std::optional<MediaAnalyticsData> into) const;
    static bool isProgressAllowed(std::optional<ItemType> type);

    // ---- Video-played unstructured event parameters ----

    std::optional<std::map<std::string, std::string>> vidPlayUnstructuredEventContext() const;
    std::optional<std::map<std::string, std::string>> vidPlayNewsInNavUnstructuredEventContext() const;
    std::optional<std::string> findVariantHouseNumber(std::optional<restkit::LivestreamRegion> region) const;

    // ---- Now/next and Now Playing metadata ----

    std::optional<restkit::NowNext> nowNext() const { return nowNext_.get(); }
    /// The current now/next pair at subscription, then every update (sent on the feed's thread).
    rx::Publisher<std::optional<restkit::NowNext>, rx::Never> nowNextPublisher() const { return nowNext_.publisher(); }
    std::optional<std::string> customInfoImagePath() const;
    /// One list, once: the live-channel metadata (with now/next), the playlist metadata or the programme's.
    rx::Publisher<MetadataList, rx::Never> externalMetadata();
    MetadataList externalMetaDataForPlaylist() const;
    static media::MetadataItem makeMetadataItem(media::MetadataIdentifier identifier, std::string value);

    // ---- Live now/next presentation ----

    ui::AttributedString streamTitle() const;
    std::optional<ui::AttributedString> nowProgramTitle() const;
    std::optional<ui::AttributedString> upNextText() const;
    std::optional<JEXStatusTheme> statusItem() const;
    std::optional<std::string> nextProgramTitle() const;
    std::string nextProgramDescription() const;
    std::string nowNextAccessibilityLabel() const;
    bool shouldDisplayNextTab() const;
    bool isLiveRewindAllow() const;
    std::optional<std::string> watchFromStartTitle() const;
    std::optional<std::string> backToLiveTitle() const;
    std::optional<std::int64_t> watchFromStartTime() const;
    static double customInfoImageWidth();
    static double customOverlayImageWidth();
    std::optional<std::string> customOverlayImagePath() const;
    std::optional<std::string> squareOneThumbnailImagePath() const;
    std::optional<std::string> squareTwoThumbnailImagePath() const;
    bool eligibleForAppleDemoPlayback() const;
    static bool appleDemoPlaybackLimitExceeded(double time);

    // ---- Video-quality analytics context ----

    bool isLive() const override { return isLiveStream(); }
    std::optional<std::string> program() const override;
    std::optional<std::string> season() const override;
    std::string subtitle() const override { return ""; }
    std::string appVersion() const override;
    std::optional<std::string> initialContentType() const override;

private:
    explicit JEXPlayerViewModel(Arguments arguments);
    void adjustStartTimeForMainVideoIfNeeded();
    void subscribeToNowNext();

    std::optional<restkit::PlaylistItem> findPlaylist(ItemType type) const;
    std::optional<restkit::Video> nextEpisodeInPlaylistVideo();
    const restkit::StreamInfo& getHlsStream(const restkit::Streams& streams) const;
    std::optional<foundation::URL> streamSource(const foundation::URL& url) const;
    std::map<std::string, std::string> remoteQueryItems() const;
    std::optional<restkit::NowNextContainer> nowData() const;
    std::optional<restkit::NowNextContainer> nextData() const;
    bool isOffAir() const;
    std::optional<std::string> nowTimeText() const;
    std::optional<std::string> nextTimeText() const;
    std::optional<JEXLink> playlistLink(const std::optional<std::string>& path) const;
    void recommendationProposal(ProposalCompletion completion);
    void loadInPlayerRecContentProposal(std::uint64_t time, const std::string& showSlug, const std::string& channelId,
                                        ProposalCompletion completion);
    void getRecommendedShow(const std::string& showId);
    void loadPlaylistEndframeForContentProposal(std::uint64_t cuePoint, ProposalCompletion completion);
    rx::Publisher<MetadataList, rx::Never> externalMetadataWithNowNext();

    const restkit::Video model_;
    std::optional<JEXPlayerPlaylistModel> playlistCollection_;
    std::string token_;
    std::shared_ptr<const JEXConfigProvider> jexConfig_;
    std::vector<std::string> retriedUnauthorisedStreams_;
    int mainVideoStartTime_ = 0;
    std::shared_ptr<JEXLocalStorage> localStorage_;
    std::optional<analytics::LinkReferrer> linkReferrer_;
    TimeRangeFormatter dateFormatter_;
    std::optional<restkit::Category> playlistCategory_;
    bool playlistHasChanged_ = false;
    std::optional<std::string> playlistChannelID_;
    std::shared_ptr<JEXPlayerNowNextSubject> nowNextSubject_;
    std::optional<restkit::Show> recommendedShow_;
    rx::Published<std::optional<restkit::NowNext>> nowNext_;
    std::shared_ptr<const analytics::RemoteConfigService> remoteConfig_;
    WatchProgressSaver watchProgress_;
    rx::Cancellable categoryLoaderCancellable_;
    rx::Cancellable relatedLoaderCancellable_;
    rx::Cancellable showLoaderCancellable_;
    rx::Cancellable externalMetaDataCancellable_;
    rx::CancellableSet cancellables_;
    rx::Cancellable nowNextSubscription_;
};

}  // namespace orvio
