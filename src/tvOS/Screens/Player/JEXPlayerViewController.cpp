#include "tvOS/Screens/Player/JEXPlayerViewController.h"

#include <cmath>
#include <limits>

#include "core/Misuse.h"
#include "rx/Scheduler.h"
#include "dispatch/Queue.h"
#include "media/Notifications.h"
#include "media/URLAsset.h"
#include "ui/View.h"

namespace orvio {

namespace {

/// -1102: the stream refused us (no permission to read), whatever the error's domain.
bool playerIsNoPermissionsToReadFileError(const foundation::ErrorPtr& error) {
    return error && error->code() == -1102;
}

std::optional<foundation::URL> playerFailingURL(const media::PlayerItemPtr& item) {
    if (!item || !item->asset()) return std::nullopt;
    return item->asset()->url();
}

}  // namespace

JEXPlayerViewController::JEXPlayerViewController()
    : playerVC_(ui::make<media::PlayerViewController>()),
      avPlayer_(media::QueuePlayer::make()),
      localStorage_(JEXLocalStorage::shared()),
      notificationCenter_(foundation::NotificationCenter::defaultCenter()) {}

void JEXPlayerViewController::setViewModel(std::shared_ptr<JEXPlayerViewModel> viewModel) {
    viewModel_ = std::move(viewModel);
}

// MARK: Life cycle

void JEXPlayerViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    auto playerView = playerVC_->view();
    if (!playerView) core::fatal("unable to instantiate av player view!");
    addChild(playerVC_);
    playerView->setFrame(view()->bounds());
    view()->addSubview(playerView);
    playerVC_->didMoveToParent(this);
    playerVC_->setDelegate(std::weak_ptr<media::PlayerViewControllerDelegate>(self<JEXPlayerViewController>()));
    playerVC_->setPlayer(avPlayer_);
    playerVC_->setPlaybackControlsIncludeInfoViews(true);
    bindAVPlayerStateChangePublishers();
}

void JEXPlayerViewController::viewWillAppear(bool animated) {
    addAvQueuePlayerObservers();
    ui::ViewController::viewWillAppear(animated);
    if (auto d = playerVCdelegate.lock()) d->viewWillAppear();
}

void JEXPlayerViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    updatePlayProgress();
}

void JEXPlayerViewController::viewDidDisappear(bool animated) {
    ui::ViewController::viewDidDisappear(animated);
    if (!presentedViewController()) didDismissViewController(*this);
}

void JEXPlayerViewController::didDismissViewController(ui::ViewController& controller) {
    stopAndClearPlayer();
    if (auto d = playerVCdelegate.lock()) d->didDismissViewController(controller);
}

void JEXPlayerViewController::stopAndClearPlayer() {
    avPlayer_->removeAllItems();
    removeAvQueuePlayerObservers();
}

void JEXPlayerViewController::removePlayerAndDismiss(bool animated, std::function<void()> completion) {
    ui::ViewController::dismiss(animated, std::move(completion));
}

std::vector<std::shared_ptr<ui::FocusEnvironment>> JEXPlayerViewController::preferredFocusEnvironments() const {
    return {playerVC_};
}

void JEXPlayerViewController::pressesBegan(const ui::Press& press) {
    if (press.type == ui::PressType::menu) {
        dismiss(true);
        return;
    }
    ui::ViewController::pressesBegan(press);
}

// MARK: Playback

void JEXPlayerViewController::play(std::shared_ptr<JEXPlayerViewModel> viewModel) {
    setViewModel(std::move(viewModel));
    if (!preparePlayerWithPlaylistItems()) return;
    avPlayer_->setMuted(false);
    commencePlayback(viewModel_->startTimeForPlaylistItem(0));
}

std::optional<std::vector<media::PlayerItemPtr>> JEXPlayerViewController::createAVPlaylistItems() {
    if (!viewModel_) return std::nullopt;
    const auto entries = viewModel_->authVideos();
    if (entries.empty()) return std::nullopt;
    std::vector<media::PlayerItemPtr> items;
    for (const auto& entry : entries) {
        auto url = foundation::URL::parse(entry.path);
        if (!url) continue;
        auto item = media::PlayerItem::make(*url);
        if (localStorage_->isAutoPlayEnabled() && entry.type == ItemType::Program) {
            std::weak_ptr<media::PlayerItem> weakItem = item;
            viewModel_->nextEpisode([weakItem](media::ContentProposalPtr proposal) {
                dispatch::Queue::main().async([weakItem, proposal = std::move(proposal)] {
                    if (auto strong = weakItem.lock()) strong->setNextContentProposal(proposal);
                });
            });
        }
        items.push_back(item);
        registItemDidPlayToEndTime(item);
    }
    if (items.empty()) return std::nullopt;
    return items;
}

