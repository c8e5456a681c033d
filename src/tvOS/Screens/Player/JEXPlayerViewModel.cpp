/*
 * Answers the player's questions about one video from its catalogue fields, the optional playlist
 * collection, the stream token and the start time. Stream addresses are built and taken apart
 * here: playlist entries are filtered by start time and given the token as a query item, and a
 * refused address is stripped back to its source, which can be looked up on a quality ladder and
 * rebuilt with the current token. A new token must therefore be stored before an address is
 * rebuilt. The start time also decides which entries are active, and so what an item index refers
 * to. A switched collection sets a flag that the next lookup of the following video clears.
 */
#include "tvOS/Screens/Player/JEXPlayerViewModel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/RawTable.h"
#include "foundation/URLComponents.h"
#include "shared/Config/JEXConfig.h"
#include "shared/Config/NewsInNavExperiment.h"
#include "shared/Extensions/ImagePathResizing.h"
#include "tvOS/Application/JEXKolvoManager.h"
#include "tvOS/Application/JEXLinkAccountManager.h"

namespace orvio {

namespace {

/// The present URLs of a variant, highest quality first; equal texts stay separate rungs.
std::vector<std::string> playerViewModelLadder(const restkit::StreamInfo& info) {
    std::vector<std::string> ladder;
    // The order of this loop is what gives a ladder index its meaning: a larger index is a lower
    // quality. Absent levels leave no gap, so neighbours in the ladder are neighbouring available
    // streams.
    for (auto level : restkit::StreamInfo::highToLow()) {
        if (const auto& url = info.url(level)) ladder.push_back(*url);
    }
    return ladder;
}

/// What the watch progress is saved of.
WatchProgressSaver::Video playerViewModelProgressVideo(const restkit::Video& model, bool inPlaylist) {
    const auto& f = model.fields();
    WatchProgressSaver::Video video;
    video.houseNumber = f.houseNumber.value_or("");
    video.showId = f.showId;
    // The 64-bit duration is capped before the cast, as a larger value would not fit an int:
    // 3,000,000,000 becomes 2,147,483,647. A missing duration is saved as 0.
    video.duration =
        f.duration ? static_cast<int>(std::min<std::uint64_t>(*f.duration, static_cast<std::uint64_t>(INT32_MAX))) : 0;
    video.doneCuePoint = f.doneCuePoint;
    video.inPlaylist = inPlaylist;
    return video;
}

/// The given remote configuration, else (unless asked for none) the news-in-navigation experiment's.
std::shared_ptr<const analytics::RemoteConfigService> playerViewModelRemoteConfig(
    std::shared_ptr<const analytics::RemoteConfigService> given, bool none) {
    // A given service wins even when `none` is set; the flag only suppresses the default.
    if (given) return given;
    if (none) return nullptr;
    return std::make_shared<NewsInNavExperiment>(JEXConfig::shared()->jexRemoteConfigurable());
}

}  // namespace

std::shared_ptr<JEXPlayerViewModel> JEXPlayerViewModel::make(Arguments arguments) {
    // The constructor is private, so `std::make_shared` could not call it. The model has to be
    // owned by a shared_ptr because `keepAlive` locks `weak_from_this()`, which yields null
    // without such an owner and also while the constructor is still running.
    return std::shared_ptr<JEXPlayerViewModel>(new JEXPlayerViewModel(std::move(arguments)));
}

// Members are initialised in the order of their declaration, not of this list. The progress saver
// reads `model_` and `playlistCollection_`, not the moved-from arguments, so both must stay
// declared before it. The three parts receive `*this` while the model is still being built; they
// are declared last, so the state they read exists before them and outlives them.
JEXPlayerViewModel::JEXPlayerViewModel(Arguments a)
    : model_(std::move(a.model)),
      playlistCollection_(std::move(a.playlistCollection)),
      token_(std::move(a.token)),
      jexConfig_(a.jexConfig ? std::move(a.jexConfig) : std::shared_ptr<const JEXConfigProvider>(JEXConfig::shared())),
      mainVideoStartTime_(a.startTime),
      localStorage_(a.localStorage ? std::move(a.localStorage) : JEXLocalStorage::shared()),
      linkReferrer_(std::move(a.linkReferrer)),
      playlistChannelID_(std::move(a.playlistChannelID)),
      nowNextSubject_(std::move(a.nowNextPublisher)),
      watchProgress_(
          playerViewModelProgressVideo(model_, playlistCollection_.has_value()),
          a.kolvo ? std::move(a.kolvo) : JEXKolvoManager::shared(),
          a.linkedAccountUID ? std::move(a.linkedAccountUID)
                             : [] { return JEXLinkAccountManager::shared()->linkedAccountUID(); }),
      nowNext_(*this, std::move(a.nowNext), std::move(a.dateFormatter)),
      proposals_(*this),
      analytics_(*this, playerViewModelRemoteConfig(std::move(a.withRemoteConfigService), a.noRemoteConfigService)) {
    // Runs in the body because it needs both the duration from `model_` and the stored start time.
    adjustStartTimeForMainVideoIfNeeded();
    // Follows the feed last, when every part has been constructed, so a value delivered during the
    // subscription meets a complete model.
    if (nowNextSubject_) nowNext_.follow(*nowNextSubject_);
}

JEXPlayerViewModel::~JEXPlayerViewModel() = default;

void JEXPlayerViewModel::adjustStartTimeForMainVideoIfNeeded() {
    // The comparison is strict: with a threshold of 20 and a duration of 1800, a start of 1780 is
    // kept and 1781 becomes 0. A missing duration counts as 0, so any start from 0 upwards ends as
    // 0.
    if (mediaDuration() - JEXConfig::playerTimeCloseToEndThreshold < mainVideoStartTime_) mainVideoStartTime_ = 0;
}

void JEXPlayerViewModel::updateTokenAndStartTime(std::string token, std::optional<int> startTime) {
    // Without a new start time the old one stays. A new one can cross the restart threshold, which
    // changes what `activePlayListItems` returns and thus the item indexes.
    if (startTime) mainVideoStartTime_ = *startTime;
    token_ = std::move(token);
}

// ---- Values of the video ----

std::string JEXPlayerViewModel::videoHouseNumber() const {
    return model_.fields().houseNumber.value_or("");
}

// 0 stands for an unknown duration; callers that must tell the two apart check the field itself,
// as `durationTimeForPlaylistItem` does. Larger values are capped at the int maximum.
int JEXPlayerViewModel::mediaDuration() const {
    const auto& duration = model_.fields().duration;
    if (!duration) return 0;
    return static_cast<int>(std::min<std::uint64_t>(*duration, static_cast<std::uint64_t>(INT32_MAX)));
}

std::optional<std::string> JEXPlayerViewModel::channelId() const {
    return model_.fields().channel;
}

std::optional<std::string> JEXPlayerViewModel::keyartImage() const {
    const auto& thumbnail = model_.fields().thumbnail;
    if (!thumbnail) return std::nullopt;
    return resizedImagePath(*thumbnail, static_cast<std::int64_t>(JEXConfig::defaultResizedImageWidth), false);
}

std::string JEXPlayerViewModel::title() const {
    const auto& f = model_.fields();
    std::string text;
    bool first = true;
    for (const auto* part : {&f.displayTitle, &f.displaySubtitle}) {
        if (!*part) continue;
        if (!first) text += ' ';
        text += **part;
        first = false;
    }
    return text;
}

std::optional<std::string> JEXPlayerViewModel::findVariantHouseNumber(
    std::optional<restkit::LivestreamRegion> region) const {
    // Without a region there is nothing to compare with the tags. Otherwise the first link
    // carrying a tag equal to the region's raw text wins, and no match gives none.
    if (!region) return std::nullopt;
    const std::string raw(core::toRaw(*region));
    for (const auto& link : model_.fields().variationLinks) {
        for (const auto& tag : link.tags) {
            if (tag == raw) return link.id;
        }
    }
    return std::nullopt;
}

bool JEXPlayerViewModel::eligibleForAppleDemoPlayback() const {
    // A missing classification becomes the empty text, which is not on the list below, so such a
    // video is eligible. The comparison is exact, including case.
    const std::string classification = model_.fields().classification.value_or("");
    return classification != "M" && classification != "MA" && classification != "MA15" && classification != "R";
}

bool JEXPlayerViewModel::appleDemoPlaybackLimitExceeded(double time) {
    return time >= static_cast<double>(JEXConfig::playerAppleDemoModePlaybackLimit);
}

// ---- Playlist items and navigation ----

std::optional<restkit::PlaylistItem> JEXPlayerViewModel::findPlaylist(ItemType type) const {
    const auto& playlist = model_.fields().playlist;
    if (!playlist) return std::nullopt;
    for (const auto& item : *playlist) {
        if (item.type == type) return item;
    }
    return std::nullopt;
}

bool JEXPlayerViewModel::isLiveStream() const {
    // Being live is derived from the playlist: one Livestream entry is enough, whatever else the
    // video holds.
    return findPlaylist(ItemType::Livestream).has_value();
}

bool JEXPlayerViewModel::isPlaylistVideo() const {
    return playlistCollection_.has_value();
}

std::optional<std::string> JEXPlayerViewModel::playlistTitle() const {
    if (!playlistCollection_) return std::nullopt;
    return playlistCollection_->title;
}

std::optional<std::string> JEXPlayerViewModel::playlistId() const {
    if (!playlistCollection_) return std::nullopt;
    return playlistCollection_->collectionId;
}

std::optional<std::string> JEXPlayerViewModel::playlistDisplayDurationAccessible() const {
    if (!playlistCollection_) return std::nullopt;
    return playlistCollection_->collectionDisplayDurationAccessible;
}

std::vector<restkit::Video> JEXPlayerViewModel::playlistItems() const {
    if (!playlistCollection_) return {};
    return playlistCollection_->sortedItems;
}

std::optional<restkit::Video> JEXPlayerViewModel::nextEpisodeInPlaylistVideo() {
    const auto videos = playlistItems();
    // After a switch the playing video belongs to the old collection, so searching for it in the
    // new one could find nothing. The flag replaces that one search by the new collection's first
    // video, and is cleared even when the collection is empty.
    if (playlistHasChanged_) {
        playlistHasChanged_ = false;
        if (videos.empty()) return std::nullopt;
        return videos.front();
    }
    const auto& playing = model_.fields().houseNumber;
    for (std::size_t p = 0; p < videos.size(); ++p) {
        // Position is found by house number, first match first. In A, B, C, playing B gives C,
        // while playing C or a video outside the list gives none.
        if (videos[p].fields().houseNumber == playing) {
            if (p + 1 < videos.size()) return videos[p + 1];
            return std::nullopt;
        }
    }
    return std::nullopt;
}

void JEXPlayerViewModel::updateNextPlayListCollection() {
    auto next = proposals_.nextPlaylistCollection();
    // With no following collection available, the current one and the flag stay as they were.
    if (!next) return;
    playlistCollection_ = std::move(next);
    playlistHasChanged_ = true;
}

bool JEXPlayerViewModel::isLastPlaylistVideo() {
    // Outside a playlist the `&&` stops before the lookup, so the flag is left alone.
    return isPlaylistVideo() && !nextEpisodeInPlaylistVideo().has_value();
}

std::optional<std::string> JEXPlayerViewModel::videoTitle() const {
    return model_.fields().title;
}

std::optional<std::string> JEXPlayerViewModel::seriesTitle() const {
    return model_.fields().seriesTitle;
}

std::optional<std::string> JEXPlayerViewModel::videoDescription() const {
    return model_.fields().videoDescription;
}

std::string JEXPlayerViewModel::mediaTitle() const {
    // A live channel is named by its series title, other videos by their own title; an absent one
    // gives the empty text.
    return (isLiveStream() ? seriesTitle() : videoTitle()).value_or("");
}

// ---- Stream URLs ----

std::vector<restkit::PlaylistItem> JEXPlayerViewModel::activePlayListItems() const {
    const auto& playlist = model_.fields().playlist;
    if (!playlist) return {};
    // A start exactly at the threshold still counts as playing from the beginning and keeps the
    // full playlist. Past it, only the programme or livestream entries remain, so a resuming
    // viewer skips the rest.
    const bool resuming = JEXConfig::playerStartTimeRestartThreshold < mainVideoStartTime_;
    if (!resuming) return *playlist;
    std::vector<restkit::PlaylistItem> items;
    for (const auto& item : *playlist) {
        if (item.type == ItemType::Program || item.type == ItemType::Livestream) items.push_back(item);
    }
    return items;
}

// The result refers into `streams`, so the caller must keep the playlist item alive while using
// it. The V4 variant needs both its presence and the injected provider's switch.
const restkit::StreamInfo& JEXPlayerViewModel::getHlsStream(const restkit::Streams& streams) const {
    if (streams.hlsV4 && jexConfig_->hls4StreamEnabled()) return *streams.hlsV4;
    return streams.hls;
}

std::vector<JEXPlayerViewModel::AuthVideo> JEXPlayerViewModel::authVideos() const {
    std::vector<AuthVideo> result;
    for (const auto& item : activePlayListItems()) {
        auto text = getHlsStream(item.streams).url(true);
        // An entry without an address, or with one that does not parse, is left out rather than
        // ending the list. Positions here can therefore differ from those in
        // `activePlayListItems`.
        if (!text) continue;
        auto components = foundation::URLComponents::parse(*text);
        if (!components) continue;
        components->appendQueryItems({{"hdnea", token_}});
        auto url = components->url();
        if (!url) continue;
        // Rating entries supply the warning text and are not played as a stream.
        if (item.type == ItemType::Rating) continue;
        result.push_back({item.type, url->absoluteString(), item});
    }
    return result;
}

std::optional<JEXPlayerViewModel::AuthVideo> JEXPlayerViewModel::authVideo(const foundation::URL& url) const {
    // Built once for both passes, since each call parses and rebuilds the address of every active
    // entry.
    const auto entries = authVideos();
    const std::string& text = url.absoluteString();
    for (const auto& entry : entries) {
        if (entry.path == text) return entry;
    }
    // A stream given a new token or another quality: its address without the token and the remote query items is
    // one rung of the entry's ladder, exactly (an empty or partial rung names no stream).
    const auto source = streamSource(url);
    if (!source || source->absoluteString().empty()) return std::nullopt;
    const std::string& sourceText = source->absoluteString();
    for (const auto& entry : entries) {
        const auto ladder = playerViewModelLadder(getHlsStream(entry.item.streams));
        if (std::find(ladder.begin(), ladder.end(), sourceText) != ladder.end()) return entry;
    }
    return std::nullopt;
}

std::map<std::string, std::string> JEXPlayerViewModel::remoteQueryItems() const {
    auto config = JEXConfig::shared();
    // The same choice serves adding and stripping. `streamSource` can only undo
    // `generatePlayableURL` while both see the same parameter names.
    return isLiveStream() ? config->remotePlaylistQueryParamsLive() : config->remotePlaylistQueryParamsVod();
}

std::optional<JEXPlayerViewModel::ItemType> JEXPlayerViewModel::playlistItemType(const foundation::URL& url) const {
    const auto& playlist = model_.fields().playlist;
    if (!playlist) return std::nullopt;
    const std::string& text = url.absoluteString();
    for (const auto& item : *playlist) {
        for (const auto& entry : playerViewModelLadder(getHlsStream(item.streams))) {
            // A substring test lets a rung match after query items were appended: "a.m3u8" is
            // found in "a.m3u8?hdnea=T". It searches the whole playlist, not just the active
            // entries, and the first entry that matches decides.
            if (text.find(entry) != std::string::npos) return item.type;
        }
    }
    return std::nullopt;
}

std::optional<foundation::URL> JEXPlayerViewModel::streamSource(const foundation::URL& url) const {
    foundation::URLComponents components(url);
    if (auto items = components.queryItems()) {
        const auto remote = remoteQueryItems();
        std::vector<foundation::URLQueryItem> kept;
        for (const auto& item : *items) {
            // Drops what playback added and keeps the stream's own items. If "x" is a remote
            // parameter, "a.m3u8?b=2&hdnea=T&x=1" becomes "a.m3u8?b=2". An own item with a remote
            // parameter's name is dropped as well.
            if (item.name == "hdnea" || remote.contains(item.name)) continue;
            kept.push_back(item);
        }
        components.setQueryItems(kept);
    }
    auto text = components.string();
    if (!text) return std::nullopt;
    // When no query item remains, a bare "?" may be left at the end; with it the text would not
    // equal the rung it came from.
    if (!text->empty() && text->back() == '?') text->pop_back();
    return foundation::URL::parse(*text);
}

std::optional<foundation::URL> JEXPlayerViewModel::generatePlayableURL(const std::string& streamSource) const {
    auto components = foundation::URLComponents::parse(streamSource);
    if (!components) return std::nullopt;
    // The token goes first, then the remote parameters in name order, as the map yields them. Pass
    // a bare source: items are appended, so an address that already carries a token would end up
    // with two.
    std::vector<foundation::URLQueryItem> added{{"hdnea", token_}};
    for (const auto& [name, value] : remoteQueryItems()) added.push_back({name, value});
    components->appendQueryItems(added);
    return components->url();
}

std::optional<foundation::URL> JEXPlayerViewModel::refreshStreamURL(const foundation::URL& problemURL) const {
    // Stripping first removes the old token; the rebuilt address carries whatever `token_` holds
    // now, so `updateTokenAndStartTime` has to run before this.
    auto source = streamSource(problemURL);
    if (!source) return std::nullopt;
    return generatePlayableURL(source->absoluteString());
}

bool JEXPlayerViewModel::didRetryStreamURL(const foundation::URL& problemURL) const {
    auto source = streamSource(problemURL);
    // An address that yields no source counts as already retried, in line with `refreshStreamURL`,
    // which has nothing to offer for it.
    if (!source) return true;
    return std::find(retriedUnauthorisedStreams_.begin(), retriedUnauthorisedStreams_.end(),
                     source->absoluteString()) != retriedUnauthorisedStreams_.end();
}

void JEXPlayerViewModel::updateRetriedUnauthorisedStream(const foundation::URL& problemURL) {
    // Stored without the token, so the same stream counts as retried under any later token.
    // Another quality has a different source and gets its own retry.
    if (auto source = streamSource(problemURL)) retriedUnauthorisedStreams_.push_back(source->absoluteString());
}

std::optional<foundation::URL> JEXPlayerViewModel::nextQualityStreamURL(const foundation::URL& problemURL,
                                                                        bool preferrHighQuality) const {
    auto type = playlistItemType(problemURL);
    if (!type) return std::nullopt;
    auto item = findPlaylist(*type);
    if (!item) return std::nullopt;
    auto source = streamSource(problemURL);
    if (!source) return std::nullopt;
    // The ladder comes from the first playlist entry of the matched type, and the source must
    // equal one of its rungs exactly, unlike the substring test that found the type.
    const auto ladder = playerViewModelLadder(getHlsStream(item->streams));
    const std::string& sourceText = source->absoluteString();
    auto found = std::find(ladder.begin(), ladder.end(), sourceText);
    if (found == ladder.end()) return std::nullopt;
    const auto i = static_cast<std::ptrdiff_t>(found - ladder.begin());
    // As the ladder runs from high to low, true steps down to the next lower quality and false
    // steps up. With three rungs, true at index 2 gives 3 and false at index 0 gives -1; both are
    // off the ladder and give none. The signed type is what makes -1 representable.
    const auto j = preferrHighQuality ? i + 1 : i - 1;
    if (j < 0 || j >= static_cast<std::ptrdiff_t>(ladder.size())) return std::nullopt;
    const auto& next = ladder[static_cast<std::size_t>(j)];
    // A neighbouring rung with the same text would only repeat the failed stream.
    if (next == sourceText) return std::nullopt;
    return generatePlayableURL(next);
}

bool JEXPlayerViewModel::isMainPlaylist(std::optional<ItemType> type) {
    // The main item is whatever analytics reports as a feature, so a change to that mapping also
    // changes the answer here. A type of none is passed on as it is.
    return mediaPlaybackEventType(type) == analytics::Event::MediaPlaybackTypeItem::Feature;
}

bool JEXPlayerViewModel::isMainPlaylist(const foundation::URL& url) const {
    return isMainPlaylist(playlistItemType(url));
}

bool JEXPlayerViewModel::captionsEnabled() const {
    // Needs both the viewer's stored setting and captions on the video.
    return localStorage_->closedCaptions() && model_.fields().captionsAvailable;
}

// ---- Playlist entries and watch progress ----

std::string JEXPlayerViewModel::publisherId() const {
    const auto& analytics = model_.fields().analytics;
    if (!analytics) return "";
    return analytics->oztamPublisherId.value_or("");
}

std::optional<std::string> JEXPlayerViewModel::warningText() const {
    auto rating = findPlaylist(ItemType::Rating);
    if (!rating) return std::nullopt;
    return rating->warning;
}

std::optional<JEXPlayerViewModel::ItemType> JEXPlayerViewModel::playlistItemType(int index) const {
    // The index counts active entries, ratings included, so it is not an index into
    // `authVideos()`. When resuming, index 0 is the first programme or livestream entry. A
    // negative or too large index gives none.
    const auto items = activePlayListItems();
    if (index < 0 || static_cast<std::size_t>(index) >= items.size()) return std::nullopt;
    return items[static_cast<std::size_t>(index)].type;
}

int JEXPlayerViewModel::startTimeForPlaylistItem(int index) const {
    // An index out of range yields no type, which does not equal Program, so it starts at 0 just
    // as every other kind of entry does.
    return playlistItemType(index) == ItemType::Program ? mainVideoStartTime_ : 0;
}

std::optional<int> JEXPlayerViewModel::durationTimeForPlaylistItem(int index) const {
    // Checks the field itself because `mediaDuration` would turn a missing duration into 0 instead
    // of none.
    if (!model_.fields().duration || playlistItemType(index) != ItemType::Program) return std::nullopt;
    return mediaDuration();
}

std::optional<std::string> JEXPlayerViewModel::playlistItemVttCaptionUrlString(int index) const {
    const auto items = activePlayListItems();
    if (index < 0 || static_cast<std::size_t>(index) >= items.size()) return std::nullopt;
    return items[static_cast<std::size_t>(index)].captionsSrcVtt;
}

}  // namespace orvio
