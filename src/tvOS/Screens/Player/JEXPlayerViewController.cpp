/*
 * Runs one playback screen: it turns a view model's entries into a player queue, starts it
 * directly or behind the resume prompt, and follows the player's changes until the queue is
 * cleared. `play` and `presentResumeStartOverlay` both install the view model first, then the
 * queue. From there the rate, current item and item status observers drive the captions, overlays,
 * analytics and saved progress, and a failed main item leads to a fresh token or another quality.
 * Entry types are looked up by the current item's stream address. Callbacks that outlive a call
 * hold the screen weakly.
 */
#include "tvOS/Screens/Player/JEXPlayerViewController.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/Misuse.h"
#include "design-system/common/Assets/VELImageAsset.h"
#include "dispatch/Date.h"
#include "dispatch/Queue.h"
#include "media/URLAsset.h"
#include "rx/Scheduler.h"
#include "shared/Config/JEXConfig.h"
#include "shared/Extensions/UIntExtensions.h"
#include "tvOS/Screens/Player/NowNextContent/JEXPlayerCustomViewController.h"
#include "tvOS/Screens/Player/NowNextContent/Playlist/JEXPlayerInfoPlaylistViewController.h"
#include "ui/graphics/Color.h"
#include "ui/graphics/Image.h"
#include "ui/render/ImageRenderer.h"
#include "ui/toolkit/Accessibility.h"
#include "ui/toolkit/ConstraintMaker.h"
#include "ui/toolkit/Device.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/View.h"

namespace orvio {

namespace {

/// -1102: the stream refused us (no permission to read), whatever the error's domain.
bool playerIsNoPermissionsToReadFileError(const foundation::ErrorPtr& error) {
    return error && error->code() == -1102;
}

// Despite the name it serves healthy items too: the address is the key by which the view model is
// asked for an entry's type. It is empty for a null item or one without an asset.
std::optional<foundation::URL> playerFailingURL(const media::PlayerItemPtr& item) {
    if (!item || !item->asset()) return std::nullopt;
    return item->asset()->url();
}

/// The image redrawn at `size` in `tint` (its coverage kept); the asset name stays with it.
ui::Image playerTintedImage(const ui::Image& image, ui::Size size, const ui::Color& tint) {
    auto renderer = ui::ImageRenderer::make(size, image.scale());
    // Without a renderer the image is still tinted, but not redrawn at `size`.
    if (!renderer) return image.withTint(tint);
    renderer->draw(image.withTint(tint), ui::Rect{{0, 0}, size});
    auto drawn = renderer->image();
    return image.name() ? drawn.withName(*image.name()) : drawn;
}

}  // namespace

// C++ initialises members in the order the class declares them, whatever the order here. The
// captions, proposals and time observers read the player, storage and notification centre, so
// those must stay declared before them. The analytics is not made here: it stays null until
// `viewDidLoad`, `play` or `presentResumeStartOverlay` calls `makeAnalytics`, which is why other
// methods check it.
JEXPlayerViewController::JEXPlayerViewController()
    : playerVC_(ui::make<media::PlayerViewController>()),
      avPlayer_(media::QueuePlayer::make()),
      localStorage_(JEXLocalStorage::shared()),
      notificationCenter_(foundation::NotificationCenter::defaultCenter()),
      warningOverlayView_(JEXWarningOverlayView::create()),
      resumeVC_(ui::make<JEXResumePlaybackViewController>()),
      classificationView_(ui::make<JEXClassificationInfo>()),
      captions_(JEXPlayerCaptions::make(avPlayer_, localStorage_, notificationCenter_)),
      proposals_(std::make_unique<JEXPlayerProposals>(static_cast<JEXPlayerScreenHost&>(*this), localStorage_)),
      timeObservers_(
          std::make_unique<JEXPlayerTimeObservers>(static_cast<JEXPlayerScreenHost&>(*this), notificationCenter_)),
      presses_(std::make_unique<JEXPlayerPresses>(static_cast<JEXPlayerScreenHost&>(*this))) {}

// Hands the analytics a set of functions instead of the screen itself. The screen owns the
// analytics, so a strong reference in any of them would keep both alive for good. Each one has an
// answer for a screen that has gone: 0, no value, or nothing done.
void JEXPlayerViewController::makeAnalytics() {
    auto weak = weakSelf();
    JEXPlayerAnalytics::Screen screen;
    screen.rate = [weak] {
        auto s = weak.lock();
        return s ? static_cast<double>(s->avPlayer_->rate()) : 0.0;
    };
    screen.currentPlaylistType = [weak]() -> std::optional<ItemType> {
        auto s = weak.lock();
        return s ? s->currentPlaylistType() : std::nullopt;
    };
    screen.currentPlaybackTime = [weak]() -> std::optional<double> {
        auto s = weak.lock();
        // No item gives no value, which the analytics can tell apart from a position of 0.
        if (!s || !s->avPlayer_->currentItem()) return std::nullopt;
        return s->currentPlaybackTime();
    };
    screen.videoDuration = [weak] {
        auto s = weak.lock();
        return s ? s->currentItemDuration() : 0.0;
    };
    screen.currentSeekedTime = [weak]() -> std::optional<double> {
        auto s = weak.lock();
        return s ? s->currentSeekedTime() : std::nullopt;
    };
    screen.backToLive = [weak](std::function<void()> completion) {
        if (auto s = weak.lock()) {
            s->backToLive(std::move(completion));
        } else if (completion) {
            // The caller waits for this completion before it goes on, so it runs even when there
            // is no screen left to seek.
            completion();
        }
    };
    screen.pause = [weak] {
        if (auto s = weak.lock()) s->avPlayer_->pause();
    };
    screen.play = [weak] {
        if (auto s = weak.lock()) s->avPlayer_->play();
    };
    screen.showInactionAlert = [weak](std::function<void()> continueWatching, std::function<void()> stopWatching) {
        if (auto s = weak.lock()) s->showInactionAlert(std::move(continueWatching), std::move(stopWatching));
    };
    screen.removePlayerAndDismiss = [weak] {
        if (auto s = weak.lock()) s->removePlayerAndDismiss(true, {});
    };
    analytics_ = JEXPlayerAnalytics::make(std::move(screen));
    captions_->setAnalytics(analytics_);
}

// Only asks the question. What each answer does belongs to the caller, whose functions may be
// empty and are run by their own button.
void JEXPlayerViewController::showInactionAlert(std::function<void()> continueWatching,
                                                std::function<void()> stopWatching) {
    std::vector<std::shared_ptr<ui::AlertAction>> actions{
        ui::AlertAction::make(kPlayerInactionContinue, ui::AlertAction::Style::defaultStyle,
                              [continueWatching = std::move(continueWatching)](ui::AlertAction&) {
                                  if (continueWatching) continueWatching();
                              }),
        ui::AlertAction::make(kPlayerInactionStop, ui::AlertAction::Style::cancel,
                              [stopWatching = std::move(stopWatching)](ui::AlertAction&) {
                                  if (stopWatching) stopWatching();
                              })};
    displayAlertMessage(std::nullopt, std::string(kPlayerInactionMessage), self<JEXPlayerViewController>(), actions);
}

// Seeks to the live edge once the current item reports a usable seekable range, then runs the
// completion. Without an item there is nothing to wait for, so the completion runs at once.
void JEXPlayerViewController::backToLive(std::function<void()> completion) {
    auto item = avPlayer_->currentItem();
    if (!item) {
        if (completion) completion();
        return;
    }
    auto weak = weakSelf();
    // Shared between runs of the observer below: the first usable range takes the completion out,
    // and later runs find it empty and return, so one request makes one seek.
    auto done = std::make_shared<std::function<void()>>(std::move(completion));
    seekableTimeRangesCancellable_ = item->observeSeekableTimeRanges(
        [weak, done](const std::vector<media::TimeRange>& ranges) {
            if (ranges.empty() || !ranges.back().isValid() || !*done) return;
            auto finish = std::exchange(*done, nullptr);
            // The completion is owed either way: without the screen there is nothing to seek.
            dispatch::Queue::main().asyncAlways(weak, [finish, end = ranges.back().end()](JEXPlayerViewController* s) {
                if (!s) {
                    finish();
                    return;
                }
                // The subscription owns the callback that queued this block. Dropping it here, a
                // turn of the main queue later, avoids destroying that callback while it is still
                // running.
                s->seekableTimeRangesCancellable_ = rx::Cancellable();
                // The seek's result is ignored: an interrupted seek runs the completion too.
                s->avPlayer_->seek(end, [finish](bool) { finish(); });
            });
        },
        true);
}

// Passes the view model to the prompt and the captions before the panels are built from it. It may
// be null, and the panel methods check for that. This does not touch the queue;
// `preparePlayerWithPlaylistItems` does.
void JEXPlayerViewController::setViewModel(std::shared_ptr<JEXPlayerViewModel> viewModel) {
    viewModel_ = std::move(viewModel);
    resumeVC_->setViewModel(viewModel_);
    captions_->setViewModel(viewModel_);
    // Info tabs and transport bar menus exist from tvOS 15 on. Earlier systems get a single custom
    // overlay panel that has to carry the same choices.
    if (ui::Device::current().isSystemVersionAtLeast(15)) {
        configureCustomInfoViews();
        configureCustomInfoViewControllers();
    } else {
        configureJEXPlayerCustomViewController();
    }
}

// MARK: Life cycle

void JEXPlayerViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    auto playerView = playerVC_->view();
    if (!playerView) core::fatal("unable to instantiate av player view!");
    // Containment has a fixed order: add the child, add its view, then tell the child it has
    // moved. The resume prompt follows the same order in `configureResumePlaybackVC`.
    addChild(playerVC_);
    playerView->setFrame(view()->bounds());
    view()->addSubview(playerView);
    playerVC_->didMoveToParent(this);
    playerVC_->setDelegate(std::weak_ptr<media::PlayerViewControllerDelegate>(self<JEXPlayerViewController>()));
    playerVC_->setPlayer(avPlayer_);
    playerVC_->setPlaybackControlsIncludeInfoViews(true);
    // `play` or `presentResumeStartOverlay` may have run before the view loaded and made the
    // analytics already. A second one would lose the view model given to the first.
    if (!analytics_) makeAnalytics();
    // Subviews stack in the order they are added: the player, then the warning text over it, then
    // the resume prompt over both. Moving these calls changes what covers what.
    view()->addSubview(warningOverlayView_);
    ui::constraints::make(*warningOverlayView_,
                          [](ui::constraints::ConstraintMaker& m) { m.edges().equalToSuperview(); });
    configureClassificationInfoView();
    configureResumePlaybackVC();
    captions_->observeSelectionChanges();
    captions_->install(*this);
    bindAVPlayerStateChangePublishers();
}

