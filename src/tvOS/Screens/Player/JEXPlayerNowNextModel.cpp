// The live channel's now/next: Now Playing metadata for the info panel and the texts of the now/next panel.
#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "foundation/Locale.h"
#include "rx/Future.h"
#include "shared/Config/JEXConfig.h"
#include "shared/Extensions/AppFonts.h"
#include "shared/Extensions/CollectionItemV3Image.h"
#include "shared/Extensions/ImageLoading.h"
#include "shared/Extensions/ImagePathResizing.h"
#include "shared/Extensions/UIImageHelpers.h"
#include "tvOS/Screens/Player/JEXPlayerViewModel.h"

namespace orvio {

namespace {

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

bool nowNextIsRatingCode(const std::string& code) {
    static constexpr std::array<const char*, 6> codes{"G", "PG", "M", "MA", "MA15", "R"};
    return std::any_of(codes.begin(), codes.end(), [&code](const char* c) { return code == c; });
}

std::string nowNextUpper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

}  // namespace

media::MetadataItem JEXPlayerViewModel::makeMetadataItem(media::MetadataIdentifier identifier, std::string value) {
    auto item = media::MetadataItem::text(identifier, std::move(value));
    item.locale = foundation::Locale::current().identifier();
    item.extendedLanguageTag = "und";
    return item;
}

std::optional<restkit::NowNextContainer> JEXPlayerViewModel::nowData() const {
    auto pair = nowNext_.get();
    if (!pair) return std::nullopt;
    return pair->now;
}

std::optional<restkit::NowNextContainer> JEXPlayerViewModel::nextData() const {
    auto pair = nowNext_.get();
    if (!pair) return std::nullopt;
    return pair->next;
}

bool JEXPlayerViewModel::isOffAir() const {
    auto now = nowData();
    return now && now->eventType == restkit::NowNextContainer::EventType::OffAir;
}

std::optional<std::string> JEXPlayerViewModel::nowTimeText() const {
    auto now = nowData();
    if (!now || isOffAir()) return std::nullopt;
    return dateFormatter_(now->start, now->end);
}

std::optional<std::string> JEXPlayerViewModel::nextTimeText() const {
    auto next = nextData();
    if (!next || isOffAir()) return std::nullopt;
    return dateFormatter_(next->start, next->end);
}

std::optional<std::string> JEXPlayerViewModel::squareOneThumbnailImagePath() const {
    if (model_.fields().squareOneThumbnail) return model_.fields().squareOneThumbnail;
    return v3Image(model_).squareOneThumbnail;
}

std::optional<std::string> JEXPlayerViewModel::squareTwoThumbnailImagePath() const {
    if (model_.fields().squareTwoThumbnail) return model_.fields().squareTwoThumbnail;
    return v3Image(model_).squareTwoThumbnail;
}

double JEXPlayerViewModel::customInfoImageWidth() {
    return JEXConfig::customInfoImageWidth;
}

double JEXPlayerViewModel::customOverlayImageWidth() {
    return JEXConfig::customOverlayImageWidth;
}

std::optional<std::string> JEXPlayerViewModel::customInfoImagePath() const {
    auto path = isOffAir() ? squareTwoThumbnailImagePath() : squareOneThumbnailImagePath();
    if (!path) return std::nullopt;
    return resizedImagePath(*path, static_cast<std::int64_t>(customInfoImageWidth()));
}

std::optional<std::string> JEXPlayerViewModel::customOverlayImagePath() const {
    auto path = isOffAir() ? squareTwoThumbnailImagePath() : squareOneThumbnailImagePath();
    if (!path) return std::nullopt;
    return resizedImagePath(*path, static_cast<std::int64_t>(customOverlayImageWidth()), true);
}

// ---- Now Playing metadata ----

rx::Publisher<JEXPlayerViewModel::MetadataList, rx::Never> JEXPlayerViewModel::externalMetadata() {
    std::weak_ptr<JEXPlayerViewModel> weak = weak_from_this();
    return rx::Future<MetadataList>([weak](rx::Promise<MetadataList> promise) {
        auto self = weak.lock();
        if (!self) {
            promise({});
            return;
        }
        if (self->isLiveStream() && self->jexConfig_->nowNextEnabled()) {
            self->externalMetaDataCancellable_ =
                self->externalMetadataWithNowNext().sink([promise](const MetadataList& list) { promise(list); });
            return;
        }
        if (self->isPlaylistVideo()) {
            promise(self->externalMetaDataForPlaylist());
            return;
        }
        const auto& f = self->model_.fields();
        MetadataList items;
        std::string titleText = (f.seriesTitle && f.title) ? *f.seriesTitle + " - " + *f.title : self->mediaTitle();
        items.push_back(makeMetadataItem(media::MetadataIdentifier::Title, std::move(titleText)));
        if (f.videoDescription) {
            std::string description = *f.videoDescription;
            if (f.classification && f.classificationAdvice) {
                description += "\n\n[" + nowNextUpper(*f.classification) + "] " + *f.classificationAdvice;
            }
            items.push_back(makeMetadataItem(media::MetadataIdentifier::Description, std::move(description)));
        }
        items.push_back(
            makeMetadataItem(media::MetadataIdentifier::ExternalContentIdentifier, self->videoHouseNumber()));
        if (!f.thumbnail) {
            promise(items);
            return;
        }
        const auto path =
            resizedImagePath(*f.thumbnail, static_cast<std::int64_t>(JEXConfig::defaultResizedImageWidth), false);
        self.reset();
        loadImagePath(path, [items, promise](const ImageResult& result) mutable {
            if (result) {
                if (auto artwork = nowNextArtworkItem(result.value())) items.push_back(*artwork);
            }
            promise(items);
        });
    });
}

rx::Publisher<JEXPlayerViewModel::MetadataList, rx::Never> JEXPlayerViewModel::externalMetadataWithNowNext() {
    std::weak_ptr<JEXPlayerViewModel> weak = weak_from_this();
    return rx::Future<MetadataList>([weak](rx::Promise<MetadataList> promise) {
        auto self = weak.lock();
        if (!self) {
            promise({});
            return;
        }
        const auto now = self->nowData();
        const bool offAir = self->isOffAir();
        const auto& f = self->model_.fields();
        MetadataList items;
        if (now && f.displayTitle && !offAir) {
            items.push_back(makeMetadataItem(media::MetadataIdentifier::TrackSubtitle, *f.displayTitle));
        }
        items.push_back(makeMetadataItem(media::MetadataIdentifier::Title,
                                         (now && !offAir) ? now->displayTitle : self->mediaTitle()));
        if (now && now->classification && nowNextIsRatingCode(*now->classification) && !offAir) {
            items.push_back(makeMetadataItem(media::MetadataIdentifier::ContentRating, *now->classification));
        }
        if (now && now->description) {
            std::string description;
            if (auto time = self->nowTimeText()) description = *time + "\n";
            description += *now->description;
            items.push_back(makeMetadataItem(media::MetadataIdentifier::Description, std::move(description)));
        } else if (f.videoDescription) {
            items.push_back(makeMetadataItem(media::MetadataIdentifier::Description, *f.videoDescription));
        }
        items.push_back(
            makeMetadataItem(media::MetadataIdentifier::ExternalContentIdentifier, self->videoHouseNumber()));
        auto path = self->customInfoImagePath();
        if (!path) {
            promise(items);
            return;
        }
        self.reset();
        loadImagePath(path, [items, promise](const ImageResult& result) mutable {
            if (result) {
                if (auto round = roundImage(squareImage(result.value()))) {
                    if (auto artwork = nowNextArtworkItem(*round)) items.push_back(*artwork);
                }
            }
            promise(items);
        });
    });
}

JEXPlayerViewModel::MetadataList JEXPlayerViewModel::externalMetaDataForPlaylist() const {
    MetadataList items;
    if (!playlistCollection_) return items;
    if (model_.fields().title)
        items.push_back(makeMetadataItem(media::MetadataIdentifier::Title, *model_.fields().title));
    items.push_back(makeMetadataItem(media::MetadataIdentifier::TrackSubtitle, playlistCollection_->title));
    if (playlistCollection_->description) {
        std::string description;
        if (playlistCollection_->collectionDisplayDurationAccessible) {
            description = *playlistCollection_->collectionDisplayDurationAccessible + "\n";
        }
        description += *playlistCollection_->description;
        items.push_back(makeMetadataItem(media::MetadataIdentifier::Description, std::move(description)));
    }
    items.push_back(makeMetadataItem(media::MetadataIdentifier::ExternalContentIdentifier, videoHouseNumber()));
    if (auto tile = ui::Image::named("PlaylistTile")) {
        if (auto artwork = nowNextArtworkItem(roundImage(*tile))) items.push_back(*artwork);
    }
    return items;
}

// ---- Live now/next presentation ----

ui::AttributedString JEXPlayerViewModel::streamTitle() const {
    const auto& channelTitle = model_.fields().channelTitle;
    if (channelTitle && !isOffAir()) return nowNextBoldText(*channelTitle, 24, 30, 1.2);
    return nowNextBoldText("OFF AIR", 24, 0, 3.33);
}

std::optional<ui::AttributedString> JEXPlayerViewModel::nowProgramTitle() const {
    auto now = nowData();
    if (now && !isOffAir()) return nowNextBoldText(now->displayTitle, 56, 70, 0.01);
    const auto& channelTitle = model_.fields().channelTitle;
    if (channelTitle) return nowNextBoldText(*channelTitle, 56, 80, 0.01);
    return std::nullopt;
}

std::optional<ui::AttributedString> JEXPlayerViewModel::upNextText() const {
    auto next = nextData();
    if (!next || isOffAir()) return std::nullopt;
    return nowNextBoldText("Up next: " + next->displayTitle, 24, 30, 0);
}

std::optional<JEXStatusTheme> JEXPlayerViewModel::statusItem() const {
    if (isOffAir()) return std::nullopt;
    return JEXStatusTheme::from("live", "LIVE");
}

std::optional<std::string> JEXPlayerViewModel::nextProgramTitle() const {
    auto next = nextData();
    if (next && !isOffAir()) return next->displayTitle;
    return model_.fields().displayTitle;
}

std::string JEXPlayerViewModel::nextProgramDescription() const {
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

std::string JEXPlayerViewModel::nowNextAccessibilityLabel() const {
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

bool JEXPlayerViewModel::shouldDisplayNextTab() const {
    return isLiveStream() && !isOffAir() && nextData().has_value();
}

bool JEXPlayerViewModel::isLiveRewindAllow() const {
    auto now = nowData();
    return now && now->isLiveRewind && jexConfig_->liveRewindEnabled();
}

std::optional<std::string> JEXPlayerViewModel::watchFromStartTitle() const {
    if (!isLiveRewindAllow()) return std::nullopt;
    return "Watch From Start";
}

std::optional<std::string> JEXPlayerViewModel::backToLiveTitle() const {
    if (!isLiveRewindAllow()) return std::nullopt;
    return "Watch Live";
}

std::optional<std::int64_t> JEXPlayerViewModel::watchFromStartTime() const {
    if (!isLiveRewindAllow()) return std::nullopt;
    return static_cast<std::int64_t>(nowData()->start);
}

bool JEXPlayerViewModel::eligibleForAppleDemoPlayback() const {
    const std::string classification = model_.fields().classification.value_or("");
    return classification != "M" && classification != "MA" && classification != "MA15" && classification != "R";
}

bool JEXPlayerViewModel::appleDemoPlaybackLimitExceeded(double time) {
    return time >= static_cast<double>(JEXConfig::playerAppleDemoModePlaybackLimit);
}

}  // namespace orvio