bool JEXPlayerViewController::preparePlayerWithPlaylistItems() {
    auto items = createAVPlaylistItems();
    if (!items) {
        const std::string houseNumber = viewModel_ ? viewModel_->videoHouseNumber() : std::string("[n/a]");
        displayAlertMessage(std::nullopt, std::string(kUnableToLoadMessage) + "\n" + houseNumber,
                            self<JEXPlayerViewController>(),
                            std::vector<std::shared_ptr<ui::AlertAction>>{okDismissAction()});
        return false;
    }
    avPlayer_->removeAllItems();
    for (auto& item : *items) avPlayer_->insert(item, nullptr);
    return true;
}

void JEXPlayerViewController::commencePlayback(std::optional<int> atTime) {
    if (atTime) seekTo(*atTime);
    avPlayer_->play();
}

void JEXPlayerViewController::presentResumeStartOverlay(std::shared_ptr<JEXPlayerViewModel> viewModel) {
    setViewModel(std::move(viewModel));
    if (!preparePlayerWithPlaylistItems()) return;
    avPlayer_->setMuted(false);
    auto prompt = ui::make<UIAlertControllerA11Y>(std::nullopt, std::nullopt);
    auto weak = weakSelf();
    prompt->addAction(ui::AlertAction::make(kResumeTitle, ui::AlertAction::Style::defaultStyle, [weak](ui::AlertAction&) {
        auto strong = weak.lock();
        if (strong && strong->viewModel_) strong->commencePlayback(strong->viewModel_->startTimeForPlaylistItem(0));
    }));
    prompt->addAction(
        ui::AlertAction::make(kStartFromBeginningTitle, ui::AlertAction::Style::defaultStyle, [weak](ui::AlertAction&) {
            if (auto strong = weak.lock()) strong->commencePlayback(0);
        }));
    present(prompt, true);
}

void JEXPlayerViewController::didTapWatchLiveButton(bool isUserInitiated) {
    (void)isUserInitiated;
    auto item = avPlayer_->currentItem();
    if (item) {
        const auto ranges = item->seekableTimeRanges();
        if (!ranges.empty() && ranges.back().isValid()) avPlayer_->seek(ranges.back().end());
    }
    avPlayer_->play();
    if (auto d = playerVCdelegate.lock()) d->refreshNowNextInfo(std::nullopt);
}

void JEXPlayerViewController::seekTo(double time) {
    if (!std::isfinite(time)) return;
    avPlayer_->seek(media::Time::seconds(std::trunc(time)));
}

std::optional<JEXPlayerViewController::ItemType> JEXPlayerViewController::currentPlaylistType() const {
    if (!viewModel_) return std::nullopt;
    auto url = playerFailingURL(avPlayer_->currentItem());
    if (!url) return std::nullopt;
    return viewModel_->playlistItemType(*url);
}

bool JEXPlayerViewController::isVideoMainItem(const media::PlayerItemPtr& item) const {
    auto url = playerFailingURL(item);
    if (!url || !viewModel_) return false;
    return viewModel_->isMainPlaylist(*url);
}

double JEXPlayerViewController::currentPlaybackTime() const {
    const double time = avPlayer_->currentTime().seconds();
    if (currentPlaylistType() != ItemType::Livestream) return time;
    auto item = avPlayer_->currentItem();
    if (!item) return time;
    const auto ranges = item->seekableTimeRanges();
    if (ranges.empty() || !ranges.back().duration().isValid()) return time;
    return time - ranges.back().duration().seconds();
}

void JEXPlayerViewController::updatePlayProgress() {
    if (!viewModel_) return;
    auto item = avPlayer_->currentItem();
    if (!item) return;
    const double progress = avPlayer_->currentTime().seconds();
    const auto duration = item->duration();
    const double seconds = duration.isValid() && !duration.isIndefinite() ? duration.seconds() : 0;
    viewModel_->updateVideoProgress(currentPlaylistType(), progress, seconds);
}

