#pragma once
// One playback session. Routing builds it for a `player` screen type (any other type yields none), presents its
// player screen, makes itself the dismissal delegate and calls `start()`: the coordinator requests the stream token
// with the video and, for a playlist, the playlist collection, builds the player view model and starts playback
// (or offers the resume prompt). While the screen is up it answers the screen: the next link to auto-play, fresh
// tokens for refused streams, now/next polling while the viewer watches a live stream, the rights check behind the
// live edge, the recommended show. When the screen has gone it asks its parent to drop it; releasing it cancels
// every request and timer it runs.
//
// Main thread only. Results of the loads arrive on networking threads and hop to the main queue, holding the
// coordinator weakly, before anything is stored.
#include <memory>
#include <optional>
#include <string>

#include "rest-kit/Core/Context.h"
#include "rx/Cancellable.h"
#include "shared/Core/JEXAlertDisplayable.h"
#include "shared/Core/JEXCoordinator.h"
#include "shared/Crypto/OrvioAuth.h"
#include "shared/Storage/JEXLocalStorage.h"
#include "tvOS/Screens/Player/JEXPlayerContentProvider.h"
#include "tvOS/Screens/Player/JEXPlayerViewController.h"
#include "tvOS/Screens/Player/JEXPlayerViewControllerDelegate.h"
#include "tvOS/Screens/Player/JEXPlayerViewModel.h"

namespace orvio {

class JEXPlayerCoordinator : public JEXScreenCoordinator,
                             public JEXAcceptsDismissalDelegate,
                             public JEXAlertDisplayable,
                             public JEXPlayerViewControllerDelegate {
public:
    /// None for any screen type other than `player`. Defaults: a catalogue context without a preferred time-out,
    /// the default content provider, the shared signer and its configured key.
    static std::shared_ptr<JEXPlayerCoordinator> make(
        const JEXScreenType& screenType, std::shared_ptr<const restkit::Context> context = nullptr,
        std::shared_ptr<const JEXPlayerContentProviderProtocol> contentProvider = nullptr);

    // MARK: Routing contract
    std::shared_ptr<ui::ViewController> rootViewController() const override { return vc_; }
    std::shared_ptr<ui::ViewController> viewController() const override { return vc_; }
    void start() override;
    void didRequestDismiss(const std::shared_ptr<JEXCoordinator>& coordinator) override;

    // MARK: JEXPlayerViewControllerDelegate
    void didDismissViewController(ui::ViewController& controller) override;
    const JEXScreenType& playerScreenType() const override { return currentScreenType_; }
    void didSelectAutoPlayNextLink(const JEXLink& link) override;
    void didSelectHomeOnPlaylistEndframe() override;
    rx::Publisher<JEXPlayerTokenAndStartTime, foundation::ErrorPtr> refreshTokenAndStartTime() override;
    void refreshNowNextInfo(std::optional<double> seekTime) override;
    void didSelectRecommendedShow(const JEXLink& link) override;
    void viewWillAppear() override;

    // MARK: State, for the screen and tests
    const std::shared_ptr<JEXPlayerViewController>& vc() const { return vc_; }
    const std::string& houseNumber() const { return houseNumber_; }
    int startTime() const { return startTime_; }
    bool shouldStartPlaying() const { return shouldStartPlaying_; }
    const std::optional<std::string>& playlistCollectionID() const { return playlistCollectionID_; }
    const std::optional<std::string>& channelID() const { return channelID_; }
    const std::optional<JEXPlayerPlaylistModel>& playlistModel() const { return playlistModel_; }
    const std::shared_ptr<JEXPlayerNowNextSubject>& nowNextPublisher() const { return nowNextPublisher_; }
    bool isPollingNowNext() const { return timerCancellable_.isActive(); }

    /// The notification the app coordinator observes when "Home" is chosen on the playlist end frame; object:
    /// the playlist's channel id (a std::string) when known.
    static constexpr const char* kSelectedHomeButtonPlaylistNotification = "SelectedHomeButtonPlaylist";

    JEXPlayerCoordinator(const JEXScreenType& screenType, std::shared_ptr<const restkit::Context> context,
                         std::shared_ptr<const JEXPlayerContentProviderProtocol> contentProvider);

private:
    bool updateHouseNumberAndStartTime(const JEXScreenType& screenType, std::optional<int> preferredStartTime);
    void fetchViewModelAndPresentPlayer(bool isAutoPlay);
    void commencePlayback(const std::shared_ptr<JEXPlayerViewModel>& viewModel);
    void showStartFailureAlert();
    void configureNowNextForPlayer();
    void fetchNowNext();
    void handleNowNext(const std::optional<restkit::NowNext>& nowNext);
    void displayErrorIfNeeded(const restkit::NowNext& nowNext);
    std::shared_ptr<ui::AlertAction> okDismissAction();
    std::weak_ptr<JEXPlayerCoordinator> weakSelf();

    std::shared_ptr<JEXPlayerViewController> vc_;
    JEXScreenType currentScreenType_;
    std::string houseNumber_;
    std::optional<std::string> playlistCollectionID_;
    std::optional<JEXPlayerPlaylistModel> playlistModel_;
    std::optional<std::string> channelID_;
    int startTime_ = 0;
    bool shouldStartPlaying_ = true;
    std::shared_ptr<const OrvioAuth> orvioAuth_;
    std::shared_ptr<JEXLocalStorage> localStorage_;
    std::shared_ptr<const JEXPlayerContentProviderProtocol> contentProvider_;
    rx::Cancellable contentProviderCancellable_;
    rx::Cancellable timerCancellable_;
    rx::Cancellable nowNextCancellable_;
    std::shared_ptr<JEXPlayerNowNextSubject> nowNextPublisher_;
    std::optional<double> seekedTimeOffset_;
    std::shared_ptr<const restkit::Context> context_;
    bool didSelectRecommendedShow_ = false;
    std::optional<analytics::LinkReferrer> linkReferrer_;
    /// The stream-token key: a setting, never logged.
    std::string secret_;
};

}  // namespace orvio
