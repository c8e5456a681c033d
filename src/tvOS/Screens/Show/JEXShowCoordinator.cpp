/*
 * Loads a show, fills its page and answers the page's buttons. A load sends two requests, for the
 * show and its related shows, and gathers the answers on the main queue until both are in; then a
 * view model is made and given to the page. Watchlist status and viewing progress are asked for
 * afterwards and written into the page's view model, so that must be set first. Choosing a series
 * changes parts of the view model in place without repeating the load.
 */
#include "tvOS/Screens/Show/JEXShowCoordinator.h"

#include "dispatch/Queue.h"
#include "foundation/Error.h"
#include "rest-kit/orvio/Endpoints/EndpointTable.h"
#include "rest-kit/orvio/Show/ShowLists.h"
#include "shared/Analytics/AppAnalyticsEmitterExtensions.h"
#include "shared/Config/JEXConfig.h"
#include "shared/Core/JEXAlertDisplayable.h"
#include "shared/Environment/AppEnvironment.h"
#include "shared/Extensions/UIntExtensions.h"
#include "shared/Networking/OrvioAPIContext.h"
#include "shared/Protocols/JEXGenericErrorHandler.h"
#include "shared/Routing/JEXScreenTypeResolver.h"
#include "shared/Subprofiles/SubprofilesManager.h"
#include "tvOS/Application/JEXKolvoManager.h"
#include "tvOS/Application/JEXLinkAccountManager.h"
#include "tvOS/Screens/Show/SeriesSelector/JEXSeriesSelectorViewModel.h"
#include "ui/toolkit/Accessibility.h"

