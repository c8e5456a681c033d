#pragma once
// The full-screen player of one playback. It hosts the system player view controller as a child that fills the
// screen and drives one queue player with the view model's playlist items (preroll, classification, programme,
// trailer, live stream) in order: it starts at the resume point, saves watch progress on whole minutes of the
// main item and when playback pauses, ends or the screen goes, asks its coordinator to renew a refused stream's
// token and falls back to the next stream quality, and closes with an alert when nothing can be played.
//
// Its rooms, each a part it owns (the parts reach the screen through its public interface):
//   JEXPlayerCaptions        captions and audio: media selection, sidecar captions and their band
//   JEXPlayerProposals       what follows an item's end: up-next countdown, recommended show, playlist end frame
//   JEXPlayerTimeObservers   the one-second observer (progress events, watch-progress saves) and items' ends
//   JEXPlayerPresses         the remote's presses (inaction timers, Menu)
// The rest stays here: the playback (queue, resume prompt, classification band, live window), the info panels,
// the bindings to the queue player, stream failure recovery and dismissal.
//
// The coordinator creates it, sets itself as `playerVCdelegate` (held weakly) and hands it the view model with
// `play(viewModel:)`. Dismissal (Menu, an alert's OK, routing) tears the playback down once the screen has gone
// and reports `didDismissViewController` to the coordinator. Main thread only; every callback holds the screen
// weakly.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "activity/UserActivity.h"
#include "foundation/NotificationCenter.h"
#include "media/AudioSession.h"
#include "media/Player.h"
#include "media/PlayerViewController.h"
#include "rx/Cancellable.h"
#include "shared/Core/JEXAlertDisplayable.h"
#include "shared/Core/JEXCoordinator.h"
#include "shared/Storage/JEXLocalStorage.h"
#include "tvOS/Screens/Player/Classification/JEXClassificationInfo.h"
#include "tvOS/Screens/Player/JEXPlayerAnalytics.h"
#include "tvOS/Screens/Player/JEXPlayerCaptions.h"
#include "tvOS/Screens/Player/JEXPlayerPresses.h"
#include "tvOS/Screens/Player/JEXPlayerProposals.h"
#include "tvOS/Screens/Player/JEXPlayerTimeObservers.h"
#include "tvOS/Screens/Player/JEXPlayerViewControllerDelegate.h"
#include "tvOS/Screens/Player/JEXPlayerViewModel.h"
#include "tvOS/Screens/Player/JEXWarningOverlayView.h"
#include "tvOS/Screens/Player/ResumePlackback/JEXResumePlaybackViewController.h"
#include "ui/toolkit/AlertController.h"
#include "ui/toolkit/ViewController.h"

