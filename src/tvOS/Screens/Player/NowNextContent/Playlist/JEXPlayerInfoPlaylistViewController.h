#pragma once
// The info panel of a playlist video, titled "Episodes In This Playlist": a rail of the playlist's other videos
// (the ones after the playing video, then the ones before it), each an episode card. Choosing a card sends the
// episode's player link on `upNextEpisodeSelectionSubject` (after the unstructured event "ue_pl_player_upnext",
// when the configuration allows). `upNext` shows the rail over the whole panel (the info tab); `upNextInfoCombined`
// puts a 725-point block with the playlist's circular tile, title and duration left of it (the overlay before
// tvOS 15). The episode list is taken once, at the first read, and kept for the panel's life. Main thread only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analytics/Core/Bus/AnalyticsEmitter.h"
#include "design-system/common/View/VELTextStyledLabel.h"
#include "rx/PassthroughSubject.h"
#include "shared/Components/CardView/tvos/Playlist/JEXPlaylistDataSource.h"
#include "shared/Config/JEXConfigProvider.h"
#include "shared/Environment/AppEnvironment.h"
#include "shared/Routing/JEXLink.h"
#include "tvOS/Screens/Player/JEXPlayerViewModel.h"
#include "ui/toolkit/CollectionView.h"
#include "ui/toolkit/ImageView.h"
#include "ui/toolkit/StackView.h"
#include "ui/toolkit/ViewController.h"

namespace orvio {

enum class CustomInfoTabType { upNext, upNextInfoCombined };

class JEXPlayerInfoPlaylistViewModel {
public:
    static constexpr const char* kControllerTitle = "Episodes In This Playlist";
    static constexpr const char* kTileImageName = "PlaylistTile";
    static constexpr const char* kThumbnailImageName = "episodeThumbnail";

    JEXPlayerInfoPlaylistViewModel(std::shared_ptr<JEXPlayerViewModel> playerViewModel,
                                   CustomInfoTabType customInfoTabType)
        : playerViewModel_(std::move(playerViewModel)), customInfoTabType_(customInfoTabType) {}

    /// The playlist's videos after the playing one, then those before it (all of them when it is not found).
    const std::vector<restkit::Video>& episodes();
    void setEpisodes(std::vector<restkit::Video> episodes) { episodes_ = std::move(episodes); }

    std::string controllerTitle() const { return kControllerTitle; }
    CustomInfoTabType tabType() const { return customInfoTabType_; }
    std::optional<std::string> playlistTitle() const { return playerViewModel_->playlistTitle(); }
    std::optional<std::string> duration() const { return playerViewModel_->playlistDisplayDurationAccessible(); }
    std::optional<ui::Image> playlistTileImage() const;
    double infoContainerWidth() const { return customInfoTabType_ == CustomInfoTabType::upNext ? 0 : 725; }

    std::optional<std::string> getEpisodeImagePath(int index);
    std::optional<std::string> getShowTitle(int index);
    std::optional<std::string> getEpisodeTitle(int index);
    /// The episode's deep link with the playlist (and the playing video's channel) as query items; none without a
    /// deep link or playlist id.
    std::optional<JEXLink> getEpisodeLink(int index);
    /// "<episode title> from <show title>", or "" unless both are present.
    std::string getEpisodeA11yText(int index);

private:
    const restkit::Video* episodeAt(int index);

    std::shared_ptr<JEXPlayerViewModel> playerViewModel_;
    CustomInfoTabType customInfoTabType_;
    std::optional<std::vector<restkit::Video>> episodes_;
};

class JEXPlayerInfoPlaylistViewController : public ui::ViewController,
                                            public ui::CollectionViewDataSource,
                                            public ui::CollectionViewDelegate {
public:
    /// No loader: the default one; no configuration: the shared one; the emitter defaults to the environment's.
    explicit JEXPlayerInfoPlaylistViewController(
        std::shared_ptr<JEXPlayerInfoPlaylistViewModel> viewModel,
        std::shared_ptr<const JEXPlaylistImageLoaderProtocol> imageLoader = nullptr,
        std::shared_ptr<const JEXConfigProvider> jexConfig = nullptr,
        analytics::AnalyticsEmitter emitter = AppEnvironment::currentEmitter());
    std::string typeName() const override { return "JEXPlayerInfoPlaylistViewController"; }

    rx::Publisher<JEXLink, rx::Never> upNextEpisodeSelectionSubject() const {
        return upNextEpisodeSelectionSubject_.publisher();
    }
    const std::shared_ptr<JEXPlayerInfoPlaylistViewModel>& viewModel() const { return viewModel_; }

    const std::shared_ptr<ui::View>& infoContainerView() const { return infoContainerView_; }
    const std::shared_ptr<ui::View>& upNextContainerView() const { return upNextContainerView_; }
    const std::shared_ptr<ui::ImageView>& playlistTileImageView() const { return playlistTileImageView_; }
    const std::shared_ptr<design::VELTextStyledLabel>& playlistTitleLabel() const { return playlistTitleLabel_; }
    const std::shared_ptr<design::VELTextStyledLabel>& playlistDurationLabel() const { return playlistDurationLabel_; }
    const std::shared_ptr<ui::CollectionView>& upNextCollectionView() const { return upNextCollectionView_; }

    void viewDidLoad() override;

    int numberOfItemsInSection(ui::CollectionView&, int section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAt(ui::CollectionView&, ui::IndexPath indexPath) override;
    std::optional<ui::Size> sizeForItemAt(ui::CollectionView&, ui::CollectionViewLayout&, ui::IndexPath) override;
    std::optional<ui::EdgeInsets> insetForSectionAt(ui::CollectionView&, ui::CollectionViewLayout&, int) override;
    void didSelectItemAt(ui::CollectionView&, ui::IndexPath indexPath) override;

private:
    void configureUI();
    void configureCommonUI();
    void configureInfoContainerView();
    void configureUpNextContainerView();
    void emitUnstructuredEventOnEpisodeTap();

    std::shared_ptr<ui::View> infoContainerView_;
    std::shared_ptr<ui::View> upNextContainerView_;
    std::shared_ptr<ui::ImageView> playlistTileImageView_;
    std::shared_ptr<ui::StackView> playlistInfoStackView_;
    std::shared_ptr<design::VELTextStyledLabel> playlistTitleLabel_;
    std::shared_ptr<design::VELTextStyledLabel> playlistDurationLabel_;
    std::shared_ptr<ui::CollectionView> upNextCollectionView_;
    std::shared_ptr<JEXPlayerInfoPlaylistViewModel> viewModel_;
    std::shared_ptr<const JEXPlaylistImageLoaderProtocol> imageLoader_;
    std::shared_ptr<const JEXConfigProvider> jexConfig_;
    analytics::AnalyticsEmitter emitter_;
    rx::PassthroughSubject<JEXLink> upNextEpisodeSelectionSubject_;
};

}  // namespace orvio