void JEXPlayerViewController::viewWillAppear(bool animated) {
    // Needed on every appearance, because `stopAndClearPlayer` removes the observer. After a
    // return from a screen presented over this one it may still be running, and `start` then does
    // nothing.
    timeObservers_->start();
    ui::ViewController::viewWillAppear(animated);
    if (auto d = playerVCdelegate.lock()) d->viewWillAppear();
}

void JEXPlayerViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    captions_->stopCaptionService();
    // Saved now, while the item is still current. `viewDidDisappear` may empty the queue, and
    // `watchedPlayback` would then have neither a type nor a position to give.
    updatePlayProgress();
}

void JEXPlayerViewController::viewDidDisappear(bool animated) {
    ui::ViewController::viewDidDisappear(animated);
    // The view also disappears when this screen presents another one over itself. Playback is
    // cleared only when nothing is presented, which means the player itself is going.
    if (!presentedViewController()) didDismissViewController(*this);
}

void JEXPlayerViewController::didDismissViewController(ui::ViewController& controller) {
    // Playback is cleared before the delegate hears of it, so whatever the delegate starts next
    // does not meet the old queue.
    stopAndClearPlayer();
    if (auto d = playerVCdelegate.lock()) d->didDismissViewController(controller);
}

void JEXPlayerViewController::stopAndClearPlayer() {
    // A proposal still on show is withdrawn with the playback: nothing it answers later plays or closes anything.
    playbackCleared_ = true;
    // The flag above has to be set before this dismissal. Its Reject may come back through
    // `didReject`, and the proposals ignore an answer only once the screen counts as leaving;
    // otherwise a rejection would save progress and close the player a second time.
    if (const auto& proposal = playerVC_->contentProposalViewController();
        proposal && playerVC_->presentedContentProposal()) {
        proposal->dismissContentProposal(media::ContentProposalAction::Reject, false, {});
    }
    avPlayer_->removeAllItems();
    if (analytics_ && viewModel_) analytics_->emitFinishedEvent();
    // The observer goes with the queue; `viewWillAppear` adds it again if the screen is shown
    // later.
    timeObservers_->stop();
    deactivateUniversalSearchActivity();
    if (analytics_) {
        analytics_->invalidateActionTimer();
        analytics_->invalidateOzTAMInactionTimer();
    }
}