namespace orvio {

namespace {

constexpr const char* kShowErrorTitle = "Something went wrong";
constexpr const char* kShowErrorMessage = "Please try again later";

}  // namespace

// Returns null for a screen type other than a show. The delegates and the observer are set here
// and not in the constructor because they need shared or weak pointers to the coordinator, which
// do not exist until make_shared has finished.
std::shared_ptr<JEXShowCoordinator> JEXShowCoordinator::make(const JEXScreenType& screenType,
                                                             Dependencies dependencies) {
    if (!screenType.is<JEXScreenType::Show>()) return nullptr;
    auto c = std::make_shared<JEXShowCoordinator>(screenType, std::move(dependencies));
    c->vc_->setDelegate(std::static_pointer_cast<JEXShowViewControllerDelegate>(c));
    c->seriesSelectorVC_->setDelegate(std::static_pointer_cast<JEXSeriesSelectorViewControllerDelegate>(c));
    c->setupNotification();
    return c;
}

// Fills in the dependencies the caller left empty. Link state, consent and channel filter are
// functions, so they are read at the time of use and later changes are seen.
JEXShowCoordinator::JEXShowCoordinator(JEXScreenType screenType, Dependencies dependencies)
    : JEXScreenCoordinator(std::move(screenType)), deps_(std::move(dependencies)) {
    if (!deps_.kolvo) deps_.kolvo = JEXKolvoManager::shared();
    if (!deps_.isLinked) deps_.isLinked = [] { return JEXLinkAccountManager::shared()->isLinked(); };
    if (!deps_.consentModel) deps_.consentModel = [] { return JEXLinkAccountManager::shared()->consentModel(); };
    if (!deps_.channelFilter) {
        deps_.channelFilter = []() -> std::optional<std::string> {
            const auto profile = SubprofilesManager::shared()->activeSubprofile();
            return profile ? profile->channelFilter() : std::nullopt;
        };
    }
    if (!deps_.emitter) deps_.emitter = AppEnvironment::currentEmitter();
    // Reads the stored screen type through this->, since the parameter of the same name has been
    // moved from.
    if (const auto* show = this->screenType().as<JEXScreenType::Show>()) linkReferrer_ = show->linkReferrer;
    seriesSelectorVC_ = ui::make<JEXSeriesSelectorViewController>();
    vc_ = ui::make<JEXShowViewController>(JEXShowViewController::Dependencies{nullptr, deps_.emitter});
}

std::shared_ptr<JEXShowCoordinator> JEXShowCoordinator::self() {
    return std::static_pointer_cast<JEXShowCoordinator>(shared_from_this());
}

std::weak_ptr<JEXShowCoordinator> JEXShowCoordinator::weakSelf() {
    return self();
}

void JEXShowCoordinator::setupNotification() {
    // Delivered on the main queue, where the coordinator's state lives.
    linkedObserver_ = foundation::NotificationCenter::defaultCenter()->addObserver(
        JEXLinkAccountManager::kLinkedNotification, nullptr, dispatch::Queue::main(),
        [weak = weakSelf()](const foundation::Notification&) {
            if (auto me = weak.lock()) me->refreshKolvoContents();
        });
}

// MARK: Loading

void JEXShowCoordinator::start() {
    resolveEndpointForPath();
}

// Drops old results and the old error so that they cannot mix with the new answers. A path without
// ids ends in an alert, and no request is sent.
void JEXShowCoordinator::resolveEndpointForPath() {
    const auto ids = screenType().toShowSeriesVideoIds();
    if (!ids) {
        JEXAlertDisplayable().displayAlertMessage(
            std::nullopt, "Unable to load data:\n " + toLink(screenType()).path(), vc_,
            std::vector<std::shared_ptr<ui::AlertAction>>{okDismissAction(self())});
        return;
    }
    vc_->showSpinner(true);
    showModel_.reset();
    relatedShows_.reset();
    progressValuesProvider_.reset();
    error_.reset();
    // The number marks answers that belong to this load. If a second load raises it from 1 to 2
    // while a request is out, the late answer still carries 1 and is dropped without touching the
    // new count.
    ++loadGeneration_;
    pendingLoads_ = 2;
    fetchRelatedShowsEndpoint(ids->show);
    fetchShowEndpoint(ids->show, uintFromText(ids->series), ids->videoId);
}

void JEXShowCoordinator::fetchRelatedShowsEndpoint(const std::string& showId) {
    const auto channel = deps_.channelFilter();
    const auto resource = restkit::Endpoint::relatedShows(showId, channel, OrvioAPIContext(std::nullopt));
    if (!resource) {
        // A request that cannot be built is a failed load.
        error_ = "related shows of \"" + showId + "\" cannot be requested";
        dispatch::Queue::main().async(weakSelf(), [](JEXShowCoordinator& me) { me.leaveLoad(); });
        return;
    }
    const auto generation = loadGeneration_;
    resource->load(
        [weak = weakSelf(), generation](const core::Result<restkit::RelatedShowList, restkit::LoaderError>& r) {
            dispatch::Queue::main().async(weak, [r, generation](JEXShowCoordinator& me) {
                if (generation != me.loadGeneration_) return;
                if (r) {
                    me.relatedShows_ = r->items;
                } else {
                    me.error_ = r.error().localizedDescription();
                }
                me.leaveLoad();
            });
        });
}

void JEXShowCoordinator::fetchShowEndpoint(const std::string& showId, std::optional<std::uint64_t> seriesNumber,
                                           std::optional<std::string> videoID) {
    const auto resource = restkit::Endpoint::show(showId, seriesNumber, std::move(videoID), true, std::nullopt,
                                                  OrvioAPIContext(std::nullopt));
    if (!resource) {
        error_ = "show \"" + showId + "\" cannot be requested";
        // Queued like a real answer, so a request that cannot be built is counted down in the same
        // way and the load can still end.
        dispatch::Queue::main().async(weakSelf(), [](JEXShowCoordinator& me) { me.leaveLoad(); });
        return;
    }
    const auto generation = loadGeneration_;
    resource->load([weak = weakSelf(), generation](const core::Result<restkit::Show, restkit::LoaderError>& r) {
        dispatch::Queue::main().async(weak, [r, generation](JEXShowCoordinator& me) {
            if (generation != me.loadGeneration_) return;
            if (r) {
                me.showModel_ = *r;
            } else {
                me.error_ = r.error().localizedDescription();
            }
            me.leaveLoad();
        });
    });
}

// Counts one fetch as finished: 2 goes to 1, then to 0, where the load ends. A call with nothing
// pending is ignored, so the count cannot drop below zero.
void JEXShowCoordinator::leaveLoad() {
    if (pendingLoads_ == 0) return;
    if (--pendingLoads_ == 0) loadsDidEnd();
}

// The show decides the outcome. If only the related shows failed, the page is still drawn without
// them; the error is handled only when there is no show. If both failed, the answer that came last
// has left its text in error_.
void JEXShowCoordinator::loadsDidEnd() {
    vc_->showSpinner(false);
    if (showModel_) {
        const auto model = *showModel_;
        renderViewModel(model);
    } else if (error_) {
        handleGenericError(self());
    }
}

// The view model gets its related shows before the page receives it, and the watchlist and
// progress requests come last because their answers are written into vc_->viewModel().
void JEXShowCoordinator::renderViewModel(const restkit::Show& model) {
    auto viewModel = std::make_shared<JEXShowViewModel>(model, nullptr, progressValuesProvider_, linkReferrer_);
    viewModel->updateMoreLikeThis(relatedShows_);
    presentPlayerScreenIfNeeded();
    vc_->setViewModel(viewModel);
    // Only a list that arrived empty gives the full-screen gradient; relatedShows_ is unset when
    // that request failed, and then the gradient is left alone.
    if (relatedShows_ && relatedShows_->empty()) vc_->setFullScreenGradient();
    fetchWatchlistStatus();
    refreshVideoProgress(0, [weak = weakSelf()] {
        if (auto me = weak.lock()) me->vc_->reloadData();
    });
}

// Opens a waiting link if it resolves to a player screen; otherwise reconsent is observed at once.
// With a player, that waits until routing has called back, and the link is cleared then so that a
// later load does not open it again.
void JEXShowCoordinator::presentPlayerScreenIfNeeded() {
    if (!presentPlayerLink_) {
        observeReconsent(*this);
        return;
    }
    const auto type =
        resolveLinkToScreenType(*presentPlayerLink_, {.allowApiRemapping = true, .isExternalLink = false});
    if (!type || !type->is<JEXScreenType::Player>()) {
        observeReconsent(*this);
        return;
    }
    performStandardNavigationRouting(*presentPlayerLink_, true, JEXRoutingPresentType::navPush(),
                                     [weak = weakSelf()](const std::shared_ptr<JEXCoordinator>&) {
                                         if (auto me = weak.lock()) {
                                             me->presentPlayerLink_.reset();
                                             me->observeReconsent(*me);
                                         }
                                     });
}

void JEXShowCoordinator::fetchWatchlistStatus() {
    deps_.kolvo->listWatchlistShowIds(
        [weak = weakSelf()](const core::Result<std::vector<std::string>, JEXKolvoInteractError>& r) {
            if (!r) return;
            dispatch::Queue::main().async(weak, [ids = *r](JEXShowCoordinator& me) {
                // Taken when the answer is handled, so the status goes to the view model the page
                // has now. One without a show or a show id is left alone.
                const auto& vm = me.vc_->viewModel();
                const auto& show = vm->showModel();
                if (!show || !show->fields().showId) return;
                // The list holds ids as text, so the number is converted first: 42 is looked up as
                // "42".
                const auto id = std::to_string(*show->fields().showId);
                vm->updateWatchlistStatus(std::find(ids.begin(), ids.end(), id) != ids.end());
                me.vc_->refreshSummary();
            });
        });
}

void JEXShowCoordinator::refreshKolvoContents() {
    fetchWatchlistStatus();
    refreshVideoProgress(0, [weak = weakSelf()] {
        if (auto me = weak.lock()) me->vc_->reloadData();
    });
}

// Waits delayTime seconds, asks for the show's progress and hands it to the view model. The
// callback runs on the main queue after success and failure alike, while the coordinator lives;
// without a show id it is not called at all.
void JEXShowCoordinator::refreshVideoProgress(double delayTime, std::function<void()> callback) {
    if (!showModel_ || !showModel_->fields().showId) return;
    const auto showId = static_cast<std::int64_t>(*showModel_->fields().showId);
    // Keeps its owner alive: the delayed work holds the coordinator until it has run, so the progress is asked for
    // even when the page closed meanwhile; the answer holds it weakly.
    dispatch::Queue::main().asyncAfter(delayTime, [me = self(), showId, callback = std::move(callback)] {
        // Taken before the request goes out: progress saved while the answer is on its way is then
        // newer than the mark, and viewWillAppearAgain() can still find it.
        const auto mark = me->deps_.kolvo->progressSaveMark();
        me->deps_.kolvo->listShowVideoProgressTimes(
            showId, [weak = me->weakSelf(), callback,
                     mark](const core::Result<JEXProgressValuesModel, JEXKolvoInteractError>& r) {
                dispatch::Queue::main().async(weak, [r, callback, mark](JEXShowCoordinator& c) {
                    if (r) {
                        c.progressMark_ = mark;
                        c.vc_->viewModel()->updateProgressProvider(std::make_shared<const JEXProgressValuesModel>(*r));
                    }
                    if (callback) callback();
                });
            });
    });
}

// Brings the view model up to date from progress saved since the mark, without a request. Returns
// true only when a new provider was set, which tells the caller that something changed.
bool JEXShowCoordinator::viewWillAppearAgain() {
    const auto& viewModel = vc_->viewModel();
    if (viewModel == JEXShowViewModel::empty()) return false;
    const auto places = deps_.kolvo->progressSavedSince(progressMark_);
    if (places.empty()) return false;
    const auto held = std::dynamic_pointer_cast<const JEXProgressValuesModel>(viewModel->progressProvider());
    // Works on a copy, as the held model is const and shared; a provider of another type, or none,
    // means starting from empty values.
    JEXProgressValuesModel progress = held ? *held : JEXProgressValuesModel{};
    if (!layProgressOver(progress, places)) return false;
    viewModel->updateProgressProvider(std::make_shared<const JEXProgressValuesModel>(std::move(progress)));
    return true;
}

// MARK: Intents

void JEXShowCoordinator::viewDidAppear(std::function<void()> callback) {
    refreshVideoProgress(0.5, std::move(callback));
}

void JEXShowCoordinator::didDismissViewController(ui::ViewController&) {
    requestDismissalFromDelegate();
}

void JEXShowCoordinator::didRequestDismiss(const std::shared_ptr<JEXCoordinator>& coordinator) {
    reconsentDidRequestDismiss(*this, coordinator);
}

void JEXShowCoordinator::didSelectNavigationLink(const JEXLink& link) {
    performStandardNavigationRouting(link, true, JEXRoutingPresentType::navPush());
}

// An unlinked user is sent to account linking, and a linked one whose consent is known but not
// granted to the reconsent screen; either way the press ends there. With no consent model the
// press goes on.
void JEXShowCoordinator::didSelectWatchlistAction(const JEXLink&, const std::shared_ptr<JEXCaptionButtonView>& button) {
    if (!deps_.isLinked()) {
        performStandardNavigationRouting(toLink(JEXScreenType(JEXScreenType::LinkAccount{})), true,
                                         JEXRoutingPresentType::modal(ui::ModalPresentationStyle::fullScreen, true));
        return;
    }
    if (const auto consent = deps_.consentModel(); consent && !consent->isConsentGranted) {
        performStandardNavigationRouting(toLink(JEXScreenType(JEXScreenType::Reconsent{*consent})), true,
                                         JEXRoutingPresentType::navPush());
        return;
    }
    // Fixed at the press, so the answer sets the status that was asked for even if the view model
    // has changed in between.
    const bool isAdding = !vc_->viewModel()->isOnWatchlist();
    if (!showModel_ || !showModel_->fields().showId) return;
    const auto showId = static_cast<std::int64_t>(*showModel_->fields().showId);
    std::weak_ptr<JEXCaptionButtonView> weakButton = button;
    auto completion = [weak = weakSelf(), isAdding, weakButton](const core::Result<bool, JEXKolvoInteractError>& r) {
        const bool ok = r.has_value();
        // Runs even if the coordinator is gone, with me null: the alert and the page update are
        // then skipped, but after a success the button's label is still announced.
        dispatch::Queue::main().asyncAlways(weak, [isAdding, weakButton, ok](JEXShowCoordinator* me) {
            if (!ok) {
                if (me) JEXAlertDisplayable().displayAlertMessage(kShowErrorTitle, kShowErrorMessage, me->vc_);
                return;
            }
            if (me) {
                me->vc_->viewModel()->updateWatchlistStatus(isAdding);
                me->vc_->refreshSummary();
            }
            // A screen reader reads the button's new label a second later.
            dispatch::Queue::main().asyncAfterAlways(1.0, weakButton, [](JEXCaptionButtonView* b) {
                ui::AccessibilityArgument argument = std::monostate{};
                if (b && b->accessibilityLabel()) argument = *b->accessibilityLabel();
                ui::Accessibility::post(ui::AccessibilityNotification::layoutChanged, argument);
            });
        });
    };
    if (isAdding) {
        deps_.kolvo->addWatchlistShow(showId, std::move(completion));
    } else {
        deps_.kolvo->removeWatchlistShow(showId, std::move(completion));
    }
    // Records the press and not its outcome, since it does not wait for the answer.
    emitWatchlistEvent(*deps_.emitter, isAdding, showModel_->fields().title.value_or(""), JEXConfig::analyticsBaseUri,
                       linkReferrer_);
}

void JEXShowCoordinator::presentSeriesSelector() {
    seriesSelectorVC_->setViewModel(JEXSeriesSelectorViewModel::forShow(*vc_->viewModel()));
    seriesSelectorVC_->setModalPresentationStyle(ui::ModalPresentationStyle::blurOverFullScreen);
    vc_->present(seriesSelectorVC_, true);
}

void JEXShowCoordinator::didSelectSeries(const JEXLink& link) {
    fetchSeriesEndpoint(link.path());
    seriesSelectorVC_->dismiss(true);
}

// Loads the chosen series through its link and changes just the displayed series and the
// highlighted video. showModel_ stays as first loaded, so the watchlist and progress requests keep
// using its show id.
void JEXShowCoordinator::fetchSeriesEndpoint(const std::string& seriesDeeplinkHref) {
    vc_->showSpinner(true);
    const auto resource = restkit::Endpoint::showByHref(seriesDeeplinkHref, OrvioAPIContext(std::nullopt));
    if (!resource) {
        // Nothing will answer: stop the spinner and say so.
        dispatch::Queue::main().async(weakSelf(), [](JEXShowCoordinator& me) {
            me.vc_->showSpinner(false);
            me.showSeriesLoadError();
        });
        return;
    }
    resource->load([weak = weakSelf()](const core::Result<restkit::Show, restkit::LoaderError>& r) {
        dispatch::Queue::main().async(weak, [r](JEXShowCoordinator& me) {
            me.vc_->showSpinner(false);
            if (!r) {
                me.showSeriesLoadError();
                return;
            }
            me.vc_->viewModel()->updateDisplayedSeries(r->fields().selectedSeries);
            me.vc_->viewModel()->updateHighlightVideo(r->fields().highlightVideo);
            me.vc_->reloadData();
        });
    });
}

void JEXShowCoordinator::showSeriesLoadError() {
    JEXAlertDisplayable().displayAlertMessage(kShowErrorTitle, kShowErrorMessage, vc_);
}

}  // namespace orvio
