/*
 * Turns the current now/next pair into panel texts, image paths and lists of Now Playing metadata.
 * The pair arrives through the constructor or the feed and sits in nowNext_; the getters read it
 * afresh on each call through nowData and nextData, so nothing derived is cached. isOffAir is the
 * common switch: when it holds, programme titles and times give way to channel-level text or to
 * nothing. Metadata is built inside futures that hold this part weakly, gather the text items
 * first and add artwork last, because the image may have to be loaded.
 */
#include "tvOS/Screens/Player/JEXPlayerNowNextModel.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "foundation/DateFormatter.h"
#include "foundation/Locale.h"
#include "rx/Future.h"
#include "shared/Config/JEXConfig.h"
#include "shared/Extensions/AppFonts.h"
#include "shared/Extensions/CollectionItemV3Image.h"
#include "shared/Extensions/ImageLoading.h"
#include "shared/Extensions/ImagePathResizing.h"
#include "shared/Extensions/UIImageHelpers.h"

namespace orvio {

namespace {

// With the default format a programme from 19:30 to 20:00 local time reads "07:30pm - 08:00pm".
// The POSIX locale keeps the pattern and the AM/PM marks fixed, whatever region or 24-hour setting
// the device has.
std::string nowNextTimeRange(std::uint64_t start, std::uint64_t end) {
    foundation::DateFormatter formatter;
    formatter.setDateFormat("hh:mma");
    formatter.setLocale(foundation::Locale::enUSPOSIX());
    formatter.setTimeZone(foundation::TimeZone::current());
    auto text = [&formatter](std::uint64_t seconds) {
        std::string s = formatter.string(foundation::Date(static_cast<double>(seconds)));
        // The parameter is unsigned char because std::tolower is undefined for negative char
        // values, which bytes above 127 can be.
        std::transform(s.begin(), s.end(), s.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return s;
    };
    return text(start) + " - " + text(end);
}

// Gives no item when there is no image or it cannot be encoded, so callers simply leave artwork
// out. The declared data type must match the encoding of the bytes, here PNG.
std::optional<media::MetadataItem> nowNextArtworkItem(const std::optional<ui::Image>& image) {
    if (!image) return std::nullopt;
    auto png = image->pngData();
    if (!png) return std::nullopt;
    media::MetadataItem item;
    item.identifier = media::MetadataIdentifier::Artwork;
    item.value = *png;
    item.dataType = std::string(media::kMetadataDataTypePNG);
    item.extendedLanguageTag = "und";
    return item;
}

ui::AttributedString nowNextBoldText(const std::string& text, double size, double lineHeight, double letterSpacing) {
    return attributedString(text, design::JEXFontName::sansBold, ui::Color::white(), size, lineHeight, letterSpacing);
}

// The match is exact and case-sensitive: "PG" passes, while "pg" and "MA15+" do not. Comparing a
// std::string with each entry compares contents, not pointers.
bool nowNextIsRatingCode(const std::string& code) {
    static constexpr std::array<const char*, 6> codes{"G", "PG", "M", "MA", "MA15", "R"};
    return std::any_of(codes.begin(), codes.end(), [&code](const char* c) { return code == c; });
}

// Works byte by byte, which is enough for classification codes such as "ma15", which becomes
// "MA15".
std::string nowNextUpper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

}  // namespace

// An empty std::function tests false and is replaced by nowNextTimeRange, so dateFormatter_ can be
// called without a check later on.
JEXPlayerNowNextModel::JEXPlayerNowNextModel(JEXPlayerPlayback& playback, std::optional<restkit::NowNext> nowNext,
                                             JEXPlayerTimeRangeFormatter formatter)
    : playback_(playback),
      nowNext_(std::move(nowNext)),
      dateFormatter_(formatter ? std::move(formatter) : JEXPlayerTimeRangeFormatter(&nowNextTimeRange)) {}

// Only the pair of an update is kept, its house number is dropped. A passthrough subject does not
// replay, so the constructor's pair stands until the next update, and an update without a pair
// clears it.
void JEXPlayerNowNextModel::follow(JEXPlayerNowNextSubject& feed) {
    // The assignment lives as long as the published value, that is as long as this part.
    feed.publisher().map([](const JEXPlayerNowNextUpdate& update) { return update.nowNext; }).assign(nowNext_);
}

// "und" is the standard tag for an undetermined language, so the item is not tied to one language
// even though its locale is the device's.
media::MetadataItem JEXPlayerNowNextModel::makeMetadataItem(media::MetadataIdentifier identifier, std::string value) {
    auto item = media::MetadataItem::text(identifier, std::move(value));
    item.locale = foundation::Locale::current().identifier();
    item.extendedLanguageTag = "und";
    return item;
}

// Works on its own copy of the pair, so a later update from the feed does not alter what the
// caller already holds.
std::optional<restkit::NowNextContainer> JEXPlayerNowNextModel::nowData() const {
    auto pair = nowNext_.get();
    if (!pair) return std::nullopt;
    return pair->now;
}

std::optional<restkit::NowNextContainer> JEXPlayerNowNextModel::nextData() const {
    auto pair = nowNext_.get();
    if (!pair) return std::nullopt;
    return pair->next;
}

// False when there is no current programme: missing data does not count as off air, so callers
// that need a programme must test for it as well.
bool JEXPlayerNowNextModel::isOffAir() const {
    auto now = nowData();
    return now && now->eventType == restkit::NowNextContainer::EventType::OffAir;
}

std::optional<std::string> JEXPlayerNowNextModel::nowTimeText() const {
    auto now = nowData();
    if (!now || isOffAir()) return std::nullopt;
    return dateFormatter_(now->start, now->end);
}

std::optional<std::string> JEXPlayerNowNextModel::nextTimeText() const {
    auto next = nextData();
    if (!next || isOffAir()) return std::nullopt;
    return dateFormatter_(next->start, next->end);
}

// The model's own path wins whenever it is set; the v3 image is consulted only as a fallback.
// squareTwoThumbnailImagePath follows the same order.
std::optional<std::string> JEXPlayerNowNextModel::squareOneThumbnailImagePath() const {
    if (playback_.model().fields().squareOneThumbnail) return playback_.model().fields().squareOneThumbnail;
    return v3Image(playback_.model()).squareOneThumbnail;
}

std::optional<std::string> JEXPlayerNowNextModel::squareTwoThumbnailImagePath() const {
    if (playback_.model().fields().squareTwoThumbnail) return playback_.model().fields().squareTwoThumbnail;
    return v3Image(playback_.model()).squareTwoThumbnail;
}

double JEXPlayerNowNextModel::customInfoImageWidth() {
    return JEXConfig::customInfoImageWidth;
}

double JEXPlayerNowNextModel::customOverlayImageWidth() {
    return JEXConfig::customOverlayImageWidth;
}

// Off air switches to the second square image, with no fallback to the first if that one is
// missing. The width is cut to whole pixels before the path is resized.
std::optional<std::string> JEXPlayerNowNextModel::customInfoImagePath() const {
    auto path = isOffAir() ? squareTwoThumbnailImagePath() : squareOneThumbnailImagePath();
    if (!path) return std::nullopt;
    return resizedImagePath(*path, static_cast<std::int64_t>(customInfoImageWidth()));
}

std::optional<std::string> JEXPlayerNowNextModel::customOverlayImagePath() const {
    auto path = isOffAir() ? squareTwoThumbnailImagePath() : squareOneThumbnailImagePath();
    if (!path) return std::nullopt;
    return resizedImagePath(*path, static_cast<std::int64_t>(customOverlayImageWidth()), true);
}

// ---- Now Playing metadata ----

rx::Publisher<JEXPlayerMetadataList, rx::Never> JEXPlayerNowNextModel::externalMetadata() {
    auto weak = playback_.weakPart(*this);
    return rx::Future<JEXPlayerMetadataList>([weak](rx::Promise<JEXPlayerMetadataList> promise) {
        auto self = weak.lock();
        if (!self) {
            // Answers with an empty list when the part is already gone, so that a subscriber is
            // not left waiting.
            promise({});
            return;
        }
        // The order of the branches matters: a live stream takes the now/next list only while the
        // switch is on, and otherwise falls through to the playlist or programme metadata below.
        if (self->playback_.isLiveStream() && self->playback_.config().nowNextEnabled()) {
            // The inner subscription is stored in a member because it has to outlast this closure:
            // its list may arrive only after an image has loaded.
            self->externalMetaDataCancellable_ = self->externalMetadataWithNowNext().sink(
                [promise](const JEXPlayerMetadataList& list) { promise(list); });
            return;
        }
        if (self->playback_.isPlaylistVideo()) {
            promise(self->externalMetaDataForPlaylist());
            return;
        }
        const auto& f = self->playback_.model().fields();
        JEXPlayerMetadataList items;
        // Both parts are needed for the joined form, for example "Harbour - The Tide"; if either
        // is missing the playback's media title is used.
        std::string titleText =
            (f.seriesTitle && f.title) ? *f.seriesTitle + " - " + *f.title : self->playback_.mediaTitle();
        items.push_back(makeMetadataItem(media::MetadataIdentifier::Title, std::move(titleText)));
        if (f.videoDescription) {
            std::string description = *f.videoDescription;
            // The advice needs both fields and a description to follow. "A storm nears." with
            // classification "m" and advice "Violence" becomes that sentence, a blank line, then
            // "[M] Violence".
            if (f.classification && f.classificationAdvice) {
                description += "\n\n[" + nowNextUpper(*f.classification) + "] " + *f.classificationAdvice;
            }
            items.push_back(makeMetadataItem(media::MetadataIdentifier::Description, std::move(description)));
        }
        items.push_back(
            makeMetadataItem(media::MetadataIdentifier::ExternalContentIdentifier, self->playback_.videoHouseNumber()));
        if (!f.thumbnail) {
            promise(items);
            return;
        }
        const auto path =
            resizedImagePath(*f.thumbnail, static_cast<std::int64_t>(JEXConfig::defaultResizedImageWidth), false);
        // Releases the strong reference before the load, whose callback captures only the items
        // and the promise, so a slow image does not keep the playback alive. The reference f must
        // not be used after this point.
        self.reset();
        // The lambda is mutable because it appends to its own copy of the items. A failed load or
        // encoding still fulfils the promise, just without artwork.
        loadImagePath(path, [items, promise](const ImageResult& result) mutable {
            if (result) {
                if (auto artwork = nowNextArtworkItem(result.value())) items.push_back(*artwork);
            }
            promise(items);
        });
    });
}

rx::Publisher<JEXPlayerMetadataList, rx::Never> JEXPlayerNowNextModel::externalMetadataWithNowNext() {
    auto weak = playback_.weakPart(*this);
    return rx::Future<JEXPlayerMetadataList>([weak](rx::Promise<JEXPlayerMetadataList> promise) {
        auto self = weak.lock();
        if (!self) {
            promise({});
            return;
        }
        const auto now = self->nowData();
        const bool offAir = self->isOffAir();
        const auto& f = self->playback_.model().fields();
        JEXPlayerMetadataList items;
        // The channel's display title goes in as the subtitle only beside a programme title;
        // otherwise the title item below falls back to the media title.
        if (now && f.displayTitle && !offAir) {
            items.push_back(makeMetadataItem(media::MetadataIdentifier::TrackSubtitle, *f.displayTitle));
        }
        items.push_back(makeMetadataItem(media::MetadataIdentifier::Title,
                                         (now && !offAir) ? now->displayTitle : self->playback_.mediaTitle()));
        if (now && now->classification && nowNextIsRatingCode(*now->classification) && !offAir) {
            items.push_back(makeMetadataItem(media::MetadataIdentifier::ContentRating, *now->classification));
        }
        // The description is kept even off air, but nowTimeText is then empty and the time line
        // disappears. On air it reads "07:30pm - 08:00pm", a line break, then the programme's
        // description.
        if (now && now->description) {
            std::string description;
            if (auto time = self->nowTimeText()) description = *time + "\n";
            description += *now->description;
            items.push_back(makeMetadataItem(media::MetadataIdentifier::Description, std::move(description)));
        } else if (f.videoDescription) {
            items.push_back(makeMetadataItem(media::MetadataIdentifier::Description, *f.videoDescription));
        }
        items.push_back(
            makeMetadataItem(media::MetadataIdentifier::ExternalContentIdentifier, self->playback_.videoHouseNumber()));
        auto path = self->customInfoImagePath();
        if (!path) {
            promise(items);
            return;
        }
        // As in externalMetadata, the part is released before loading; f and self are not to be
        // used from here on.
        self.reset();
        loadImagePath(path, [items, promise](const ImageResult& result) mutable {
            if (result) {
                // The image is squared before it is rounded. If rounding or encoding yields
                // nothing, the list goes out with its text items alone.
                if (auto round = roundImage(squareImage(result.value()))) {
                    if (auto artwork = nowNextArtworkItem(*round)) items.push_back(*artwork);
                }
            }
            promise(items);
        });
    });
}

// Returns an empty list when the playback has no playlist. The video supplies the title and the
// playlist the subtitle and description; the artwork is a named app image, so the list is ready
// without a load.
JEXPlayerMetadataList JEXPlayerNowNextModel::externalMetaDataForPlaylist() const {
    JEXPlayerMetadataList items;
    const auto& playlist = playback_.playlistCollection();
    if (!playlist) return items;
    if (playback_.model().fields().title)
        items.push_back(makeMetadataItem(media::MetadataIdentifier::Title, *playback_.model().fields().title));
    items.push_back(makeMetadataItem(media::MetadataIdentifier::TrackSubtitle, playlist->title));
    if (playlist->description) {
        std::string description;
        if (playlist->collectionDisplayDurationAccessible) {
            description = *playlist->collectionDisplayDurationAccessible + "\n";
        }
        description += *playlist->description;
        items.push_back(makeMetadataItem(media::MetadataIdentifier::Description, std::move(description)));
    }
    items.push_back(
        makeMetadataItem(media::MetadataIdentifier::ExternalContentIdentifier, playback_.videoHouseNumber()));
    if (auto tile = ui::Image::named("PlaylistTile")) {
        if (auto artwork = nowNextArtworkItem(roundImage(*tile))) items.push_back(*artwork);
    }
    return items;
}

// ---- Live now/next presentation ----

ui::AttributedString JEXPlayerNowNextModel::streamTitle() const {
    // Off air this line carries the status and nowProgramTitle shows the channel title instead.
    // The same text is used when the channel has no title.
    const auto& channelTitle = playback_.model().fields().channelTitle;
    if (channelTitle && !isOffAir()) return nowNextBoldText(*channelTitle, 24, 30, 1.2);
    return nowNextBoldText("OFF AIR", 24, 0, 3.33);
}

std::optional<ui::AttributedString> JEXPlayerNowNextModel::nowProgramTitle() const {
    auto now = nowData();
    if (now && !isOffAir()) return nowNextBoldText(now->displayTitle, 56, 70, 0.01);
    const auto& channelTitle = playback_.model().fields().channelTitle;
    if (channelTitle) return nowNextBoldText(*channelTitle, 56, 80, 0.01);
    return std::nullopt;
}

std::optional<ui::AttributedString> JEXPlayerNowNextModel::upNextText() const {
    auto next = nextData();
    if (!next || isOffAir()) return std::nullopt;
    return nowNextBoldText("Up next: " + next->displayTitle, 24, 30, 0);
}

std::optional<JEXStatusTheme> JEXPlayerNowNextModel::statusItem() const {
    if (isOffAir()) return std::nullopt;
    return JEXStatusTheme::from("live", "LIVE");
}

std::optional<std::string> JEXPlayerNowNextModel::nextProgramTitle() const {
    auto next = nextData();
    if (next && !isOffAir()) return next->displayTitle;
    return playback_.model().fields().displayTitle;
}

// Time and description are joined by a line break only when both exist, so there is no stray break
// at either end. With neither, the result is an empty string. nextTimeText does its own off-air
// check.
std::string JEXPlayerNowNextModel::nextProgramDescription() const {
    std::vector<std::string> parts;
    if (auto time = nextTimeText()) parts.push_back(*time);
    auto next = nextData();
    if (next && next->description && !isOffAir()) parts.push_back(*next->description);
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) text += '\n';
        text += parts[i];
    }
    return text;
}