void JEXPlayerViewController::removePlayerAndDismiss(bool animated, std::function<void()> completion) {
    // Over a screen it presents (the recommended show's page, which the viewer is backing out of as the player
    // reappears), a dismissal would only take that screen away: the player goes once that screen has gone.
    if (presentedViewController()) {
        auto weak = weakSelf();
        ui::ViewController::dismiss(animated, [weak, animated, completion = std::move(completion)]() mutable {
            // Two dismissals run in turn: the first takes away the presented screen, the second
            // this one. The caller's completion travels with the second, so it runs after both. If
            // the player went in between, it runs here so that the caller still hears.
            if (auto screen = weak.lock()) {
                screen->ui::ViewController::dismiss(animated, std::move(completion));
            } else if (completion) {
                completion();
            }
        });
        return;
    }
    ui::ViewController::dismiss(animated, std::move(completion));
}

std::vector<std::shared_ptr<ui::FocusEnvironment>> JEXPlayerViewController::preferredFocusEnvironments() const {
    // The prompt covers the player, so focus must not reach the transport controls beneath it. The
    // answer changes when the prompt goes, which is why `commencePlayback` asks for a focus
    // update.
    if (resumeVC_->isDisplayed()) return resumeVC_->preferredFocusEnvironments();
    return {playerVC_};
}

// MARK: Overlays: classification and resume prompt

void JEXPlayerViewController::configureClassificationInfoView() {
    // The content overlay lies between the video and the playback controls, so the card never
    // covers the controls.
    auto overlay = playerVC_->contentOverlayView();
    if (!overlay) return;
    overlay->addSubview(classificationView_);
    ui::constraints::make(*classificationView_, [](ui::constraints::ConstraintMaker& m) {
        m.top().equalToSuperview();
        m.left().equalToSuperview();
        m.right().equalToSuperview();
        m.height().equalTo(kClassificationHeight);
    });
    classificationView_->setHidden(true);
}

// Shows the card after a delay, and only when the programme has both a classification and its
// advice. It is asked for when the main item becomes ready and again by the prompt's buttons,
// because readiness may have come while the prompt was up, when this returns early.
void JEXPlayerViewController::updateClassificationInfo() {
    if (resumeVC_->isDisplayed() || !viewModel_) return;
    const auto& fields = viewModel_->model().fields();
    if (!fields.classification || !fields.classificationAdvice) return;
    JEXClassificationInfoViewModel shown{*fields.classification, *fields.classificationAdvice};
    // The card's text is copied into the block, so a view model replaced during the delay does not
    // change what this request shows.
    dispatch::Queue::main().asyncAfter(kClassificationDelay, weakSelf(), [shown](JEXPlayerViewController& screen) {
        screen.classificationView_->setHidden(false);
        screen.classificationView_->setViewModel(shown);
    });
}

void JEXPlayerViewController::configureResumePlaybackVC() {
    auto promptView = resumeVC_->view();
    if (!promptView) core::fatal("unable to instantiate resume VC view!");
    resumeVC_->delegate = std::weak_ptr<JEXResumePlaybackViewControllerDelegate>(self<JEXPlayerViewController>());
    addChild(resumeVC_);
    view()->addSubview(promptView);
    ui::constraints::make(*promptView, [](ui::constraints::ConstraintMaker& m) { m.edges().equalToSuperview(); });
    resumeVC_->didMoveToParent(this);
}

void JEXPlayerViewController::didTapResumeButton() {
    // The first item's resume point: the programme's saved position, 0 for a preroll or classification slate.
    commencePlayback(viewModel_ ? viewModel_->startTimeForPlaylistItem(0) : 0);
    // The first item normally became current while the prompt was displayed, and
    // `playlistItemDidStart` does nothing then. Its captions, metadata and start reports would be
    // missed without this call.
    playlistItemDidStart();
    updateClassificationInfo();
}

void JEXPlayerViewController::didTapStartBeginningButton() {
    commencePlayback(0);
    playlistItemDidStart();
    updateClassificationInfo();
}

void JEXPlayerViewController::pressesBegan(const ui::Press& press) {
    // The presses part has the first say; only a press it does not take goes on to the system's
    // handling.
    if (presses_->pressBegan(press)) return;
    ui::ViewController::pressesBegan(press);
}

// MARK: Playback

void JEXPlayerViewController::play(std::shared_ptr<JEXPlayerViewModel> viewModel) {
    setViewModel(std::move(viewModel));
    // The view may not have loaded yet. The analytics must exist before the three calls below,
    // which use it unchecked.
    if (!analytics_) makeAnalytics();
    analytics_->setViewModel(viewModel_);
    analytics_->startVideoQualityAnalytics(avPlayer_);
    analytics_->loadOzTamReporter();
    subscribeToNowNext();
    proposals_->subscribeToPlaylistEndframe();
    // Fails, with an alert shown, when there is no view model or no entry with a usable address.
    // The lines after it can therefore use `viewModel_` unchecked.
    if (!preparePlayerWithPlaylistItems()) return;
    // The playlist end frame mutes this same player for its sound, so a new queue has to undo
    // that.
    avPlayer_->setMuted(false);
    // A live stream starts at its live edge: a seek to 0 would put the viewer at the start of the live window.
    std::optional<int> start;
    if (viewModel_->playlistItemType(0) != ItemType::Livestream) start = viewModel_->startTimeForPlaylistItem(0);
    commencePlayback(start);
}

