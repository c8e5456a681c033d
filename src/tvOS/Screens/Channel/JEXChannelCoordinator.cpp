/*
 * Runs two separate flows that both end in `installViewModel`, which rebuilds the whole view model
 * from the stored fields. `start` gathers request closures around one shared results object and
 * stores the outcome once the group has ended. An appearance first lays newly saved places over
 * the held progress, then fetches the user-data rails again for a child profile. Each flow has its
 * own generation counter, and a completion whose number is no longer current is dropped. The
 * appearance steps need a stored page and change nothing until there is one.
 */
#include "tvOS/Screens/Channel/JEXChannelCoordinator.h"

#include <iostream>

#include "dispatch/Group.h"
#include "dispatch/Queue.h"
#include "rest-kit/orvio/Endpoints/EndpointTable.h"
#include "shared/Config/ChannelIDs.h"
#include "shared/Config/JEXConfig.h"
#include "shared/Core/JEXNavigationController.h"
#include "shared/Core/JEXUtil.h"
#include "shared/Networking/OrvioAPIContext.h"
#include "shared/Protocols/JEXGenericErrorHandler.h"
#include "shared/Subprofiles/SubprofilesManager.h"
#include "tvOS/Application/JEXKolvoManager.h"
#include "tvOS/Components/UserDataRails/JEXSavedPlaces.h"
#include "tvOS/Components/UserDataRails/JEXUserDataLoads.h"

