#pragma once
// The playlist page: one vertical list of three items (the header, the episodes container with its rail and
// video-info panel, the More Playlists rail). The screen is the data source and delegate of the list and of both
// rails; each rail is told apart by the list item that hosts it. It navigates nowhere itself: episode, Play all and
// playlist links go to its delegate. One screen view per appearance once the loaded model is there; the More
// Playlists collection-shown event at most once per stay on screen. Main thread.
#include <memory>
#include <optional>

#include "analytics/Core/Bus/AnalyticsEmitter.h"
#include "shared/Analytics/CollectionItemAnalytics.h"
#include "shared/Protocols/JEXThemeable.h"
#include "tvOS/Screens/PlaylistDetail/Cells/JEXPlaylistDetailCell.h"
#include "tvOS/Screens/PlaylistDetail/ViewModel/JEXPlaylistDetailViewModel.h"
#include "ui/toolkit/CollectionView.h"
#include "ui/toolkit/ContentViews.h"
#include "ui/toolkit/ViewController.h"

namespace orvio {

class JEXPlaylistDetailViewControllerDelegate {
public:
    virtual ~JEXPlaylistDetailViewControllerDelegate() = default;
    virtual void didSelectNavigationLink(const JEXLink& link) = 0;
};

class JEXPlaylistDetailViewController : public ui::ViewController,
                                        public JEXThemeable,
                                        public JEXPlaylistDetailCellDelegate,
                                        public ui::CollectionViewDataSource,
                                        public ui::CollectionViewDelegate {
public:
    static constexpr const char* kEpisodesTitle = "Episodes In This Playlist";
    static constexpr const char* kMorePlaylistsTitle = "More Playlists";

    explicit JEXPlaylistDetailViewController(std::optional<analytics::AnalyticsEmitter> emitter = std::nullopt);
    std::string typeName() const override { return "JEXPlaylistDetailViewController"; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    std::vector<std::shared_ptr<ui::FocusEnvironment>> preferredFocusEnvironments() const override;

    std::shared_ptr<JEXPlaylistDetailViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<JEXPlaylistDetailViewControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    const std::shared_ptr<const JEXPlaylistDetailViewModel>& viewModel() const { return viewModel_; }
    void setViewModel(std::shared_ptr<const JEXPlaylistDetailViewModel> viewModel);
    bool shiftFocusToTop = false;
    void showSpinner(bool show = true);

    void didSelectPlayAllButton() override;
    void updateSelectedVideoRail(int itemIndex);
    void updateSelectedPlaylist(SectionType sectionType, int itemIndex);

    const std::shared_ptr<ui::CollectionView>& mainCV() const { return mainCV_; }
    const std::shared_ptr<ui::ActivityIndicatorView>& spinnerView() const { return spinnerView_; }

    // MARK: The list and the rails
    int numberOfSections(ui::CollectionView& collectionView) override;
    int numberOfItemsInSection(ui::CollectionView& collectionView, int section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAt(ui::CollectionView& collectionView,
                                                          ui::IndexPath indexPath) override;
    std::optional<ui::Size> sizeForItemAt(ui::CollectionView& collectionView, ui::CollectionViewLayout&,
                                          ui::IndexPath indexPath) override;
    std::optional<ui::EdgeInsets> insetForSectionAt(ui::CollectionView& collectionView, ui::CollectionViewLayout&,
                                                    int section) override;
    void willDisplay(ui::CollectionView& collectionView, ui::CollectionViewCell& cell,
                     ui::IndexPath indexPath) override;
    void didUpdateFocusIn(ui::CollectionView& collectionView, const ui::CollectionViewFocusUpdateContext& context,
                          ui::FocusAnimationCoordinator&) override;
    std::optional<ui::IndexPath> indexPathForPreferredFocusedView(ui::CollectionView&) override;
    bool canFocusItemAt(ui::CollectionView& collectionView, ui::IndexPath indexPath) override;
    void didSelectItemAt(ui::CollectionView& collectionView, ui::IndexPath indexPath) override;

private:
    bool isMain(const ui::CollectionView& collectionView) const { return &collectionView == mainCV_.get(); }
    std::optional<SectionType> getSectionOnMainCV(ui::CollectionView& collectionView, std::optional<int> section);
    std::string getReuseId(SectionType section, bool isMainCV) const;
    void configureCollectionViewCell(ui::CollectionViewCell& cell, int item);
    void emitScreenViewIfNeeded();
    void emitMorePlaylistCollectionViewIfNeeded(ui::CollectionView& collectionView, ui::IndexPath indexPath);

    std::shared_ptr<ui::CollectionView> mainCV_;
    std::shared_ptr<ui::ActivityIndicatorView> spinnerView_;
    std::weak_ptr<JEXPlaylistDetailViewControllerDelegate> delegate_;
    CollectionViewEventIndexTracker collectionViewAnalyticsRegister_;
    std::shared_ptr<const JEXPlaylistDetailViewModel> viewModel_;
    bool shouldEmitScreenView_ = false;
    analytics::AnalyticsEmitter emitter_;
};

}  // namespace orvio
