#pragma once
// The model of one playback of one catalogue video: played on its own, as a live channel or from a playlist
// collection, with the stream token, the resume offset of the main programme, where the viewer came from and the
// channel's now/next feed. The player coordinator builds one per video (`make`) and hands it to the player
// screen, which uses it on the main queue: stream URLs and the quality ladder, watch progress, end-of-item
// proposals and links, the analytics context of every media event, Now Playing metadata and the live now/next
// texts. Every value is computed from the current state at each read; nothing is cached.
//
// The model holds the video, its playlist and its stream token and answers for them (video values, playlist
// navigation, stream URLs, watch progress); three parts it owns answer the rest, and the model passes their
// questions on: the live channel's now/next and Now Playing metadata (`JEXPlayerNowNextModel`), what follows the
// programme (`JEXPlayerProposalModel`) and what is told to analytics (`JEXPlayerAnalyticsModel`).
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

#include "analytics/Core/Content/LinkReferrer.h"
#include "analytics/Core/Events/Event.h"
#include "analytics/Core/MediaEvents/MediaEventContext.h"
#include "foundation/URL.h"
#include "media/Metadata.h"
#include "rest-kit/orvio/Playlist/PlaylistItem.h"
#include "rest-kit/orvio/Video/Video.h"
#include "rest-kit/orvio/Video/VideoURIs.h"
#include "rx/Publisher.h"
#include "shared/Config/JEXConfigProvider.h"
#include "shared/EnumsOptionsSets/JEXStatusTheme.h"
#include "shared/Routing/JEXLink.h"
#include "shared/Storage/JEXLocalStorage.h"
#include "shared/Youbora/JEXYouboraContextProvider.h"
#include "tvOS/Screens/Player/JEXPlayerAnalyticsModel.h"
#include "tvOS/Screens/Player/JEXPlayerNowNextModel.h"
#include "tvOS/Screens/Player/JEXPlayerPlayback.h"
#include "tvOS/Screens/Player/JEXPlayerPlaylistModel.h"
#include "tvOS/Screens/Player/JEXPlayerProposalModel.h"
#include "tvOS/Screens/Player/WatchProgressSaver.h"
#include "ui/graphics/AttributedString.h"