// MARK: Player bindings

void JEXPlayerViewController::bindAVPlayerStateChangePublishers() {
    auto weak = weakSelf();
    avPlayer_
        ->observeRate(
            [weak](const float&) {
                if (auto strong = weak.lock()) strong->handleRateChange();
            },
            true)
        .store(cancellables_);
    avPlayer_
        ->observeCurrentItem(
            [weak](const media::PlayerItemPtr& item) {
                if (!item) return;
                dispatch::Queue::main().async([weak, item] {
                    if (auto strong = weak.lock()) strong->handleCurrentItemChange(item);
                });
            },
            true)
        .store(cancellables_);
}

void JEXPlayerViewController::handleRateChange() {
    const float rate = avPlayer_->rate();
    if (rate == 1.0F) return;
    updatePlayProgress();
}

void JEXPlayerViewController::handleCurrentItemChange(const media::PlayerItemPtr& item) {
    if (item != avPlayer_->currentItem()) return;  // already replaced again
    playlistItemDidStart();
    auto weak = weakSelf();
    cancellableForCurrentPlayerItem_ = item->observeStatus(
        [weak, item](const media::PlayerItemStatus& status) {
            if (auto strong = weak.lock()) strong->handleStatus(item, status);
        },
        true);
}

void JEXPlayerViewController::handleStatus(const media::PlayerItemPtr& item, media::PlayerItemStatus status) {
    if (!isVideoMainItem(item)) return;
    switch (status) {
        case media::PlayerItemStatus::Unknown:
            return;
        case media::PlayerItemStatus::ReadyToPlay:
            if (viewModel_ && viewModel_->isLiveStream()) {
                if (auto d = playerVCdelegate.lock()) d->refreshNowNextInfo(std::nullopt);
            }
            return;
        case media::PlayerItemStatus::Failed:
            handleItemFailure(item);
            return;
    }
}

void JEXPlayerViewController::playlistItemDidStart() {
    const auto type = currentPlaylistType();
    if (!type) return;
    playerVC_->setRequiresLinearPlayback(*type == ItemType::Rating || *type == ItemType::Preroll);
    if (!viewModel_) return;
    if (*type == ItemType::Program) viewModel_->updatePlaylistProgressIfEligible(type);
    if (*type == ItemType::Livestream) viewModel_->updateLiveStreamProgress(type);
}

void JEXPlayerViewController::addAvQueuePlayerObservers() {
    if (playerTimeObserver_.isActive()) return;
    auto weak = weakSelf();
    playerTimeObserver_ = avPlayer_->addPeriodicTimeObserver(media::Time::seconds(1.0), [weak](media::Time time) {
        if (auto strong = weak.lock()) strong->periodicTick(time);
    });
}

void JEXPlayerViewController::removeAvQueuePlayerObservers() {
    if (playerTimeObserver_.isActive()) avPlayer_->removeTimeObserver(playerTimeObserver_);
    playerTimeObserver_ = media::TimeObserverToken();
}

void JEXPlayerViewController::periodicTick(media::Time time) {
    if (!viewModel_) return;
    const auto type = currentPlaylistType();
    if (!JEXPlayerViewModel::isProgressAllowed(type)) return;
    if (!time.isValid() || time.isIndefinite()) return;
    double position = time.seconds();
    if (type == ItemType::Livestream) {
        if (auto item = avPlayer_->currentItem()) {
            const auto ranges = item->seekableTimeRanges();
            if (!ranges.empty() && ranges.back().duration().isValid())
                position -= ranges.back().duration().seconds();
        }
    }
    // Positions beyond what a whole number of seconds can hold are not minutes of anything.
    if (!std::isfinite(position) || std::fabs(position) > 9.0e18) return;
    const auto whole = static_cast<std::int64_t>(std::trunc(position));
    if (whole % 60 == 0) updatePlayProgress();
}

