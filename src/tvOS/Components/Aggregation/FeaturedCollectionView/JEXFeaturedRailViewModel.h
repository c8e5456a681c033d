#pragma once
// The model of the hero carousel at the top of an aggregation page: it lists the page's featured items, fills each
// hero cell (image, title, status tag, the play button's spoken label and link) and runs the trailer preview.
//
// Items are read from the page model at every call (`aggViewModel->aggModel()->aggregationFeaturedCollection()`),
// so the carousel follows the page's current record.
//
// Preview: when a hero cell comes into view (and the viewer's trailer autoplay is on and VoiceOver is off), the
// model asks for the stream token and the video record of the item's trailer, signed with the stream-token key
// through the process's one signer (as the player does), builds the trailer's 720p stream URL with the token and
// the configured on-demand query items, and 5 seconds after both arrived hands the URL to the cell on the main
// run loop, muted unless trailer sound is on. At most one preview request is in flight: a new one, `cancelPlay()`
// or the model's release cancels the pending one. Every failure ends quietly with the still image.
//
// Main thread, except the URL's assembly, which runs on the thread that delivers token and video.
#include <memory>
#include <optional>
#include <string>

#include "foundation/URL.h"
#include "rest-kit/Core/Context.h"
#include "rest-kit/orvio/MixedCollection/CollectionItem.h"
#include "rest-kit/orvio/Playlist/StreamInfo.h"
#include "rest-kit/orvio/Playlist/Streams.h"
#include "rx/Cancellable.h"
#include "rx/Publisher.h"
#include "shared/Analytics/AnalyticsGTM.h"
#include "shared/Components/CardView/tvos/Playlist/JEXPlaylistDataSource.h"
#include "shared/Crypto/OrvioAuth.h"
#include "shared/Player/JEXPlayerError.h"
#include "shared/Player/JEXPlayerTokenAndVideoLoader.h"
#include "shared/Storage/JEXLocalStorage.h"
#include "tvOS/Components/Aggregation/JEXAggregationDataSource.h"
#include "tvOS/Components/Aggregation/JEXAggregationViewModelProvider.h"
#include "ui/toolkit/CollectionViewCell.h"

namespace orvio {

/// How a hero cell reports its play button.
class JEXFeaturedRailViewCellDelegate {
public:
    virtual ~JEXFeaturedRailViewCellDelegate() = default;
    virtual void didTapPlayButton(const JEXLink& link) = 0;
};

/// Loads the stream token and video record of a preview (the player's loading path by default).
class JEXFeaturedPreviewContentProvider {
public:
    virtual ~JEXFeaturedPreviewContentProvider() = default;
    virtual rx::Publisher<JEXPlayerTokenAndVideo, JEXPlayerError> fetchAuthTokenAndVideo(
        std::shared_ptr<const OrvioAuth> orvioAuth, double serverOffset, const std::string& secret,
        std::shared_ptr<const restkit::Context> context, const std::string& houseNumber) const;
};

class JEXFeaturedRailViewModel : public AnalyticsGTM, public std::enable_shared_from_this<JEXFeaturedRailViewModel> {
public:
    struct Dependencies {
        /// Default: the player's loading path.
        std::shared_ptr<const JEXFeaturedPreviewContentProvider> contentProvider;
        /// Default: the catalogue API's context with its default time-out.
        std::shared_ptr<const restkit::Context> context;
        /// Default: `JEXConfig::shared()`.
        std::shared_ptr<const JEXConfig> jexConfig;
        /// The viewer's trailer settings. Default: `JEXLocalStorage::shared()`.
        std::shared_ptr<const LocalStorageProtocol> localStorage;
        /// Where the server time offset is read. Default: `JEXLocalStorage::shared()`.
        std::shared_ptr<const JEXLocalStorage> serverOffsetStore;
        /// Default: a `JEXDefaultPlaylistImageLoader`.
        std::shared_ptr<const JEXPlaylistImageLoaderProtocol> imageLoader;
    };

    static std::shared_ptr<JEXFeaturedRailViewModel> make(
        std::shared_ptr<const JEXAggregationViewModelProvider> aggViewModel, Dependencies dependencies = {});

    const std::shared_ptr<const JEXAggregationViewModelProvider>& aggViewModel() const { return aggViewModel_; }
    const std::shared_ptr<const LocalStorageProtocol>& localStorage() const { return localStorage_; }
    void setLocalStorage(std::shared_ptr<const LocalStorageProtocol> storage) { localStorage_ = std::move(storage); }
    void setJexConfig(std::shared_ptr<const JEXConfig> config) { jexConfig_ = std::move(config); }
    void setScreenType(std::optional<std::string> screenType) { screenType_ = std::move(screenType); }

    // AnalyticsGTM
    std::shared_ptr<const JEXConfig> jexConfig() const override { return jexConfig_; }
    std::optional<std::string> screenType() const override { return screenType_; }

    /// The featured collection's items; empty without a page record or featured collection.
    std::vector<restkit::MixedCollection::Item> items() const;
    int numberOfItems() const;
    /// Fills a hero cell for the item at the index path's item; other cells and missing items are left alone.
    void configureCell(ui::CollectionViewCell& cell, ui::IndexPath indexPath,
                       std::weak_ptr<JEXFeaturedRailViewCellDelegate> delegate);
    /// A new, not featured card model of the item, without progress or now/next.
    std::shared_ptr<JEXAggregationDataSource> cardDataSource(int index) const;
    /// Shows the cell's image and, when the settings allow it, starts the item's preview request.
    void playVideo(const std::shared_ptr<ui::CollectionViewCell>& cell, ui::IndexPath indexPath);
    /// Drops the pending preview request.
    void cancelPlay();
    /// Whether a preview request is pending (for tests).
    bool hasPendingPreview() const { return playerCancellable_.isActive(); }

    /// The preview URL of an item's trailer: one URL or none, or a failure (`viewModelCouldNotLoad`).
    rx::Publisher<std::optional<foundation::URL>, JEXPlayerError> refreshToken(
        const restkit::CollectionItem& item) const;
    /// `hls-latest` when present and switched on, else `hls`.
    std::optional<restkit::StreamInfo> getHlsStream(const std::optional<restkit::Streams>& streams) const;
    /// The 720p rendition with its own query items, then "hdnea" = token, then the on-demand query items.
    std::optional<foundation::URL> generatePlayableURL(const std::optional<restkit::StreamInfo>& streamSource,
                                                       const std::string& token) const;

protected:
    JEXFeaturedRailViewModel(std::shared_ptr<const JEXAggregationViewModelProvider> aggViewModel,
                             Dependencies dependencies);

private:
    std::optional<JEXLink> link(ui::IndexPath indexPath) const;

    std::optional<std::string> screenType_;
    std::shared_ptr<const JEXAggregationViewModelProvider> aggViewModel_;
    std::shared_ptr<const JEXFeaturedPreviewContentProvider> contentProvider_;
    std::shared_ptr<const OrvioAuth> orvioAuth_;
    /// The stream-token key: the one setting the player signs with. Never logged.
    std::string secret_;
    std::shared_ptr<const restkit::Context> context_;
    std::shared_ptr<const JEXConfig> jexConfig_;
    std::shared_ptr<const LocalStorageProtocol> localStorage_;
    std::shared_ptr<const JEXLocalStorage> serverOffsetStore_;
    std::shared_ptr<const JEXPlaylistImageLoaderProtocol> imageLoader_;
    rx::Cancellable playerCancellable_;  // last: released first
};

}  // namespace orvio