namespace orvio {

class JEXPlayerViewController : public ui::ViewController,
                                public JEXViewControllerDismissable,
                                public JEXRemovablePlayer,
                                public JEXAlertDisplayable,
                                public media::PlayerViewControllerDelegate,
                                public JEXResumePlaybackViewControllerDelegate,
                                private JEXPlayerScreenHost {
public:
    using ItemType = restkit::PlaylistItem::ItemType;

    JEXPlayerViewController();
    std::string typeName() const override { return "JEXPlayerViewController"; }

    // MARK: State

    std::weak_ptr<JEXPlayerViewControllerDelegate> playerVCdelegate;
    const std::shared_ptr<media::PlayerViewController>& playerVC() const { return playerVC_; }
    const std::shared_ptr<media::QueuePlayer>& avPlayer() const override { return avPlayer_; }
    const std::shared_ptr<JEXPlayerViewModel>& viewModel() const override { return viewModel_; }
    const std::shared_ptr<JEXWarningOverlayView>& warningOverlayView() const { return warningOverlayView_; }
    const std::shared_ptr<JEXResumePlaybackViewController>& resumeVC() const { return resumeVC_; }
    const std::shared_ptr<JEXClassificationInfo>& classificationView() const { return classificationView_; }
    void setViewModel(std::shared_ptr<JEXPlayerViewModel> viewModel);
    /// The playback was stopped and cleared (filling the queue again starts a new one).
    bool isPlaybackCleared() const { return playbackCleared_; }
    /// The screen, held weakly: what its parts' callbacks hold.
    std::weak_ptr<JEXPlayerViewController> weakSelf() { return self<JEXPlayerViewController>(); }

    // MARK: Parts

    JEXPlayerCaptions& captions() const { return *captions_; }
    JEXPlayerProposals& proposals() const { return *proposals_; }
    JEXPlayerTimeObservers& timeObservers() const { return *timeObservers_; }

    // MARK: Playback

    /// Starts a playback of the view model: fills the queue and plays from the view model's start position.
    void play(std::shared_ptr<JEXPlayerViewModel> viewModel);
    /// Fills the queue; false (after the "Unable to load video" alert) when there is nothing to play.
    bool preparePlayerWithPlaylistItems();
    /// Seeks to the time when one is given, then plays.
    void commencePlayback(std::optional<int> atTime);
    /// Fills the queue and pauses it behind the resume prompt ("Resume Playing", "Start from Beginning"); playback
    /// starts with the viewer's answer.
    void presentResumeStartOverlay(std::shared_ptr<JEXPlayerViewModel> viewModel);
    /// The resume prompt's answers: play from the first item's resume point, or from the beginning.
    void didTapResumeButton() override;
    void didTapStartBeginningButton() override;
    /// Shows the classification band 2.6 seconds later when the video has a classification and advice (not while
    /// the resume prompt is displayed).
    void updateClassificationInfo();
    /// Returns a live playback to the live edge and plays.
    void didTapWatchLiveButton(bool isUserInitiated = false);
    /// Watches the current live programme from its start.
    void didTapWatchFromStartButton();
    /// The live window of the current item: its last seekable range (start, end in seconds); none without one.
    std::optional<std::pair<double, double>> seekableTimeRange() const;
    /// Seconds the playhead is behind the live edge (never negative).
    double seekedTimeInSeekableRange() const;
    /// At the live edge (within 5 seconds), or without a live window.
    bool isLive() const;
    /// Seconds in the live window to seek to for a programme that started at `startTime` (seconds since 1970).
    std::optional<double> seekTimeFrom(std::int64_t startTime) const;
    /// Whole seconds since `startTime` (seconds since 1970) on the server-corrected clock.
    double secondsSinceStart(std::int64_t startTime) const;
    bool shouldShowWatchFromStart(std::int64_t startTime) const { return seekTimeFrom(startTime).has_value(); }
    /// Rebuilds the "Live Stream" transport menu and info-view actions of a live playback that allows rewind.
    void configureCustomInfoViews();
    /// Version 15 or later: the info panel's tab, the playlist's episodes or a live stream's next programme.
    void configureCustomInfoViewControllers();
    /// Before version 15: the custom overlay, the playlist's episodes or the live now/next panel.
    void configureJEXPlayerCustomViewController();
    /// Connects a panel's episode choices and buttons to the screen (held weakly).
    void setDownstreamSubject(const std::shared_ptr<ui::ViewController>& controller);
    /// The panels of the running system version, then the Now Playing metadata.
    void refreshInfoPanels();
    /// Seeks the current item to whole seconds.
    void seekTo(double time);
    /// Saves the watch progress of the current item (the view model's saver).
    void updatePlayProgress() override;
    /// What the watch progress is saved from: the current item's type, position and loaded duration.
    WatchProgressSaver::Playback watchedPlayback() const override;

    /// The type of the current item (from its stream URL); none without a view model or a current item.
    std::optional<ItemType> currentPlaylistType() const override;
    /// Whether the item plays the programme or the live stream.
    bool isVideoMainItem(const media::PlayerItemPtr& item) const;
    /// The current item's time in seconds; for a live item, seconds behind the end of its seekable range.
    double currentPlaybackTime() const override;
    /// Live: the broadcast moment being watched, in seconds since 1970 on the server-corrected clock.
    std::optional<double> currentSeekedTime() const;
    /// The screen's reporting (media events, OzTAM, inaction timers).
    const std::shared_ptr<JEXPlayerAnalytics>& analytics() const override { return analytics_; }

    // MARK: The system player's questions

    /// Proposals: forwarded to `proposals()`.
    bool shouldPresent(media::PlayerViewController& controller, const media::ContentProposalPtr& proposal) override;
    void didAccept(media::PlayerViewController& controller, const media::ContentProposalPtr& proposal) override;
    void didReject(media::PlayerViewController& controller, const media::ContentProposalPtr& proposal) override;
    void didWithdraw(media::PlayerViewController& controller, const media::ContentProposalPtr& proposal) override;
    media::Time timeToSeekAfterUserNavigated(media::PlayerViewController& controller, media::Time from,
                                             media::Time to) override;
    void willResumePlaybackAfterUserNavigated(media::PlayerViewController& controller, media::Time from,
                                              media::Time to) override;
    void willTransitionToVisibilityOfTransportBar(media::PlayerViewController& controller, bool visible) override;

    // MARK: Universal search and Now Playing

    /// Makes a fresh universal-search activity for the house number current (the previous one is invalidated).
    void activateUniversalSearchActivity(const std::string& houseNumber);
    void deactivateUniversalSearchActivity();
    /// Puts the view model's Now Playing metadata on the current item when it arrives.
    void updateExternalMetadata();
    const std::shared_ptr<activity::UserActivity>& universalSearchActivity() const { return universalSearchActivity_; }

    // MARK: Dismissal

    /// Empties the queue and removes the time observer; the screen stays.
    void stopAndClearPlayer() override;
    /// Dismisses the screen (after any screen it presents); teardown follows from its disappearance.
    void removePlayerAndDismiss(bool animated, std::function<void()> completion) override;
    void didDismissViewController(ui::ViewController& controller) override;

    // MARK: Platform

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    std::vector<std::shared_ptr<ui::FocusEnvironment>> preferredFocusEnvironments() const override;
    void pressesBegan(const ui::Press& press) override;

    // MARK: Texts
    static constexpr const char* kErrorTitle = "Error";
    static constexpr const char* kErrorMessage = "There was an error loading the video";
    static constexpr const char* kUnableToLoadMessage = "Unable to load video with id:";
    static constexpr double kClassificationDelay = 2.6;
    static constexpr double kClassificationHeight = 255;

private:
    // JEXPlayerScreenHost (the rest is public above).
    void dismissScreen() override { dismiss(true); }
    void itemDidPlayToEnd(const media::PlayerItemPtr& item) override { proposals_->playlistItemDidEnd(item); }
    std::shared_ptr<media::ContentProposalViewController> installedProposalController() const override {
        return playerVC_->contentProposalViewController();
    }
    std::shared_ptr<JEXPlayerViewControllerDelegate> screenDelegate() const override { return playerVCdelegate.lock(); }
    bool isLeaving() const override { return isPlaybackCleared() || isBeingDismissed(); }
    void hideClassification() override { classificationView_->setHidden(true); }
    void closePlayer() override { removePlayerAndDismiss(true, {}); }
    std::shared_ptr<void> keepAlive() override { return weak_from_this().lock(); }

    std::optional<std::vector<media::PlayerItemPtr>> createAVPlaylistItems();
    /// The current item's duration once its asset has loaded; 0 before and without an item.
    double currentItemDuration() const;
    void bindAVPlayerStateChangePublishers();
    void handleRateChange();
    void handleCurrentItemChange(const media::PlayerItemPtr& item);
    void handleStatus(const media::PlayerItemPtr& item, media::PlayerItemStatus status);
    void playlistItemDidStart();
    void makeAnalytics();
    void backToLive(std::function<void()> completion);
    void showInactionAlert(std::function<void()> continueWatching, std::function<void()> stopWatching);
    void refreshNowNext(std::optional<double> targetTime);
    void subscribeToNowNext();
    void configureClassificationInfoView();
    void configureResumePlaybackVC();

    // Stream failure recovery.
    void handleItemFailure(const media::PlayerItemPtr& item);

    void refreshTokenThenRetry(const foundation::URL& problemURL);
    void retryItemWithUpdatedToken(const foundation::URL& problemURL);
    void playNextQualityVideo(const media::PlayerItemPtr& failedItem);
    void showErrorAlert();
    std::shared_ptr<ui::AlertAction> okDismissAction();

    std::shared_ptr<media::PlayerViewController> playerVC_;
    std::shared_ptr<media::QueuePlayer> avPlayer_;
    std::shared_ptr<JEXLocalStorage> localStorage_;
    std::shared_ptr<foundation::NotificationCenter> notificationCenter_;
    rx::CancellableSet cancellables_;
    rx::Cancellable cancellableForCurrentPlayerItem_;
    rx::Cancellable isPlaybackLikelyToKeepUpCancellable_;
    rx::Cancellable seekableTimeRangesCancellable_;
    std::shared_ptr<JEXPlayerAnalytics> analytics_;
    std::shared_ptr<JEXWarningOverlayView> warningOverlayView_;
    std::shared_ptr<activity::UserActivity> universalSearchActivity_;
    rx::Cancellable externalDataCancellable_;
    rx::Cancellable nowNextSubscription_;
    std::shared_ptr<JEXResumePlaybackViewController> resumeVC_;
    std::shared_ptr<JEXClassificationInfo> classificationView_;
    rx::Cancellable retryCancellable_;
    std::shared_ptr<JEXPlayerViewModel> viewModel_;
    /// The playback was stopped and cleared; filling the queue again starts a new one.
    bool playbackCleared_ = false;
    std::shared_ptr<JEXPlayerCaptions> captions_;
    std::unique_ptr<JEXPlayerProposals> proposals_;
    std::unique_ptr<JEXPlayerTimeObservers> timeObservers_;
    std::unique_ptr<JEXPlayerPresses> presses_;
};

}  // namespace orvio