namespace orvio {

class JEXKolvoInteractable;

class JEXPlayerViewModel final : public JEXYouboraContextProvider,
                                 public JEXPlayerPlayback,
                                 public std::enable_shared_from_this<JEXPlayerViewModel> {
public:
    using ItemType = restkit::PlaylistItem::ItemType;
    using AuthVideo = JEXPlayerAuthVideo;
    using TimeRangeFormatter = JEXPlayerTimeRangeFormatter;
    using ProposalCompletion = JEXPlayerProposalCompletion;
    using MetadataList = JEXPlayerMetadataList;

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
        /// Default: the live-card formatting described at `JEXPlayerNowNextModel`.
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

    std::shared_ptr<const void> keepAlive() const override { return weak_from_this().lock(); }

    // ---- State ----

    const restkit::Video& model() const override { return model_; }
    const std::string& token() const { return token_; }
    int mainVideoStartTime() const { return mainVideoStartTime_; }
    const std::optional<analytics::LinkReferrer>& linkReferrer() const override { return linkReferrer_; }
    const std::optional<JEXPlayerPlaylistModel>& playlistCollection() const override { return playlistCollection_; }
    const std::optional<std::string>& playlistChannelID() const override { return playlistChannelID_; }
    const JEXConfigProvider& config() const override { return *jexConfig_; }
    /// Set by the coordinator right after construction; absent counts as false.
    std::optional<bool> isAutoPlay;
    bool autoPlays() const override { return isAutoPlay.value_or(false); }
    /// Written by the player screen as the transport bar shows and hides.
    bool isTransportBarVisible = false;
    /// The show recommended at the end of the programme, once loaded.
    const std::optional<restkit::Show>& recommendedShow() const { return proposals_.recommendedShow(); }
    /// Replaces the token and, when given, the main start time (not adjusted). Stream URLs built afterwards carry
    /// the new token.
    void updateTokenAndStartTime(std::string token, std::optional<int> startTime);

    // ---- Values of the video ----

    std::string videoHouseNumber() const override;
    int mediaDuration() const;
    std::optional<std::string> channelId() const;
    std::optional<std::string> keyartImage() const;
    /// The displayed title: display title and display subtitle joined by " " (absent parts left out).
    std::string title() const override;
    std::optional<std::string> findVariantHouseNumber(std::optional<restkit::LivestreamRegion> region) const;
    bool eligibleForAppleDemoPlayback() const;
    static bool appleDemoPlaybackLimitExceeded(double time);

    // ---- Playlist items and navigation ----

    bool isLiveStream() const override;
    bool isPlaylistVideo() const override;
    /// The video's first playlist entry of this type.
    std::optional<restkit::PlaylistItem> findPlaylist(ItemType type) const override;
    std::optional<std::string> playlistTitle() const;
    std::optional<std::string> playlistId() const;
    std::optional<std::string> playlistDisplayDurationAccessible() const;
    std::vector<restkit::Video> playlistItems() const override;
    std::vector<restkit::Video> playlistVideos() const { return playlistItems(); }
    /// The playlist video after this one; after a playlist switch, the new playlist's first (read once).
    std::optional<restkit::Video> nextEpisodeInPlaylistVideo() override;
    /// Reads (and so consumes) the playlist-switch flag.
    bool isLastPlaylistVideo();
    std::optional<std::string> videoTitle() const;
    std::optional<std::string> seriesTitle() const;
    std::optional<std::string> videoDescription() const;
    std::string mediaTitle() const override;

    // ---- Stream URLs, stream refresh and quality fallback ----

    std::vector<restkit::PlaylistItem> activePlayListItems() const;
    std::vector<AuthVideo> authVideos() const override;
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
    static std::optional<analytics::Event::MediaPlaybackTypeItem> mediaPlaybackEventType(std::optional<ItemType> type) {
        return JEXPlayerAnalyticsModel::mediaPlaybackEventType(type);
    }
    static bool isMainPlaylist(std::optional<ItemType> type);
    bool isMainPlaylist(const foundation::URL& url) const;
    bool captionsEnabled() const override;

    // ---- Playlist entries and watch progress ----

    std::string publisherId() const;
    std::optional<std::string> warningText() const;
    std::optional<ItemType> playlistItemType(int index) const;
    int startTimeForPlaylistItem(int index) const;
    std::optional<int> durationTimeForPlaylistItem(int index) const;
    std::optional<std::string> playlistItemVttCaptionUrlString(int index) const;
    /// The saver of this video's watch progress (the player screen drives it).
    WatchProgressSaver& watchProgress() { return watchProgress_; }

    // ---- End-of-item proposals and player links (`JEXPlayerProposalModel`) ----

    void nextEpisode(ProposalCompletion completion) { proposals_.nextEpisode(std::move(completion)); }
    void nextEpisodeInPlaylist(ProposalCompletion completion) {
        proposals_.nextEpisodeInPlaylist(std::move(completion));
    }
    void loadVideoForContentProposal(const std::string& houseNumber, const std::string& title, std::uint64_t cuePoint,
                                     ProposalCompletion completion) {
        proposals_.loadVideoForContentProposal(houseNumber, title, cuePoint, std::move(completion));
    }
    /// Switches to the collection after the playing one in the end frame's category, once that is loaded.
    void updateNextPlayListCollection();
    std::optional<JEXLink> episodeLinkForEndFrame() const { return proposals_.episodeLinkForEndFrame(); }
    std::optional<JEXLink> nextEpisodeLink() { return proposals_.nextEpisodeLink(); }
    std::optional<JEXLink> nextEpisodeLinkInPlaylist() { return proposals_.nextEpisodeLinkInPlaylist(); }
    std::optional<JEXLink> recommendedShowLink() const { return proposals_.recommendedShowLink(); }
    bool isLastVideo() const { return proposals_.isLastVideo(); }

    // ---- Media analytics context (`JEXPlayerAnalyticsModel`) ----

    MediaAnalyticsData analyticsContext(analytics::Event::MediaPlaybackTypeItem forPlaybackItemType,
                                        std::optional<double> currentTime, double durationTime,
                                        const analytics::MediaEventContext::MediaPlaybackRoute& playbackRoute,
                                        const std::optional<analytics::LinkReferrer>& linkReferer) const {
        return analytics_.analyticsContext(forPlaybackItemType, currentTime, durationTime, playbackRoute, linkReferer);
    }
    static std::optional<MediaAnalyticsData> addProgress(std::optional<double> time,
                                                         std::optional<MediaAnalyticsData> into) {
        return JEXPlayerAnalyticsModel::addProgress(time, std::move(into));
    }
    static std::optional<MediaAnalyticsData> add(analytics::Event::MediaSeekActionAttribute seekAction,
                                                 std::optional<MediaAnalyticsData> into) {
        return JEXPlayerAnalyticsModel::add(seekAction, std::move(into));
    }
    std::optional<MediaAnalyticsData> addPrerollTitle(std::optional<MediaAnalyticsData> into) const {
        return analytics_.addPrerollTitle(std::move(into));
    }
    static bool isProgressAllowed(std::optional<ItemType> type) {
        return JEXPlayerAnalyticsModel::isProgressAllowed(type);
    }
    std::optional<std::map<std::string, std::string>> vidPlayUnstructuredEventContext() const {
        return analytics_.vidPlayUnstructuredEventContext();
    }
    std::optional<std::map<std::string, std::string>> vidPlayNewsInNavUnstructuredEventContext() const {
        return analytics_.vidPlayNewsInNavUnstructuredEventContext();
    }

    // ---- Now/next and Now Playing metadata (`JEXPlayerNowNextModel`) ----

    std::optional<restkit::NowNext> nowNext() const { return nowNext_.nowNext(); }
    /// The current now/next pair at subscription, then every update (sent on the feed's thread).
    rx::Publisher<std::optional<restkit::NowNext>, rx::Never> nowNextPublisher() const { return nowNext_.publisher(); }
    /// One list, once: the live-channel metadata (with now/next), the playlist metadata or the programme's.
    rx::Publisher<MetadataList, rx::Never> externalMetadata() { return nowNext_.externalMetadata(); }
    MetadataList externalMetaDataForPlaylist() const { return nowNext_.externalMetaDataForPlaylist(); }
    static media::MetadataItem makeMetadataItem(media::MetadataIdentifier identifier, std::string value) {
        return JEXPlayerNowNextModel::makeMetadataItem(identifier, std::move(value));
    }
    ui::AttributedString streamTitle() const { return nowNext_.streamTitle(); }
    std::optional<ui::AttributedString> nowProgramTitle() const { return nowNext_.nowProgramTitle(); }
    std::optional<ui::AttributedString> upNextText() const { return nowNext_.upNextText(); }
    std::optional<JEXStatusTheme> statusItem() const { return nowNext_.statusItem(); }
    std::optional<std::string> nextProgramTitle() const { return nowNext_.nextProgramTitle(); }
    std::string nextProgramDescription() const { return nowNext_.nextProgramDescription(); }
    std::string nowNextAccessibilityLabel() const { return nowNext_.nowNextAccessibilityLabel(); }
    bool shouldDisplayNextTab() const { return nowNext_.shouldDisplayNextTab(); }
    bool isLiveRewindAllow() const { return nowNext_.isLiveRewindAllow(); }
    std::optional<std::string> watchFromStartTitle() const { return nowNext_.watchFromStartTitle(); }
    std::optional<std::string> backToLiveTitle() const { return nowNext_.backToLiveTitle(); }
    std::optional<std::int64_t> watchFromStartTime() const { return nowNext_.watchFromStartTime(); }
    static double customInfoImageWidth() { return JEXPlayerNowNextModel::customInfoImageWidth(); }
    static double customOverlayImageWidth() { return JEXPlayerNowNextModel::customOverlayImageWidth(); }
    std::optional<std::string> customInfoImagePath() const { return nowNext_.customInfoImagePath(); }
    std::optional<std::string> customOverlayImagePath() const { return nowNext_.customOverlayImagePath(); }
    std::optional<std::string> squareOneThumbnailImagePath() const { return nowNext_.squareOneThumbnailImagePath(); }
    std::optional<std::string> squareTwoThumbnailImagePath() const { return nowNext_.squareTwoThumbnailImagePath(); }

    // ---- Video-quality analytics context ----

    bool isLive() const override { return isLiveStream(); }
    std::optional<std::string> program() const override { return analytics_.program(); }
    std::optional<std::string> season() const override { return analytics_.season(); }
    std::string subtitle() const override { return ""; }
    std::string appVersion() const override { return analytics_.appVersion(); }
    std::optional<std::string> initialContentType() const override { return analytics_.initialContentType(); }

private:
    explicit JEXPlayerViewModel(Arguments arguments);
    void adjustStartTimeForMainVideoIfNeeded();

    const restkit::StreamInfo& getHlsStream(const restkit::Streams& streams) const;
    std::optional<foundation::URL> streamSource(const foundation::URL& url) const;
    std::map<std::string, std::string> remoteQueryItems() const;

    const restkit::Video model_;
    std::optional<JEXPlayerPlaylistModel> playlistCollection_;
    std::string token_;
    std::shared_ptr<const JEXConfigProvider> jexConfig_;
    std::vector<std::string> retriedUnauthorisedStreams_;
    int mainVideoStartTime_ = 0;
    std::shared_ptr<JEXLocalStorage> localStorage_;
    std::optional<analytics::LinkReferrer> linkReferrer_;
    bool playlistHasChanged_ = false;
    std::optional<std::string> playlistChannelID_;
    std::shared_ptr<JEXPlayerNowNextSubject> nowNextSubject_;
    WatchProgressSaver watchProgress_;
    // The parts, after the state they read.
    JEXPlayerNowNextModel nowNext_;
    JEXPlayerProposalModel proposals_;
    JEXPlayerAnalyticsModel analytics_;
};

}  // namespace orvio