// Builds one player item for each entry with a usable address, in the entries' order. It returns
// no value instead of an empty list, so the caller has a single failure to handle.
std::optional<std::vector<media::PlayerItemPtr>> JEXPlayerViewController::createAVPlaylistItems() {
    if (!viewModel_) return std::nullopt;
    const auto entries = viewModel_->authVideos();
    if (entries.empty()) return std::nullopt;
    std::vector<media::PlayerItemPtr> items;
    for (const auto& entry : entries) {
        auto url = foundation::URL::parse(entry.path);
        // An entry whose address can't be parsed is left out, so the queue may be shorter than the
        // list: with entries A, bad, B, item B is second in the queue but third in the list.
        // Lookups for a playing item go by address for that reason, not by position.
        if (!url) continue;
        auto item = media::PlayerItem::make(*url);
        if (entry.type == ItemType::Program) proposals_->offerNextEpisode(item);
        items.push_back(item);
        // End notifications are observed item by item. An item queued without this call would end
        // without the proposals or the closing of the player following.
        timeObservers_->observeEnd(item);
    }
    if (items.empty()) return std::nullopt;
    return items;
}

bool JEXPlayerViewController::preparePlayerWithPlaylistItems() {
    auto items = createAVPlaylistItems();
    if (!items) {
        // On failure the old queue and `playbackCleared_` are left as they were. The house number
        // is put in the message to identify the video, with a placeholder when there is no view
        // model.
        const std::string houseNumber = viewModel_ ? viewModel_->videoHouseNumber() : std::string("[n/a]");
        displayAlertMessage(std::nullopt, std::string(kUnableToLoadMessage) + "\n" + houseNumber,
                            self<JEXPlayerViewController>(),
                            std::vector<std::shared_ptr<ui::AlertAction>>{okDismissAction()});
        return false;
    }
    avPlayer_->removeAllItems();
    // A null second argument appends to the end of the queue, which keeps the order: A then B
    // plays A first.
    for (auto& item : *items) avPlayer_->insert(item, nullptr);
    // The screen may be playing again after a clear. Until this is reset, answers to the new
    // queue's proposals would count as late and be ignored.
    playbackCleared_ = false;
    return true;
}

// Starts the queue that `preparePlayerWithPlaylistItems` filled. Without a time there is no seek,
// and the player begins where it would by itself, as a live stream needs.
void JEXPlayerViewController::commencePlayback(std::optional<int> atTime) {
    if (atTime) seekTo(*atTime);
    avPlayer_->play();
    if (analytics_) {
        analytics_->startInactionTimer();
        analytics_->startOzTAMInactionTimer();
    }
    if (viewModel_) activateUniversalSearchActivity(viewModel_->videoHouseNumber());
    setNeedsFocusUpdate();
}

void JEXPlayerViewController::presentResumeStartOverlay(std::shared_ptr<JEXPlayerViewModel> viewModel) {
    // Asking for the view loads it, so that the prompt has its view before the view model below
    // reaches it.
    resumeVC_->view();
    setViewModel(std::move(viewModel));
    if (!analytics_) makeAnalytics();
    analytics_->setViewModel(viewModel_);
    analytics_->loadOzTamReporter();
    // On failure the alert is shown in place of the prompt, which would have nothing to resume.
    if (!preparePlayerWithPlaylistItems()) return;
    avPlayer_->setMuted(false);
    avPlayer_->pause();
    // The paused queue waits at the point "Resume Playing" goes on from, so the player's state reads that point
    // (and the video is there under the prompt as it fades); "Start from Beginning" seeks back to the start.
    if (const int resumePoint = viewModel_->startTimeForPlaylistItem(0); resumePoint > 0) seekTo(resumePoint);
    resumeVC_->setViewModel(viewModel_);
    resumeVC_->displayOverlay({.show = true, .animated = false}, [weak = weakSelf()] {
        if (auto strong = weak.lock()) strong->setNeedsFocusUpdate();
    });
}

// The start and end of the item's last seekable range, in seconds of the item's clock. A range
// starting at 100 with a duration of 3600 gives 100 and 3700; for a live stream the second number
// is the live edge.
std::optional<std::pair<double, double>> JEXPlayerViewController::seekableTimeRange() const {
    auto item = avPlayer_->currentItem();
    if (!item) return std::nullopt;
    const auto ranges = item->seekableTimeRanges();
    if (ranges.empty() || !ranges.back().isValid()) return std::nullopt;
    const double start = ranges.back().start().seconds();
    return std::make_pair(start, start + ranges.back().duration().seconds());
}

// How many seconds the playhead is behind the live edge. With the edge at 3700, a playhead at 3400
// gives 300 and one at 3705 gives 0. An unknown range or time also gives 0, so callers can
// subtract the result without a check.
double JEXPlayerViewController::seekedTimeInSeekableRange() const {
    auto range = seekableTimeRange();
    if (!range) return 0;
    const double behind = range->second - avPlayer_->currentTime().seconds();
    return std::isfinite(behind) && behind > 0 ? behind : 0;
}

// The playhead rarely sits exactly on the edge, so up to 5 seconds behind still counts as live:
// with the edge at 3700, 3696 is live and 3690 is not. An unknown range counts as live too, so no
// return to live is offered before there is a place to return to.
bool JEXPlayerViewController::isLive() const {
    auto range = seekableTimeRange();
    if (!range || !avPlayer_->currentItem()) return true;
    return range->second - avPlayer_->currentTime().seconds() <= 5.0;
}

// The clock time of the picture on screen, in seconds since 1970 corrected to the server's clock.
// In a window of 3600 s, a viewer 300 s behind at 1000000 gets 999700. A window of 60 s or less is
// not treated as rewindable, and the present time is given.
std::optional<double> JEXPlayerViewController::currentSeekedTime() const {
    const double now = dispatch::Date::now().timeIntervalSince1970() + localStorage_->serverTimeOffset();
    auto range = seekableTimeRange();
    if (range && range->second - range->first > 60.0) return now - seekedTimeInSeekableRange();
    return now;
}

// Whole seconds since `startTime` by the server's clock; negative for a start still to come.
double JEXPlayerViewController::secondsSinceStart(std::int64_t startTime) const {
    const double now = std::trunc(dispatch::Date::now().timeIntervalSince1970() + localStorage_->serverTimeOffset());
    return now - static_cast<double>(startTime);
}