namespace orvio {

// One object per load, shared by its closures, so a late answer of a superseded load writes into
// its own results and not into a newer load's. `channel` empty with `channelFailed` false means
// that no channel request could be made, which is not treated as an error.
struct JEXChannelCoordinator::PageResults {
    std::optional<restkit::Category> channel;
    bool channelFailed = false;
    std::optional<restkit::MixedCollection> watchlist;
    std::shared_ptr<const ProgressValuesProvider> progress;
    /// The user-data layer's save mark as the progress was asked for.
    std::uint64_t progressMark = 0;
    std::optional<restkit::MixedCollection> recommendations;
    std::optional<restkit::RecommendationModuleV3> module;
    std::optional<restkit::Category> playlist;
};

struct JEXChannelCoordinator::UserDataResults {
    std::optional<restkit::MixedCollection> watchlist;
    std::shared_ptr<const ProgressValuesProvider> progress;
    std::uint64_t progressMark = 0;
};

namespace {

// The user-data values of one load, stored into that load's own results.

template <class Results>
std::function<void(std::optional<restkit::MixedCollection>)> channelStoreWatchlist(std::shared_ptr<Results> results) {
    // The closure shares ownership of the results, so they outlive the call that started the load.
    // As a template it serves both result types, which name these members alike.
    return [results](std::optional<restkit::MixedCollection> watchlist) { results->watchlist = std::move(watchlist); };
}

template <class Results>
std::function<void(std::shared_ptr<const ProgressValuesProvider>)> channelStoreProgress(
    std::shared_ptr<Results> results) {
    return
        [results](std::shared_ptr<const ProgressValuesProvider> progress) { results->progress = std::move(progress); };
}

}  // namespace

std::shared_ptr<JEXChannelCoordinator> JEXChannelCoordinator::make(
    const JEXScreenType& screenType, std::shared_ptr<RecommendationsServiceProtocol> recommendationsService,
    Dependencies dependencies) {
    // The constructor dereferences the channel payload without a check, so other screen types have
    // to be turned away here.
    if (!screenType.is<JEXScreenType::Channel>()) return nullptr;
    auto coordinator = std::shared_ptr<JEXChannelCoordinator>(
        new JEXChannelCoordinator(screenType, std::move(recommendationsService), std::move(dependencies)));
    // Done after construction because `weakSelf` uses `shared_from_this`, which works only once a
    // `shared_ptr` owns the object; in the constructor it would throw.
    coordinator->vc_->delegate = coordinator->weakSelf();
    coordinator->observeReconsent(*coordinator);
    return coordinator;
}

JEXChannelCoordinator::JEXChannelCoordinator(const JEXScreenType& screenType,
                                             std::shared_ptr<RecommendationsServiceProtocol> recs,
                                             Dependencies dependencies)
    : JEXScreenCoordinator(screenType), deps_(std::move(dependencies)), recommendationsService_(std::move(recs)) {
    const auto* channel = screenType.as<JEXScreenType::Channel>();
    channelId_ = channel->channelId;
    defaultTitle_ = channel->defaultTitle;
    isTabbarItem_ = channel->isTabbarItem;
    // Missing dependencies are filled in here, so the rest of the class uses them without null
    // checks.
    if (!deps_.kolvo) deps_.kolvo = JEXKolvoManager::shared();
    if (!deps_.nowNextUpdater) deps_.nowNextUpdater = NowNextUpdater::shared();
    if (!deps_.activeSubprofile) {
        // The profile is looked up at each call and not captured once, so a change of profile is
        // seen by the next load or appearance.
        deps_.activeSubprofile = [] { return SubprofilesManager::shared()->activeSubprofile(); };
    }
    if (!deps_.config) deps_.config = JEXConfig::shared();
    vc_ = ui::make<JEXChannelViewController>();
    vc_->setTitle(defaultTitle_);
    if (isTabbarItem_) {
        auto nav = ui::make<JEXNavigationController>(vc_);
        nav->setNavigationBarHidden(true);
        nav->setTitle(defaultTitle_);
        nav_ = nav;
    }
}

// The completions hold this weak pointer, so a running load does not keep a closed page's
// coordinator alive.
std::weak_ptr<JEXChannelCoordinator> JEXChannelCoordinator::weakSelf() {
    return std::static_pointer_cast<JEXChannelCoordinator>(shared_from_this());
}

// No active profile counts as not a child, which leaves out both user-data requests.
bool JEXChannelCoordinator::isChildProfile() const {
    const auto profile = deps_.activeSubprofile();
    return profile && profile->isChild();
}

void JEXChannelCoordinator::start() {
    performNetworkApiCalls();
}

void JEXChannelCoordinator::performNetworkApiCalls() {
    vc_->showSpinner({.show = true, .fullscreen = false});
    // The first load gets 1. If `start` runs again before it ends, the counter becomes 2, and the
    // first completion finds 1 against 2 and stops.
    const auto generation = ++pageLoadGeneration_;
    auto results = std::make_shared<PageResults>();
    std::vector<JEXUtil::Request> requests;

    requests.push_back([results, channelId = channelId_](const dispatch::Group& group) {
        auto resource = restkit::Endpoint::channel(restkit::APIVersion::V3, channelId, OrvioAPIContext());
        if (!resource) return;  // no page, no failure
        // Entered before the load starts, so the group cannot look finished while the request is
        // pending. The early return above comes before this line, which keeps enters and leaves
        // balanced.
        group.enter();
        resource->load([results, group](const core::Result<restkit::Category, restkit::LoaderError>& r) {
            // The value is stored on the main queue and before `leave`, so it is in place when the
            // group's completion reads it.
            dispatch::Queue::main().async([results, group, r] {
                if (r) {
                    results->channel = *r;
                } else {
                    results->channelFailed = true;
                }
                group.leave();
            });
        });
    });
    if (isChildProfile()) {
        requests.push_back(watchlistRailLoad(deps_.kolvo, channelStoreWatchlist(results)));
        // Taken before the progress is requested: a place saved while the request is under way may
        // be missing from the answer, and with the earlier mark it still counts as saved since.
        results->progressMark = deps_.kolvo->progressSaveMark();
        requests.push_back(videoProgressLoad(deps_.kolvo, channelStoreProgress(results)));
    }
    if (recommendationsService_) {
        requests.push_back([results, service = recommendationsService_](const dispatch::Group& group) {
            group.enter();
            service->loadRecommendations(
                [results, group](const core::Result<RecommendationsResult, foundation::ErrorPtr>& r) {
                    // Answered on the main queue already.
                    if (r) {
                        results->recommendations = r->collection;
                        results->module = r->module;
                    }
                    group.leave();
                });
        });
    }
    // The playlist rail: the first configuration entry of this channel, on a channel that supports playlists.
    if (auto configs = deps_.config->playlistConfigs(); configs && supportedPlaylistChannelIDsFromRaw(channelId_)) {
        for (const auto& entry : *configs) {
            if (entry.channelID != channelId_) continue;
            requests.push_back([results, playlistId = entry.playlistID](const dispatch::Group& group) {
                auto resource = restkit::Endpoint::categoryV3(playlistId, true, OrvioAPIContext());
                if (!resource) return;
                group.enter();
                resource->load([results, group](const core::Result<restkit::Category, restkit::LoaderError>& r) {
                    std::optional<restkit::Category> page;
                    // A failed playlist leaves `page` empty and does not touch `channelFailed`, so
                    // it cannot fail the channel page.
                    if (r) page = *r;
                    dispatch::Queue::main().async([results, group, page = std::move(page)] {
                        results->playlist = page;
                        group.leave();
                    });
                });
            });
            break;
        }
    }

    // The closure owns `results`, which keeps them valid until it runs; if the coordinator is gone
    // by then, they are discarded.
    JEXUtil::combineMultipleRequestAndUpdateView(requests, [weak = weakSelf(), generation, results] {
        if (auto self = weak.lock()) self->finishPageLoad(generation, *results);
    });
}

void JEXChannelCoordinator::finishPageLoad(std::uint64_t generation, const PageResults& results) {
    // Returns before the spinner is touched, because the newer load is still running and hides it
    // at its own end.
    if (generation != pageLoadGeneration_) return;  // a newer page load supersedes this one
    // The stored fields and the screen's view model are left alone, so a failed reload keeps the
    // page that was showing.
    if (results.channelFailed) {
        vc_->showSpinner({.show = false, .fullscreen = false});
        handleGenericError(std::static_pointer_cast<JEXScreenCoordinator>(shared_from_this()));
        return;
    }
    handleNetworkResults(results);
}

void JEXChannelCoordinator::handleNetworkResults(const PageResults& results) {
    vc_->showSpinner({.show = false, .fullscreen = false});
    // Reached without a page when no channel request could be made: the spinner goes, and no alert
    // is shown.
    if (!results.channel) return;
    // The fields are replaced as a set, also by empty values: if a reload brings the page but its
    // recommendations fail, the earlier recommendations are not kept.
    channelModel_ = results.channel;
    watchListModel_ = results.watchlist;
    progressValuesProvider_ = results.progress;
    progressMark_ = results.progressMark;
    recommendationModule_ = results.module;
    recommendationsModel_ = results.recommendations;
    playlist_ = results.playlist;
    // The model goes in before `refreshAll`, so the screen redraws from the new one.
    installViewModel();
    vc_->refreshAll();
}

// Needs `channelModel_`, which is dereferenced unchecked. The page load stores it just before
// calling, and the other two callers return early without it.
void JEXChannelCoordinator::installViewModel() {
    JEXChannelViewModel::Arguments a;
    a.model = *channelModel_;
    a.shouldDisplayHeader = true;
    a.jexConfig = deps_.config;
    a.nowNextUpdater = deps_.nowNextUpdater;
    a.watchlist = watchListModel_;
    a.recentlyViewed = progressValuesProvider_ ? progressValuesProvider_->asAggregationModel() : std::nullopt;
    a.progressValuesProvider = progressValuesProvider_;
    a.recommendations = recommendationsModel_;
    a.recommendationModule = recommendationModule_;
    a.playlist = playlist_;
    a.isTabbarItem = isTabbarItem_;
    // Copies the function and not the coordinator, so the view model does not keep the coordinator
    // alive and gets the profile state of the moment it asks.
    a.hasActiveProfile = [profile = deps_.activeSubprofile] { return profile().has_value(); };
    vc_->setChannelViewModel(JEXChannelViewModel::make(std::move(a)));
    vc_->setTitle(channelModel_->title);
    // A tab root's tab shows its navigation controller's title: the page's title replaces the default there too.
    if (nav_) nav_->setTitle(channelModel_->title);
}

void JEXChannelCoordinator::refreshKolvoContents() {
    if (!isChildProfile()) return;
    // Counted apart from page loads: if the page appears twice in quick succession, the first
    // refresh holds 1, finds 2 and is dropped, while a running page load keeps its own number.
    const auto generation = ++refreshGeneration_;
    auto results = std::make_shared<UserDataResults>();
    results->progressMark = deps_.kolvo->progressSaveMark();
    JEXUtil::combineMultipleRequestAndUpdateView({watchlistRailLoad(deps_.kolvo, channelStoreWatchlist(results)),
                                                  videoProgressLoad(deps_.kolvo, channelStoreProgress(results))},
                                                 [weak = weakSelf(), generation, results] {
                                                     auto self = weak.lock();
                                                     if (!self || generation != self->refreshGeneration_)
                                                         return;  // a newer refresh supersedes this one
                                                     self->refreshKolvoContent(*results);
                                                 });
}

void JEXChannelCoordinator::refreshKolvoContent(const UserDataResults& results) {
    // A refresh can end before the first page has arrived. There is nothing to build around yet,
    // and the page load brings its own user data.
    if (!channelModel_) return;
    watchListModel_ = results.watchlist;
    progressValuesProvider_ = results.progress;
    // The mark belongs to the progress stored above. If the two came from different requests,
    // saved places could be missed or counted from the wrong point.
    progressMark_ = results.progressMark;
    installViewModel();
    vc_->refreshKolvoContents();
}

void JEXChannelCoordinator::showSavedPlaces() {
    if (!channelModel_) return;
    auto progress = withPlacesSavedSince(*deps_.kolvo, progressValuesProvider_, progressMark_);
    // Compares pointers: the same provider coming back means there is nothing to lay over it, and
    // the rebuild is skipped. `progressMark_` stays as it is, so places are still counted from the
    // fetched progress until the next fetch replaces both.
    if (progress == progressValuesProvider_) return;
    progressValuesProvider_ = std::move(progress);
    installViewModel();
    vc_->refreshKolvoContents();
}

void JEXChannelCoordinator::didSelectNavigationLink(const JEXLink& link) {
    performStandardNavigationRouting(link, false);
}

void JEXChannelCoordinator::channelVCViewDidAppear() {
    // Goes first because it works from data already at hand, while the refresh below has to wait
    // for its answers and then replaces the result.
    showSavedPlaces();
    refreshKolvoContents();
}

void JEXChannelCoordinator::didDismissViewController(ui::ViewController&) {
    requestDismissalFromDelegate();
}

void JEXChannelCoordinator::didRequestDismiss(const std::shared_ptr<JEXCoordinator>& coordinator) {
    reconsentDidRequestDismiss(*this, coordinator);
}

}  // namespace orvio
