/*
 * Fills hero cells from the page's featured items and runs the delayed trailer preview for one of
 * them at a time. The item list is read afresh at each call, so an index is checked against the
 * list of that moment. The play button's spoken label is put together from the cell's views after
 * they are filled. A preview goes from trailer id to token and video, to stream variant, to final
 * URL, in one chain held by `playerCancellable_`; replacing or clearing that member ends it.
 */
#include "tvOS/Components/Aggregation/FeaturedCollectionView/JEXFeaturedRailViewModel.h"

#include "dispatch/Queue.h"
#include "foundation/Text.h"
#include "foundation/URLComponents.h"
#include "rx/Sources.h"
#include "shared/Extensions/AppFonts.h"
#include "shared/Extensions/CollectionItemV3Image.h"
#include "shared/Extensions/ImagePathResizing.h"
#include "shared/Networking/OrvioAPIContext.h"
#include "tvOS/Components/Aggregation/FeaturedCollectionView/JEXFeaturedRailViewCell.h"
#include "ui/toolkit/Accessibility.h"
#include "ui/toolkit/Screen.h"

namespace orvio {
namespace {

// Counted from the arrival of token and video, because the delay stands behind the request in the
// chain, not from the moment the cell appears.
constexpr double kHeroPreviewDelaySeconds = 5.0;

using HeroPreviewURL = std::optional<foundation::URL>;

}  // namespace

rx::Publisher<JEXPlayerTokenAndVideo, JEXPlayerError> JEXFeaturedPreviewContentProvider::fetchAuthTokenAndVideo(
    std::shared_ptr<const OrvioAuth> orvioAuth, double serverOffset, const std::string& secret,
    std::shared_ptr<const restkit::Context> context, const std::string& houseNumber) const {
    return JEXPlayerTokenAndVideoLoader::fetchAuthTokenAndVideo(std::move(orvioAuth), serverOffset, secret,
                                                                std::move(context), houseNumber);
}

std::shared_ptr<JEXFeaturedRailViewModel> JEXFeaturedRailViewModel::make(
    std::shared_ptr<const JEXAggregationViewModelProvider> aggViewModel, Dependencies dependencies) {
    // The constructor is protected, so `make_shared` cannot call it; this local subclass opens it
    // up. Shared ownership is required, since the preview chain relies on `weak_from_this()`.
    struct Made final : JEXFeaturedRailViewModel {
        Made(std::shared_ptr<const JEXAggregationViewModelProvider> a, Dependencies d)
            : JEXFeaturedRailViewModel(std::move(a), std::move(d)) {}
    };
    return std::make_shared<Made>(std::move(aggViewModel), std::move(dependencies));
}

// A null dependency is replaced by its default here, and the methods use these members without
// null checks. The signing key is copied once, at construction.
JEXFeaturedRailViewModel::JEXFeaturedRailViewModel(std::shared_ptr<const JEXAggregationViewModelProvider> aggViewModel,
                                                   Dependencies dependencies)
    : aggViewModel_(std::move(aggViewModel)),
      contentProvider_(dependencies.contentProvider ? std::move(dependencies.contentProvider)
                                                    : std::make_shared<const JEXFeaturedPreviewContentProvider>()),
      orvioAuth_(OrvioAuth::singleton()),
      secret_(OrvioAuth::configuredSecret()),
      context_(dependencies.context ? std::move(dependencies.context) : std::make_shared<const OrvioAPIContext>()),
      jexConfig_(dependencies.jexConfig ? std::move(dependencies.jexConfig) : JEXConfig::shared()),
      localStorage_(dependencies.localStorage ? std::move(dependencies.localStorage) : JEXLocalStorage::shared()),
      serverOffsetStore_(dependencies.serverOffsetStore ? std::move(dependencies.serverOffsetStore)
                                                        : JEXLocalStorage::shared()),
      imageLoader_(dependencies.imageLoader ? std::move(dependencies.imageLoader)
                                            : std::make_shared<const JEXDefaultPlaylistImageLoader>()) {}

// Returns a copy, so a caller must keep the vector alive while it uses a pointer to one of its
// items, as the local `all` does in the other methods.
std::vector<restkit::MixedCollection::Item> JEXFeaturedRailViewModel::items() const {
    if (!aggViewModel_) return {};
    const auto page = aggViewModel_->aggModel();
    if (!page) return {};
    const auto featured = page->aggregationFeaturedCollection();
    if (!featured) return {};
    return featured->items();
}

int JEXFeaturedRailViewModel::numberOfItems() const {
    return static_cast<int>(items().size());
}

std::shared_ptr<JEXAggregationDataSource> JEXFeaturedRailViewModel::cardDataSource(int index) const {
    const auto all = items();
    const auto* item = foundation::text::safe(all, index);
    if (!item || !*item) return nullptr;
    JEXAggregationDataSource::Arguments arguments;
    arguments.model = *item;
    return JEXAggregationDataSource::make(std::move(arguments));
}

void JEXFeaturedRailViewModel::configureCell(ui::CollectionViewCell& cell, ui::IndexPath indexPath,
                                             std::weak_ptr<JEXFeaturedRailViewCellDelegate> delegate) {
    auto* hero = dynamic_cast<JEXFeaturedRailViewCell*>(&cell);
    if (!hero) return;
    const auto all = items();
    const auto* item = foundation::text::safe(all, indexPath.item);
    if (!item || !*item) return;
    // The first write to the cell: the early returns stand above it, so an unsuitable cell or
    // index changes nothing.
    hero->setDelegate(std::move(delegate));
    const auto card = cardDataSource(indexPath.row());

    const auto images = v3Image(**item);
    auto path = images.thumbnail;
    if (!path) path = images.titledThumbnail;
    if (path) {
        const auto screen = ui::Screen::main().bounds().size;
        imageLoader_->loadImage(*hero->imageView(), resizedImagePath(*path, screen, true));
    } else {
        // A cell may still show an earlier item's picture, so a missing path has to clear it.
        hero->imageView()->setImage(std::nullopt);
    }

    const auto title = card ? card->primaryTextStyleItem() : std::nullopt;
    hero->primaryLabel()->setText(title ? std::optional<std::string>(title->text) : std::nullopt);
    hero->showLogo()->setHidden(true);

    const auto status = card ? card->statusItem() : std::nullopt;
    if (status) {
        orvioText(*hero->statusLabel(), status->textStyle());
        hero->statusView()->setHidden(false);
        hero->statusView()->setBackgroundColor(status->backgroundColor());
    } else {
        // Hiding the tag is not enough: the spoken label below reads this label's text, so an old
        // status would still be spoken.
        hero->statusLabel()->setText(std::nullopt);
        hero->statusView()->setHidden(true);
    }
    // Has to follow the change of the tag's visibility, which the spacer copies.
    hero->updateContentSpacing();

    // Counts from one for the listener: index 2 in a list of five gives "featured 3 of 5".
    const std::string position = "featured " + std::to_string(indexPath.item + 1) + " of " + std::to_string(all.size());
    std::vector<std::optional<std::string>> spoken{hero->statusLabel()->text(), hero->primaryLabel()->text(), position,
                                                   hero->playButton()->titleLabel()->text()};
    std::string label;
    bool first = true;
    for (const auto& part : spoken) {
        if (!part) continue;
        if (!first) label += ", ";
        label += *part;
        first = false;
    }
    hero->playButton()->setAccessibilityLabel(label);
    // Set even when there is no link, so that a reused cell drops the one of the earlier item.
    hero->playButton()->setLink(link(indexPath));
}

std::optional<JEXLink> JEXFeaturedRailViewModel::link(ui::IndexPath indexPath) const {
    const auto all = items();
    const auto* item = foundation::text::safe(all, indexPath.item);
    if (!item || !*item) return std::nullopt;
    const auto path = (*item)->deeplinkHref();
    if (!path) return std::nullopt;
    std::any userInfo;
    // `aggViewModel_` is not null here, as an item was found through it. Without a referrer the
    // link carries an empty user info.
    if (auto referrer = aggViewModel_->linkReferrer(indexPath.section, indexPath.row())) userInfo = *referrer;
    return JEXLink::withUserInfo(*path, std::move(userInfo));
}

void JEXFeaturedRailViewModel::playVideo(const std::shared_ptr<ui::CollectionViewCell>& cell, ui::IndexPath indexPath) {
    auto hero = std::dynamic_pointer_cast<JEXFeaturedRailViewCell>(cell);
    if (!hero) return;
    const auto all = items();
    const auto* item = foundation::text::safe(all, indexPath.item);
    if (!item || !*item) return;
    hero->contentView()->setAlpha(1.0);
    hero->showImageView();
    // Tested after the still image is shown, so the cell is in its resting state whether or not a
    // preview follows.
    if (!localStorage_->isAutoPlayTrailerEnabled() || ui::Accessibility::isVoiceOverRunning()) return;

    // The model owns the subscription, and a strong pointer captured in the chain would make the
    // subscription own the model; the weak one avoids that cycle.
    std::weak_ptr<JEXFeaturedRailViewModel> weak = weak_from_this();
    // The chain holds the cell until the request finishes or is cancelled, and drops values once the model is gone.
    playerCancellable_ =
        refreshToken(**item)
            .replaceError(HeroPreviewURL{})
            .delay(kHeroPreviewDelaySeconds, dispatch::Queue::main())
            .withUnretained(weak)
            .sink([hero](const std::pair<std::shared_ptr<JEXFeaturedRailViewModel>, HeroPreviewURL>& value) {
                const auto& [model, url] = value;
                // Empty for an item without a trailer, for a stream without a usable address and
                // for a failed request, which `replaceError` has turned into an empty value.
                if (!url) return;
                // The sound setting is read now, after the delay, so a change made during the wait
                // still counts.
                hero->playVideo(*url, !model->localStorage_->isAutoPlayTrailerWithSoundEnabled());
            });
}

void JEXFeaturedRailViewModel::cancelPlay() {
    // Assigning an empty handle releases the old one and so cancels it, during the request as well
    // as during the delay.
    playerCancellable_ = rx::Cancellable();
}

rx::Publisher<std::optional<foundation::URL>, JEXPlayerError> JEXFeaturedRailViewModel::refreshToken(
    const restkit::CollectionItem& item) const {
    const auto trailer = item.trailerInfo();
    if (!trailer || !trailer->id) return rx::Just<JEXPlayerError>(HeroPreviewURL{});
    const double offset = serverOffsetStore_->serverTimeOffset();
    std::weak_ptr<const JEXFeaturedRailViewModel> weak = weak_from_this();
    return contentProvider_->fetchAuthTokenAndVideo(orvioAuth_, offset, secret_, context_, *trailer->id)
        .withUnretained(weak)
        .map([](const std::pair<std::shared_ptr<const JEXFeaturedRailViewModel>, JEXPlayerTokenAndVideo>& value)
                 -> HeroPreviewURL {
            const auto& [model, tokenAndVideo] = value;
            const auto& playlist = tokenAndVideo.video.fields().playlist;
            // Just the first playlist entry is used; its streams may be absent, which
            // `getHlsStream` and `generatePlayableURL` hand on as no URL.
            if (!playlist || playlist->empty()) return std::nullopt;
            return model->generatePlayableURL(model->getHlsStream(playlist->front().streams), tokenAndVideo.token);
        })
        .mapError([](const JEXPlayerError&) { return JEXPlayerError::viewModelCouldNotLoad(); });
}

std::optional<restkit::StreamInfo> JEXFeaturedRailViewModel::getHlsStream(
    const std::optional<restkit::Streams>& streams) const {
    if (!streams) return std::nullopt;
    // The switch is asked only when the variant exists. The fallback is returned even when it
    // lacks a 720p address; `generatePlayableURL` catches that.
    if (streams->hlsV4 && jexConfig_->hls4StreamEnabled()) return streams->hlsV4;
    return streams->hls;
}

// With the token "tok 1", 720.m3u8?a=1 becomes 720.m3u8?a=1&hdnea=tok%201, followed by the
// configured items if there are some. Items are appended, not merged, so a name that comes twice
// stays twice.
std::optional<foundation::URL> JEXFeaturedRailViewModel::generatePlayableURL(
    const std::optional<restkit::StreamInfo>& streamSource, const std::string& token) const {
    if (!streamSource || !streamSource->hd720) return std::nullopt;
    auto components = foundation::URLComponents::parse(*streamSource->hd720);
    if (!components) return std::nullopt;
    auto query = components->queryItems().value_or(std::vector<foundation::URLQueryItem>{});
    query.push_back({"hdnea", token});
    for (const auto& [name, value] : jexConfig_->remotePlaylistQueryParamsVod()) query.push_back({name, value});
    components->setQueryItems(query);
    return components->url();
}

}  // namespace orvio