std::optional<double> JEXPlayerViewController::seekTimeFrom(std::int64_t startTime) const {
    auto range = seekableTimeRange();
    if (!range) return std::nullopt;
    // Converts a clock time into a position on the item's clock by counting back from the live
    // edge. With the edge at 3700.4 and a start 600 s ago, the target is 3100.
    const double target = std::trunc(range->second - secondsSinceStart(startTime));
    // A programme that began too long ago has no place in the stream: 5000 s back from an edge of
    // 3700 gives -1300. Written as a negated test so that a target that is not a number is refused
    // as well.
    if (!(target > 0)) return std::nullopt;
    return target;
}

void JEXPlayerViewController::didTapWatchFromStartButton() {
    if (!viewModel_) return;
    auto start = viewModel_->watchFromStartTime();
    if (!start) return;
    auto target = seekTimeFrom(*start);
    if (!target) return;
    // Sent before the seek, while `currentSeekedTime` still measures the place the viewer is
    // leaving.
    if (analytics_) analytics_->emitSeek(JEXPlayerAnalytics::SeekAction::Begin, currentSeekedTime().value_or(0));
    avPlayer_->seek(media::Time::seconds(*target));
    // The now/next is asked for the programme's start itself, in whole seconds behind live. Measured from the
    // target, the distance would carry the live window's fraction of a second, and the moment asked for could fall
    // just before the start: the previous programme, named until the next poll.
    if (auto d = playerVCdelegate.lock()) d->refreshNowNextInfo(std::max(0.0, secondsSinceStart(*start)));
    if (analytics_) {
        analytics_->liveSeekBegan();
        analytics_->emitUnstructuredEvent(JEXPlayerAnalytics::EventAction::WatchFromStartButtonClick);
    }
}

// Returns to the live edge. `isUserInitiated` decides only whether a button click is reported; the
// seek, the now/next refresh and the seek events happen either way.
void JEXPlayerViewController::didTapWatchLiveButton(bool isUserInitiated) {
    if (analytics_) {
        analytics_->emitSeek(JEXPlayerAnalytics::SeekAction::Begin, currentSeekedTime().value_or(0));
        analytics_->liveSeekBegan();
    }
    // The edge is cut to whole seconds, 3700.4 to 3700, which keeps the target inside the range.
    // Without a range there is no seek, but playback still resumes below.
    if (auto range = seekableTimeRange()) avPlayer_->seek(media::Time::seconds(std::trunc(range->second)));
    refreshNowNext(std::nullopt);
    // The viewer may have paused before asking for live, and a seek alone does not start a paused
    // player.
    avPlayer_->play();
    if (isUserInitiated && analytics_)
        analytics_->emitUnstructuredEvent(JEXPlayerAnalytics::EventAction::ReturnToLiveButtonClick);
}

// Takes a target on the item's clock and passes the delegate seconds behind live: an edge of 3700
// and a target of 3400 give 300. A target past the edge gives 0. No target, or no known range,
// asks for what is on now.
void JEXPlayerViewController::refreshNowNext(std::optional<double> targetTime) {
    auto d = playerVCdelegate.lock();
    if (!d) return;
    auto range = seekableTimeRange();
    if (!targetTime || !range) {
        d->refreshNowNextInfo(std::nullopt);
        return;
    }
    d->refreshNowNextInfo(std::max(0.0, range->second - *targetTime));
}

void JEXPlayerViewController::subscribeToNowNext() {
    if (!viewModel_) {
        nowNextSubscription_ = rx::Cancellable();
        return;
    }
    auto weak = weakSelf();
    // Assigning the new subscription ends the one to the former view model, so its late updates no
    // longer rebuild the panels.
    nowNextSubscription_ = viewModel_->nowNextPublisher()
                               .receiveOn(dispatch::Queue::main())
                               .sink([weak](const std::optional<restkit::NowNext>&) {
                                   if (auto strong = weak.lock()) strong->refreshInfoPanels();
                               });
}

void JEXPlayerViewController::refreshInfoPanels() {
    if (ui::Device::current().isSystemVersionAtLeast(15)) {
        configureCustomInfoViews();
        configureCustomInfoViewControllers();
    } else {
        configureJEXPlayerCustomViewController();
    }
    // `setViewModel` makes the same choice of panels but leaves the metadata out; here the current
    // item's description is renewed along with them.
    updateExternalMetadata();
}

// A playlist's tab takes precedence over the next-programme tab, so at most one tab is shown.
void JEXPlayerViewController::configureCustomInfoViewControllers() {
    std::vector<std::shared_ptr<ui::ViewController>> tabs;
    if (viewModel_ && viewModel_->isPlaylistVideo()) {
        auto tab = ui::make<JEXPlayerInfoPlaylistViewController>(
            std::make_shared<JEXPlayerInfoPlaylistViewModel>(viewModel_, CustomInfoTabType::upNext));
        setDownstreamSubject(tab);
        tabs.push_back(std::move(tab));
    } else if (viewModel_ && viewModel_->shouldDisplayNextTab() && JEXConfig::shared()->nowNextEnabled()) {
        tabs.push_back(ui::make<JEXPlayerCustomViewController>(JEXPlayerCustomViewModel(
            viewModel_, true, JEXPlayerCustomViewController::Type::displayNextDataOnly, false)));
    }
    // Set even when the list is empty, so that tabs built for an earlier view model disappear.
    playerVC_->setCustomInfoViewControllers(std::move(tabs));
}