// Built from the same getters as the visible panel, so the two stay in step. On air it may read
// "LIVE,Channel One,News,Up next: Weather"; off air, "OFF AIR,Channel One".
std::string JEXPlayerNowNextModel::nowNextAccessibilityLabel() const {
    std::vector<std::string> parts;
    if (!isOffAir()) parts.emplace_back("LIVE");
    parts.push_back(streamTitle().string());
    if (auto now = nowProgramTitle()) parts.push_back(now->string());
    if (auto next = upNextText()) parts.push_back(next->string());
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) text += ',';
        text += parts[i];
    }
    return text;
}

bool JEXPlayerNowNextModel::shouldDisplayNextTab() const {
    return playback_.isLiveStream() && !isOffAir() && nextData().has_value();
}

// Needs both the programme's own flag and the configuration switch. The two button titles and the
// start time below all depend on this check, so they are present or absent together.
bool JEXPlayerNowNextModel::isLiveRewindAllow() const {
    auto now = nowData();
    return now && now->isLiveRewind && playback_.config().liveRewindEnabled();
}

std::optional<std::string> JEXPlayerNowNextModel::watchFromStartTitle() const {
    if (!isLiveRewindAllow()) return std::nullopt;
    return "Watch From Start";
}

std::optional<std::string> JEXPlayerNowNextModel::backToLiveTitle() const {
    if (!isLiveRewindAllow()) return std::nullopt;
    return "Watch Live";
}

std::optional<std::int64_t> JEXPlayerNowNextModel::watchFromStartTime() const {
    if (!isLiveRewindAllow()) return std::nullopt;
    return static_cast<std::int64_t>(nowData()->start);
}

}  // namespace orvio