void JEXPlayerViewController::registItemDidPlayToEndTime(const media::PlayerItemPtr& item) {
    auto weak = weakSelf();
    std::weak_ptr<media::PlayerItem> weakItem = item;
    itemEndObservers_.push_back(notificationCenter_->addObserver(
        std::string(media::kPlayerItemDidPlayToEndTimeNotification), item.get(), std::nullopt,
        [weak, weakItem](const foundation::Notification&) {
            auto strong = weak.lock();
            auto ended = weakItem.lock();
            if (!strong || !ended) return;
            dispatch::Queue::main().async([weak, ended] {
                if (auto screen = weak.lock()) screen->playlistItemDidEnd(ended);
            });
        }));
}

void JEXPlayerViewController::playlistItemDidEnd(const media::PlayerItemPtr& item) {
    if (!isVideoMainItem(item)) return;
    if (viewModel_) {
        const auto duration = item->duration();
        const double seconds = duration.isValid() && !duration.isIndefinite() ? duration.seconds() : 0;
        viewModel_->updateVideoProgress(viewModel_->playlistItemType(item->asset()->url()), seconds, seconds);
    }
    // Nothing follows the programme in the queue: the playback is over.
    const auto items = avPlayer_->items();
    if (items.empty() || items.back() == item) removePlayerAndDismiss(true, {});
}

// MARK: Stream failure recovery

void JEXPlayerViewController::handleItemFailure(const media::PlayerItemPtr& item) {
    if (playerIsNoPermissionsToReadFileError(item->error())) {
        auto url = playerFailingURL(item);
        if (!url) {
            playNextQualityVideo(item);
            return;
        }
        if (viewModel_ && !viewModel_->didRetryStreamURL(*url)) {
            refreshTokenThenRetry(*url);
            return;
        }
    }
    playNextQualityVideo(item);
}

void JEXPlayerViewController::refreshTokenThenRetry(const foundation::URL& problemURL) {
    auto d = playerVCdelegate.lock();
    if (!d) {
        retryCancellable_ = rx::Cancellable();
        return;
    }
    auto weak = weakSelf();
    retryCancellable_ =
        d->refreshTokenAndStartTime()
            .receiveOn(dispatch::Queue::main())
            .sink(
                [weak, problemURL](const JEXPlayerTokenAndStartTime& value) {
                    auto strong = weak.lock();
                    if (!strong) return;
                    if (!value.token || !strong->viewModel_) {
                        strong->showErrorAlert();
                        return;
                    }
                    strong->viewModel_->updateTokenAndStartTime(*value.token, value.startTime);
                    strong->retryItemWithUpdatedToken(problemURL);
                    strong->viewModel_->updateRetriedUnauthorisedStream(problemURL);
                },
                [weak](const rx::Completion<foundation::ErrorPtr>& completion) {
                    if (!completion.isFailure()) return;
                    if (auto strong = weak.lock()) strong->showErrorAlert();
                });
}

void JEXPlayerViewController::retryItemWithUpdatedToken(const foundation::URL& problemURL) {
    auto url = viewModel_ ? viewModel_->refreshStreamURL(problemURL) : std::nullopt;
    if (!url) {
        showErrorAlert();
        return;
    }
    auto item = media::PlayerItem::make(*url);
    registItemDidPlayToEndTime(item);
    avPlayer_->insert(item, nullptr);
}

void JEXPlayerViewController::playNextQualityVideo(const media::PlayerItemPtr& failedItem) {
    auto failing = playerFailingURL(failedItem);
    if (!failing || !viewModel_) {
        showErrorAlert();
        return;
    }
    auto url = viewModel_->nextQualityStreamURL(*failing, localStorage_->playVideoHighQuality());
    if (!url) {
        showErrorAlert();
        return;
    }
    auto item = media::PlayerItem::make(*url);
    registItemDidPlayToEndTime(item);
    avPlayer_->insert(item, nullptr);
}

void JEXPlayerViewController::showErrorAlert() {
    displayAlertMessage(std::string(kErrorTitle), std::string(kErrorMessage), self<JEXPlayerViewController>(),
                        std::vector<std::shared_ptr<ui::AlertAction>>{okDismissAction()});
}

std::shared_ptr<ui::AlertAction> JEXPlayerViewController::okDismissAction() {
    auto weak = weakSelf();
    return ui::AlertAction::make("OK", ui::AlertAction::Style::defaultStyle, [weak](ui::AlertAction&) {
        if (auto strong = weak.lock()) strong->removePlayerAndDismiss(true, {});
    });
}

}  // namespace orvio