void JEXPlayerViewController::configureJEXPlayerCustomViewController() {
    if (!viewModel_) {
        playerVC_->setCustomOverlayViewController(nullptr);
        return;
    }
    if (viewModel_->isPlaylistVideo()) {
        auto panel = ui::make<JEXPlayerInfoPlaylistViewController>(
            std::make_shared<JEXPlayerInfoPlaylistViewModel>(viewModel_, CustomInfoTabType::upNextInfoCombined));
        setDownstreamSubject(panel);
        playerVC_->setCustomOverlayViewController(std::move(panel));
        return;
    }
    if (!JEXConfig::shared()->nowNextEnabled() || !viewModel_->isLiveStream()) return;
    const auto startTime = viewModel_->watchFromStartTime();
    // The start button is offered only when the programme's start is known and
    // `shouldShowWatchFromStart` agrees; without a start time it stays off.
    JEXPlayerCustomViewModel model(viewModel_, isLive(), JEXPlayerCustomViewController::Type::displayNowNextData,
                                   startTime ? shouldShowWatchFromStart(*startTime) : false);
    // The now/next panel is kept and refilled; only its first arrival makes one.
    if (auto existing =
            std::dynamic_pointer_cast<JEXPlayerCustomViewController>(playerVC_->customOverlayViewController())) {
        // Its buttons were connected when it was made. Calling `setDownstreamSubject` for it again
        // would add a second subscription and run each tap twice.
        existing->update(std::move(model));
        return;
    }
    auto panel = ui::make<JEXPlayerCustomViewController>(std::move(model));
    setDownstreamSubject(panel);
    playerVC_->setCustomOverlayViewController(std::move(panel));
}

// Connects a new panel's choices to the screen. Call it once for each panel made: subscriptions
// add up in `cancellables_` and are not replaced.
void JEXPlayerViewController::setDownstreamSubject(const std::shared_ptr<ui::ViewController>& controller) {
    auto weak = weakSelf();
    if (auto playlist = std::dynamic_pointer_cast<JEXPlayerInfoPlaylistViewController>(controller)) {
        playlist->upNextEpisodeSelectionSubject()
            .sink([weak](const JEXLink& link) {
                auto strong = weak.lock();
                if (!strong) return;
                // The queue is emptied first, so the current video stops before the coordinator is
                // told to play the chosen one.
                strong->avPlayer_->removeAllItems();
                if (auto d = strong->playerVCdelegate.lock()) d->didSelectAutoPlayNextLink(link);
            })
            .store(cancellables_);
        return;
    }
    if (auto nowNext = std::dynamic_pointer_cast<JEXPlayerCustomViewController>(controller)) {
        nowNext->watchFromStartButtonSubject()
            .publisher()
            .sink([weak](const core::Void&) {
                if (auto strong = weak.lock()) strong->didTapWatchFromStartButton();
            })
            .store(cancellables_);
        nowNext->watchLiveButtonSubject()
            .publisher()
            .sink([weak](const core::Void&) {
                if (auto strong = weak.lock()) strong->didTapWatchLiveButton(true);
            })
            .store(cancellables_);
    }
}

// Offers returning to live and watching from the start, in the transport bar menu and in the info
// view. Each early return leaves the menu and actions installed earlier as they are.
void JEXPlayerViewController::configureCustomInfoViews() {
    if (!viewModel_ || !viewModel_->isLiveRewindAllow()) return;
    auto watchFromStartTitle = viewModel_->watchFromStartTitle();
    if (!watchFromStartTitle) return;
    // Without its icon the menu is not offered at all; what was installed before stays.
    auto playFromBeginning = design::VELImageAsset::PlayFromBeginning::_32().imageOrNil();
    if (!playFromBeginning) return;
    auto weak = weakSelf();
    ui::Menu::Children actions;
    std::vector<std::shared_ptr<ui::Action>> infoActions;
    // At the live edge there is nowhere to return to. The same action object goes into both lists,
    // so the two places behave alike.
    if (!isLive()) {
        auto action = ui::Action::make(viewModel_->backToLiveTitle().value_or(""),
                                       design::VELImageAsset::Radio::_32().imageOrNil(), [weak](ui::Action&) {
                                           if (auto strong = weak.lock()) strong->didTapWatchLiveButton(true);
                                       });
        actions.push_back(action);
        infoActions.push_back(action);
    }
    if (auto start = viewModel_->watchFromStartTime(); start && shouldShowWatchFromStart(*start)) {
        auto action = ui::Action::make(*watchFromStartTitle, playFromBeginning, [weak](ui::Action&) {
            if (auto strong = weak.lock()) strong->didTapWatchFromStartButton();
        });
        actions.push_back(action);
        infoActions.push_back(action);
    }
    // An inline menu shows its actions directly inside its parent. The outer menu supplies the
    // icon in the transport bar, and opening it lists the actions without a further submenu.
    auto inner = ui::Menu::make("Live Stream", std::nullopt, std::nullopt,
                                ui::MenuOptions::displayInline | ui::MenuOptions::singleSelection, actions);
    auto outer = ui::Menu::make("Live Stream", playerTintedImage(*playFromBeginning, {38, 38}, ui::Color::white()),
                                std::nullopt, 0, {inner});
    playerVC_->setTransportBarCustomMenuItems({outer});
    playerVC_->setInfoViewActions(infoActions);
}

void JEXPlayerViewController::seekTo(double time) {
    // A time that is not a number or is infinite has no place to seek to. Others are cut to whole
    // seconds: 90.7 becomes 90.
    if (!std::isfinite(time)) return;
    avPlayer_->seek(media::Time::seconds(std::trunc(time)));
}

// Finds the entry's type by the address of the item playing. There is none without a view model,
// an item or an address, so callers must treat an empty queue as "no type", not as a programme.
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

// For a live stream this is the playhead less the length of the last range, the same measure
// `JEXPlayerTimeObservers::tick` reports: 3570 in a range of 3600 gives -30. Until the range is
// known, and for other types, it is the plain clock.
double JEXPlayerViewController::currentPlaybackTime() const {
    const double time = avPlayer_->currentTime().seconds();
    if (currentPlaylistType() != ItemType::Livestream) return time;
    auto item = avPlayer_->currentItem();
    if (!item) return time;
    const auto ranges = item->seekableTimeRanges();
    if (ranges.empty() || !ranges.back().duration().isValid()) return time;
    return time - ranges.back().duration().seconds();
}

double JEXPlayerViewController::currentItemDuration() const {
    auto item = avPlayer_->currentItem();
    if (!item) return 0.0;
    const auto duration = item->duration();
    // A live stream's duration is indefinite, and callers get 0 for it, as they do before the
    // duration is known.
    return duration.isValid() && !duration.isIndefinite() ? duration.seconds() : 0.0;
}

WatchProgressSaver::Playback JEXPlayerViewController::watchedPlayback() const {
    WatchProgressSaver::Playback playback;
    playback.type = currentPlaylistType();
    // Set only with a current item, so that an empty queue is not taken for a position of 0.
    if (avPlayer_->currentItem()) playback.position = currentPlaybackTime();
    playback.duration = currentItemDuration();
    return playback;
}

