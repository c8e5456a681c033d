#include "tvOS/Screens/Player/JEXPlayerCoordinator.h"

#include <cctype>
#include <cmath>

#include "dispatch/Date.h"
#include "dispatch/Queue.h"
#include "foundation/NotificationCenter.h"
#include "rx/Scheduler.h"
#include "rx/TimerPublisher.h"
#include "shared/Config/GenericError.h"
#include "shared/Config/JEXConfig.h"
#include "shared/Networking/OrvioAPIContext.h"

namespace orvio {

std::shared_ptr<JEXPlayerCoordinator> JEXPlayerCoordinator::make(
    const JEXScreenType& screenType, std::shared_ptr<const restkit::Context> context,
    std::shared_ptr<const JEXPlayerContentProviderProtocol> contentProvider) {
    if (!screenType.as<JEXScreenType::Player>()) return nullptr;
    if (!context) context = std::make_shared<OrvioAPIContext>();
    if (!contentProvider) contentProvider = std::make_shared<JEXPlayerDefaultContentProvider>();
    auto coordinator =
        std::make_shared<JEXPlayerCoordinator>(screenType, std::move(context), std::move(contentProvider));
    coordinator->vc_->playerVCdelegate = coordinator->weakSelf();
    return coordinator;
}

JEXPlayerCoordinator::JEXPlayerCoordinator(const JEXScreenType& screenType,
                                           std::shared_ptr<const restkit::Context> context,
                                           std::shared_ptr<const JEXPlayerContentProviderProtocol> contentProvider)
    : JEXScreenCoordinator(screenType),
      vc_(ui::make<JEXPlayerViewController>()),
      currentScreenType_(screenType),
      orvioAuth_(OrvioAuth::singleton()),
      localStorage_(JEXLocalStorage::shared()),
      contentProvider_(std::move(contentProvider)),
      nowNextPublisher_(std::make_shared<JEXPlayerNowNextSubject>()),
      context_(std::move(context)),
      secret_(OrvioAuth::configuredSecret()) {
    updateHouseNumberAndStartTime(screenType, std::nullopt);
}

std::weak_ptr<JEXPlayerCoordinator> JEXPlayerCoordinator::weakSelf() {
    return std::static_pointer_cast<JEXPlayerCoordinator>(shared_from_this());
}

// MARK: Route

bool JEXPlayerCoordinator::updateHouseNumberAndStartTime(const JEXScreenType& screenType,
                                                         std::optional<int> preferredStartTime) {
    const auto* player = screenType.as<JEXScreenType::Player>();
    if (!player) return false;
    currentScreenType_ = screenType;
    linkReferrer_ = player->info.linkReferrer;
    houseNumber_ = player->info.houseNumber;
    playlistCollectionID_ = player->info.playlistCollectionID;
    const auto params = screenType.toPlayerParams();
    if (preferredStartTime) {
        startTime_ = *preferredStartTime;
    } else if (params && params->resumeTime && *params->resumeTime >= 0 && *params->resumeTime <= INT32_MAX) {
        startTime_ = static_cast<int>(*params->resumeTime);
    } else {
        startTime_ = 0;
    }
    shouldStartPlaying_ = params ? params->shouldPlay : true;
    channelID_ = player->info.playlistChannelID;
    return true;
}

// MARK: Start sequence

void JEXPlayerCoordinator::start() {
    fetchViewModelAndPresentPlayer(false);
}

void JEXPlayerCoordinator::fetchViewModelAndPresentPlayer(bool isAutoPlay) {
    const double offset = localStorage_->serverTimeOffset();
    auto tokenAndVideo = contentProvider_->fetchAuthTokenAndVideo(orvioAuth_, offset, secret_, context_, houseNumber_);
    auto playlist = contentProvider_->playlistCollectionPublisher(std::make_shared<OrvioAPIContext>(),
                                                                  playlistCollectionID_, houseNumber_, playlistModel_);
    auto weak = weakSelf();
    contentProviderCancellable_ =
        tokenAndVideo.zip(playlist)
            .receiveOn(dispatch::Queue::main())
            .sink(
                [weak,
                 isAutoPlay](const std::tuple<JEXPlayerTokenAndVideo, std::optional<JEXPlayerPlaylistModel>>& value) {
                    auto self = weak.lock();
                    if (!self) return;
                    const auto& [pair, playlist] = value;
                    self->playlistModel_ = playlist;
                    JEXPlayerViewModel::Arguments arguments;
                    arguments.model = pair.video;
                    arguments.playlistCollection = playlist;
                    arguments.startTime = self->startTime_;
                    arguments.token = pair.token;
                    arguments.linkReferrer = self->linkReferrer_;
                    arguments.nowNextPublisher = self->nowNextPublisher_;
                    arguments.playlistChannelID = self->channelID_;
                    auto viewModel = JEXPlayerViewModel::make(std::move(arguments));
                    viewModel->isAutoPlay = isAutoPlay;
                    self->commencePlayback(viewModel);
                },
                [weak](const rx::Completion<JEXPlayerError>& completion) {
                    if (!completion.isFailure()) return;
                    if (auto self = weak.lock()) self->showStartFailureAlert();
                });
}

void JEXPlayerCoordinator::commencePlayback(const std::shared_ptr<JEXPlayerViewModel>& viewModel) {
    if (shouldStartPlaying_) {
        vc_->play(viewModel);
        return;
    }
    if (viewModel->isLiveStream()) return;
    vc_->presentResumeStartOverlay(viewModel);
}

void JEXPlayerCoordinator::showStartFailureAlert() {
    orvio::displayErrorMessage(std::nullopt, std::nullopt, std::string(GenericError::title),
                               std::string(GenericError::message), vc_, {okDismissAction()});
}

std::shared_ptr<ui::AlertAction> JEXPlayerCoordinator::okDismissAction() {
    auto weak = weakSelf();
    return ui::AlertAction::make("OK", ui::AlertAction::Style::defaultStyle, [weak](ui::AlertAction&) {
        if (auto self = weak.lock()) self->vc_->removePlayerAndDismiss(true, {});
    });
}

// MARK: Children and dismissal

void JEXPlayerCoordinator::didRequestDismiss(const std::shared_ptr<JEXCoordinator>& coordinator) {
    if (!coordinator) return;
    remove(*coordinator);
    auto screen = std::dynamic_pointer_cast<JEXScreenCoordinator>(coordinator);
    if (screen && screen->screenType().tag() == JEXScreenType::Tag::linkAccount) fetchViewModelAndPresentPlayer(false);
}

void JEXPlayerCoordinator::didDismissViewController(ui::ViewController&) {
    requestDismissalFromDelegate();
}

void JEXPlayerCoordinator::viewWillAppear() {
    if (!didSelectRecommendedShow_) return;
    didSelectRecommendedShow_ = false;
    vc_->removePlayerAndDismiss(true, {});
}

void JEXPlayerCoordinator::didSelectRecommendedShow(const JEXLink& link) {
    didSelectRecommendedShow_ = true;
    performStandardNavigationRouting(link, true);
}

void JEXPlayerCoordinator::didSelectHomeOnPlaylistEndframe() {
    std::any object;
    if (channelID_) object = *channelID_;
    foundation::NotificationCenter::defaultCenter()->post(kSelectedHomeButtonPlaylistNotification, object);
}

// MARK: Auto-play

void JEXPlayerCoordinator::didSelectAutoPlayNextLink(const JEXLink& link) {
    auto resolved = resolveLinkToScreenType(link, {.allowApiRemapping = true, .isExternalLink = false});
    if (resolved && updateHouseNumberAndStartTime(*resolved, 0)) {
        fetchViewModelAndPresentPlayer(true);
        return;
    }
    displayAlertMessage(std::string("Auto play error"), "Could not play video link\n " + link.path(), nullptr,
                        std::vector<std::shared_ptr<ui::AlertAction>>{okDismissAction()});
}

// MARK: Token refresh

rx::Publisher<JEXPlayerTokenAndStartTime, foundation::ErrorPtr> JEXPlayerCoordinator::refreshTokenAndStartTime() {
    const double offset = localStorage_->serverTimeOffset();
    auto weak = weakSelf();
    const int startTime = startTime_;
    return contentProvider_->fetchAuthTokenAndVideo(orvioAuth_, offset, secret_, context_, houseNumber_)
        .map([weak, startTime](const JEXPlayerTokenAndVideo& pair) {
            JEXPlayerTokenAndStartTime out{pair.token, std::nullopt};
            if (!weak.expired()) out.startTime = startTime;
            return out;
        })
        .mapError([](const JEXPlayerError&) { return JEXPlayerError::viewModelCouldNotLoad().asError(); });
}

// MARK: Now/next

void JEXPlayerCoordinator::refreshNowNextInfo(std::optional<double> seekTime) {
    seekedTimeOffset_ = seekTime;
    configureNowNextForPlayer();
}

void JEXPlayerCoordinator::configureNowNextForPlayer() {
    timerCancellable_ = rx::Cancellable();
    const double interval = JEXConfig::shared()->livestreamRailUpdateFrequency();
    auto weak = weakSelf();
    timerCancellable_ =
        rx::TimerPublisher::every(interval).prepend(dispatch::Date::now()).sink([weak](const dispatch::Date&) {
            if (auto self = weak.lock()) self->fetchNowNext();
        });
}

void JEXPlayerCoordinator::fetchNowNext() {
    std::optional<std::int64_t> seekTime;
    if (seekedTimeOffset_ && *seekedTimeOffset_ > 0) {
        const double at =
            dispatch::Date::now().timeIntervalSince1970() + localStorage_->serverTimeOffset() - *seekedTimeOffset_;
        if (std::isfinite(at)) seekTime = static_cast<std::int64_t>(std::trunc(at));
    }
    std::string upper = houseNumber_;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    auto publisher = contentProvider_->loadNowNextInfo(upper, seekTime, *context_);
    if (!publisher) {
        nowNextCancellable_ = rx::Cancellable();
        return;
    }
    auto weak = weakSelf();
    nowNextCancellable_ = publisher->receiveOn(dispatch::Queue::main())
                              .sink(
                                  [weak](const restkit::NowNext& value) {
                                      if (auto self = weak.lock()) self->handleNowNext(value);
                                  },
                                  [weak](const rx::Completion<foundation::ErrorPtr>& completion) {
                                      if (!completion.isFailure()) return;
                                      if (auto self = weak.lock()) self->handleNowNext(std::nullopt);
                                  });
}

void JEXPlayerCoordinator::handleNowNext(const std::optional<restkit::NowNext>& nowNext) {
    if (nowNext) displayErrorIfNeeded(*nowNext);
    nowNextPublisher_->send(JEXPlayerNowNextUpdate{houseNumber_, nowNext});
}

void JEXPlayerCoordinator::displayErrorIfNeeded(const restkit::NowNext& nowNext) {
    if (!seekedTimeOffset_ || !nowNext.now || nowNext.now->isLiveRewind) return;
    if (const auto& player = vc_->playerVC()->player()) player->pause();
    timerCancellable_ = rx::Cancellable();
    auto alert = ui::make<UIAlertControllerA11Y>(
        std::optional<std::string>("Uh Oh!"),
        std::optional<std::string>(
            "Unfortunately the show you are attempting to watch is unavailable due to digital rights management."));
    auto weak = weakSelf();
    alert->addAction(
        ui::AlertAction::make("Back to Live", ui::AlertAction::Style::defaultStyle, [weak](ui::AlertAction&) {
            if (auto self = weak.lock()) self->vc_->didTapWatchLiveButton(false);
        }));
    vc_->present(alert, true);
}

}  // namespace orvio