void JEXPlayerViewController::updatePlayProgress() {
    if (viewModel_) viewModel_->watchProgress().save(watchedPlayback());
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
                // A null item means the queue ran out or was emptied; nothing starts then.
                if (!item) return;
                // Handled a turn later on the main queue, when the player may have moved on.
                // `handleCurrentItemChange` therefore compares the item with the current one
                // before using it.
                dispatch::Queue::main().async(weak, &JEXPlayerViewController::handleCurrentItemChange, item);
            },
            true)
        .store(cancellables_);
}

void JEXPlayerViewController::handleRateChange() {
    auto item = avPlayer_->currentItem();
    const bool ready = item && item->status() == media::PlayerItemStatus::ReadyToPlay;
    // A resume after the measurement's idle session ran out starts the item over, for the progress too.
    const bool startsItemOver = avPlayer_->rate() == 1.0f && analytics_ && analytics_->isOztamSessionIdleInactive();
    if (analytics_) analytics_->rateDidChange(static_cast<double>(avPlayer_->rate()), ready);
    // Read again, not reused: the analytics holds functions that play and pause this player, so
    // the rate may have changed during the call above.
    const float rate = avPlayer_->rate();
    if (viewModel_) viewModel_->watchProgress().rateDidChange(rate, startsItemOver, watchedPlayback());
    // The classification countdown holds while playback is paused.
    if (rate == 0.0f && ready) {
        classificationView_->setShouldPauseTimer(true);
    } else if (rate == 1.0f && classificationView_->shouldPauseTimer()) {
        classificationView_->setShouldPauseTimer(false);
    }
}

void JEXPlayerViewController::handleCurrentItemChange(const media::PlayerItemPtr& item) {
    if (item != avPlayer_->currentItem()) return;  // already replaced again
    playlistItemDidStart();
    auto weak = weakSelf();
    // Assigning here ends the observation of the previous item, so an item that has been replaced
    // can't start a recovery or show a card.
    cancellableForCurrentPlayerItem_ = item->observeStatus(
        [weak, item](const media::PlayerItemStatus& status) {
            if (auto strong = weak.lock()) strong->handleStatus(item, status);
        },
        true);
    isPlaybackLikelyToKeepUpCancellable_ = item->observePlaybackLikelyToKeepUp(
        [weak](const bool&) {
            auto strong = weak.lock();
            if (strong && strong->analytics_) strong->analytics_->playbackLikelyToKeepUpChanged();
        },
        true);
}

void JEXPlayerViewController::handleStatus(const media::PlayerItemPtr& item, media::PlayerItemStatus status) {
    // Items the view model does not count as main are ignored here, their failures included: no
    // retry, no alert and no classification card follows.
    if (!isVideoMainItem(item)) return;
    switch (status) {
        case media::PlayerItemStatus::Unknown:
            return;
        case media::PlayerItemStatus::ReadyToPlay:
            if (viewModel_ && viewModel_->isLiveStream()) {
                if (auto d = playerVCdelegate.lock()) d->refreshNowNextInfo(std::nullopt);
            }
            if (analytics_) analytics_->itemBecameReadyToPlay();
            updateClassificationInfo();
            return;
        case media::PlayerItemStatus::Failed:
            handleItemFailure(item);
            return;
    }
}

// Sets the screen up for the item now current. It runs on an item change and from the prompt's
// buttons; while the prompt is up it does nothing, because the item is only waiting, not started.
void JEXPlayerViewController::playlistItemDidStart() {
    if (resumeVC_->isDisplayed()) return;
    const auto type = currentPlaylistType();
    if (!type) return;
    updateExternalMetadata();
    // Linear playback keeps the viewer from skipping through a rating card or preroll. It is set
    // for each item, so the programme after them gets its controls back.
    playerVC_->setRequiresLinearPlayback(*type == ItemType::Rating || *type == ItemType::Preroll);
    // Cleared for every item, so that a rating card's text does not stay over the programme that
    // follows it.
    warningOverlayView_->setWarningOverlayText(std::nullopt);
    if (*type == ItemType::Rating && viewModel_) warningOverlayView_->setWarningOverlayText(viewModel_->warningText());
    captions_->refresh();
    if (viewModel_) viewModel_->watchProgress().itemDidStart(*type);
    if (analytics_) analytics_->playlistItemDidStartAnalytics(*type);
}

bool JEXPlayerViewController::shouldPresent(media::PlayerViewController& controller,
                                            const media::ContentProposalPtr& proposal) {
    return proposals_->shouldPresent(controller, proposal);
}

void JEXPlayerViewController::didAccept(media::PlayerViewController&, const media::ContentProposalPtr&) {
    proposals_->didAccept();
}

void JEXPlayerViewController::didReject(media::PlayerViewController&, const media::ContentProposalPtr&) {
    proposals_->didReject();
}

void JEXPlayerViewController::didWithdraw(media::PlayerViewController&, const media::ContentProposalPtr&) {
    proposals_->didWithdraw();
}

// The returned time is where the player goes. Live streams are checked first: a seek is granted
// only when rewinding is allowed and the range is known to end past 60 s.
media::Time JEXPlayerViewController::timeToSeekAfterUserNavigated(media::PlayerViewController&, media::Time from,
                                                                  media::Time to) {
    if (currentPlaylistType() == ItemType::Livestream) {
        auto item = avPlayer_->currentItem();
        const auto ranges = item ? item->seekableTimeRanges() : std::vector<media::TimeRange>{};
        const bool rangeKnown = !ranges.empty() && ranges.back().isValid() && ranges.back().end().seconds() > 60;
        if (rangeKnown && viewModel_ && viewModel_->isLiveRewindAllow()) {
            if (analytics_) analytics_->emitSeekBeginEventsAndSetTheSeekStates();
            // Taken from the requested time, not the playhead, because the seek has not happened
            // yet: an edge of 3700 and a request for 3400 ask for what was on 300 s ago.
            const double behind = ranges.back().end().seconds() - to.seconds();
            if (auto d = playerVCdelegate.lock()) d->refreshNowNextInfo(std::max(0.0, behind));
            return to;
        }
        // Answering with the present position refuses the seek, so the picture stays where it is.
        return avPlayer_->currentTime();
    }
    if (analytics_) analytics_->emitSeek(JEXPlayerAnalytics::SeekAction::Begin, from.seconds());
    return to;
}

void JEXPlayerViewController::willResumePlaybackAfterUserNavigated(media::PlayerViewController&, media::Time from,
                                                                   media::Time to) {
    // Whole seconds of the target (truncated; a negative or unknown time speaks as 0).
    const double target = to.seconds();
    // C++ does not define converting a floating-point number too large for the integer type. 2^64
    // is about 1.845e19, so the limit of 1.8e19 stays below it.
    const std::uint64_t spoken =
        std::isfinite(target) && target > 0 && target < 1.8e19 ? static_cast<std::uint64_t>(target) : 0;
    std::string message = "Skipped ";
    message += from.seconds() < target ? "forward" : "backward";
    message += " to " + formatVideoCurrentTime(spoken);
    // The block holds only the text, not the screen, so it needs nothing that might go away during
    // the second's delay.
    dispatch::Queue::main().asyncAfter(
        1.0, [message] { ui::Accessibility::post(ui::AccessibilityNotification::announcement, message); });
    if (analytics_) analytics_->emitSeek(JEXPlayerAnalytics::SeekAction::End, target);
}

void JEXPlayerViewController::willTransitionToVisibilityOfTransportBar(media::PlayerViewController&, bool visible) {
    if (viewModel_) viewModel_->isTransportBarVisible = visible;
}

// MARK: Universal search and Now Playing

void JEXPlayerViewController::activateUniversalSearchActivity(const std::string& houseNumber) {
    // The previous activity is invalidated first, so the system does not keep an earlier video as
    // the current one.
    deactivateUniversalSearchActivity();
    universalSearchActivity_ =
        activity::UserActivity::make(JEXConfig::shared()->universalSearchProgramDetailsActivity());
    universalSearchActivity_->setExternalMediaContentIdentifier(houseNumber);
    universalSearchActivity_->becomeCurrent();
}

void JEXPlayerViewController::deactivateUniversalSearchActivity() {
    if (universalSearchActivity_) universalSearchActivity_->invalidate();
    universalSearchActivity_.reset();
}

void JEXPlayerViewController::updateExternalMetadata() {
    if (!viewModel_) {
        externalDataCancellable_ = rx::Cancellable();
        return;
    }
    auto weak = weakSelf();
    // Subscribed afresh for each item that starts, because the metadata is set on the item and the
    // next one begins without it. The assignment ends the former subscription.
    externalDataCancellable_ = viewModel_->externalMetadata()
                                   .receiveOn(dispatch::Queue::main())
                                   .sink([weak](const JEXPlayerViewModel::MetadataList& metadata) {
                                       auto strong = weak.lock();
                                       if (!strong) return;
                                       // Looked up when the metadata arrives, not when it was
                                       // asked for, so it lands on the item playing by then.
                                       if (auto item = strong->avPlayer_->currentItem())
                                           item->setExternalMetadata(metadata);
                                   });
}

// MARK: Stream failure recovery

void JEXPlayerViewController::handleItemFailure(const media::PlayerItemPtr& item) {
    // Only a refused stream is worth a new token; any other failure goes straight to another
    // quality.
    if (playerIsNoPermissionsToReadFileError(item->error())) {
        auto url = playerFailingURL(item);
        if (!url) {
            // Without an address there is nothing to refresh. The method called finds no address
            // either and ends in the error alert.
            playNextQualityVideo(item);
            return;
        }
        // One token refresh for an address. If it was already retried, a new token did not help,
        // and the flow falls through to the next quality.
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
    retryCancellable_ = d->refreshTokenAndStartTime()
                            .receiveOn(dispatch::Queue::main())
                            .sink(
                                [weak, problemURL](const JEXPlayerTokenAndStartTime& value) {
                                    auto strong = weak.lock();
                                    if (!strong) return;
                                    if (!value.token || !strong->viewModel_) {
                                        strong->showErrorAlert();
                                        return;
                                    }
                                    // The token must be stored first: `retryItemWithUpdatedToken`
                                    // asks the view model for the refreshed address.
                                    strong->viewModel_->updateTokenAndStartTime(*value.token, value.startTime);
                                    strong->retryItemWithUpdatedToken(problemURL);
                                    // Recorded so that `handleItemFailure` can tell a repeated
                                    // refusal from a first one and does not ask for tokens
                                    // endlessly.
                                    strong->viewModel_->updateRetriedUnauthorisedStream(problemURL);
                                },
                                [weak](const rx::Completion<foundation::ErrorPtr>& completion) {
                                    // A normal completion needs nothing, since the value was
                                    // handled above; only a failed request shows the alert.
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
    // The end observers made with the queue belong to the items they were made for. The
    // replacement needs its own, or its end would go unnoticed.
    timeObservers_->observeEnd(item);
    avPlayer_->insert(item, nullptr);
}

// Queues the stream the view model names as next after the failed one, given the viewer's
// high-quality setting. A replacement that fails as a main item comes back here through
// `handleStatus`, so streams are tried in turn until the view model has none left and the alert is
// shown.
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
    timeObservers_->observeEnd(item);
    avPlayer_->insert(item, nullptr);
}

// The end of every recovery path: its one button closes the player, so the viewer is not left on a
// stalled screen.
void JEXPlayerViewController::showErrorAlert() {
    displayAlertMessage(std::string(kErrorTitle), std::string(kErrorMessage), self<JEXPlayerViewController>(),
                        std::vector<std::shared_ptr<ui::AlertAction>>{okDismissAction()});
}

// Shared by the error alert and the one for a queue that could not be built. The alert holds the
// screen weakly through this action, so a tap after the screen has gone does nothing.
std::shared_ptr<ui::AlertAction> JEXPlayerViewController::okDismissAction() {
    auto weak = weakSelf();
    return ui::AlertAction::make("OK", ui::AlertAction::Style::defaultStyle, [weak](ui::AlertAction&) {
        if (auto strong = weak.lock()) strong->removePlayerAndDismiss(true, {});
    });
}

}  // namespace orvio
