/*
 * Loads the home page and the viewer's data side by side, keeps the answers in fields, and builds
 * or updates the screen's view model from those fields once a load's group has emptied. make()
 * wires the delegate and observers and asks for the live-stream list, start() begins a full load,
 * and later appearances or a device link reload just the user data. The fields outlive a load, so
 * what a failure does to an earlier value is decided where that answer is stored. A selected link
 * passes through the live-stream lookup before it is routed.
 */
#include "tvOS/Screens/Home/JEXHomeCoordinator.h"

#include <algorithm>
#include <iostream>

#include "dispatch/Clock.h"
#include "dispatch/Group.h"
#include "dispatch/Queue.h"
#include "foundation/Text.h"
#include "rest-kit/orvio/Endpoints/EndpointTable.h"
#include "rest-kit/orvio/Image/OrvioSubtype.h"
#include "rest-kit/orvio/Video/VideoList.h"
#include "shared/Config/CategoryIDs.h"
#include "shared/Config/GenericError.h"
#include "shared/Config/JEXConfig.h"
#include "shared/Config/JEXFirebaseRemoteConfig.h"
#include "shared/Core/JEXAlertDisplayable.h"
#include "shared/Core/JEXNavigationController.h"
#include "shared/Core/JEXUtil.h"
#include "shared/Networking/OrvioAPIContext.h"
#include "shared/Routing/JEXScreenTypeResolver.h"
#include "tvOS/Application/JEXKolvoManager.h"
#include "tvOS/Application/JEXLinkAccountManager.h"
#include "tvOS/Components/UserDataRails/JEXSavedPlaces.h"
#include "tvOS/Components/UserDataRails/JEXUserDataLoads.h"

namespace orvio {
namespace {

// In seconds. The comparison in refreshKolvoContents() is inclusive, so a gap of exactly 2.0 is
// still too short.
constexpr double kHomeRefreshMinimumInterval = 2.0;

std::vector<std::string> homeHrefSegments(const std::string& href) {
    std::string_view rest = href;
    if (auto scheme = rest.find("://"); scheme != std::string_view::npos) {
        rest.remove_prefix(scheme + 3);
        // The host goes with the scheme, so a host name cannot match an id. An address with no
        // slash after its host has no segments.
        const auto slash = rest.find('/');
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    }
    // Cut before splitting, or a slash inside the query would add segments: "/show/12?next=/a"
    // must not yield "a".
    if (auto cut = rest.find_first_of("?#"); cut != std::string_view::npos) rest = rest.substr(0, cut);
    std::vector<std::string> segments;
    std::size_t start = 0;
    // With a trailing slash, start ends up equal to the size. substr() still accepts that position
    // and gives an empty segment, which is dropped before the loop breaks.
    while (start <= rest.size()) {
        const auto end = rest.find('/', start);
        const auto segment = rest.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!segment.empty()) segments.push_back(foundation::text::lowercased(segment));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return segments;
}

}  // namespace

bool hrefPathHasSegment(const std::string& href, const std::string& id) {
    // The split drops empty segments, so an empty id could not match anyway; this saves the work.
    if (id.empty()) return false;
    const auto wanted = foundation::text::lowercased(id);
    const auto segments = homeHrefSegments(href);
    return std::find(segments.begin(), segments.end(), wanted) != segments.end();
}

std::vector<restkit::MixedCollection::Item> livestreamItemModels(const restkit::Category& page) {
    std::vector<restkit::MixedCollection::Item> out;
    for (const auto& collection : page.collections) {
        for (const auto& item : collection.items()) {
            // Entries may be null, so the pointer is tested before the subtype is read.
            if (item && item->subtype() == restkit::OrvioSubtype::Livestream) out.push_back(item);
        }
    }
    return out;
}

std::shared_ptr<JEXHomeCoordinator> JEXHomeCoordinator::make(const JEXScreenType& screenType,
                                                             Dependencies dependencies) {
    if (!screenType.is<JEXScreenType::Home>()) return nullptr;
    // The wiring below needs weakSelf(), and shared_from_this() works only once a shared_ptr owns
    // the object, so it cannot move into the constructor. The constructor is private, which is why
    // make_shared is not used.
    auto coordinator = std::shared_ptr<JEXHomeCoordinator>(new JEXHomeCoordinator(screenType, std::move(dependencies)));
    coordinator->vc_->delegate = coordinator->weakSelf();
    coordinator->setupNotification();
    coordinator->observeReconsent(*coordinator);
    coordinator->fetchLivestreamVideoMetadata();
    return coordinator;
}

JEXHomeCoordinator::JEXHomeCoordinator(const JEXScreenType& screenType, Dependencies dependencies)
    : JEXScreenCoordinator(screenType), deps_(std::move(dependencies)) {
    // Defaults replace null members only, so a caller can supply some dependencies and leave out
    // the rest.
    if (!deps_.kolvo) deps_.kolvo = JEXKolvoManager::shared();
    if (!deps_.recommendations) {
        // Without a module the service stays null, and fetchRecommendations() then sits the load
        // out.
        if (auto module = recommendationsModuleId(CategoryIDs::Home)) {
            deps_.recommendations = std::make_shared<RecommendationsService>(*module);
        }
    }
    if (!deps_.nowNextUpdater) deps_.nowNextUpdater = NowNextUpdater::shared();
    if (!deps_.notificationCenter) deps_.notificationCenter = foundation::NotificationCenter::defaultCenter();
    vc_ = ui::make<JEXHomeViewController>();
    vc_->setTitle(std::string("Home"));
    auto nav = ui::make<JEXNavigationController>(vc_);
    nav->setNavigationBarHidden(true);
    nav->setTitle(std::string("Home"));
    nav_ = nav;
}

std::weak_ptr<JEXHomeCoordinator> JEXHomeCoordinator::weakSelf() {
    // shared_from_this() returns a base pointer. The downcast holds because the object is this
    // final class.
    return std::static_pointer_cast<JEXHomeCoordinator>(shared_from_this());
}

// The user-data values, stored (on the main queue) while the coordinator lives.

std::function<void(std::shared_ptr<const ProgressValuesProvider>)> JEXHomeCoordinator::storeProgress(
    std::weak_ptr<JEXHomeCoordinator> weak, std::uint64_t mark) {
    return [weak = std::move(weak), mark](std::shared_ptr<const ProgressValuesProvider> progress) {
        auto self = weak.lock();
        if (!self) return;
        // Progress and mark are replaced together: showSavedPlaces() uses the mark to tell which
        // saves are newer than this read, so a mark from another read would pick the wrong ones.
        self->progressValuesProvider_ = std::move(progress);
        self->progressMark_ = mark;
    };
}

void JEXHomeCoordinator::showSavedPlaces() {
    auto progress = withPlacesSavedSince(*deps_.kolvo, progressValuesProvider_, progressMark_);
    // Compares pointers, not contents: getting the same provider back means nothing was laid over
    // it, and the rails need no rebuild. The mark is left alone, since no new read took place.
    if (progress == progressValuesProvider_) return;
    progressValuesProvider_ = std::move(progress);
    updateShownModel();
}

std::function<void(std::optional<restkit::MixedCollection>)> JEXHomeCoordinator::storeWatchlist(
    std::weak_ptr<JEXHomeCoordinator> weak) {
    return [weak = std::move(weak)](std::optional<restkit::MixedCollection> watchlist) {
        // An empty result overwrites the earlier list too, so a watchlist from a previous load
        // does not linger.
        if (auto self = weak.lock()) self->watchListModel_ = std::move(watchlist);
    };
}

void JEXHomeCoordinator::setupNotification() {
    // Delivered on the main queue, whatever thread posts it: the refresh reads and writes main-queue state.
    linkedObserver_ = deps_.notificationCenter->addObserver(JEXLinkAccountManager::kLinkedNotification, nullptr,
                                                            dispatch::Queue::main(),
                                                            [weak = weakSelf()](const foundation::Notification&) {
                                                                if (auto self = weak.lock())
                                                                    self->refreshKolvoContents();
                                                            });
    remoteConfigObserver_ = deps_.notificationCenter->addObserver(JEXFirebaseRemoteConfig::kFetchedNotification,
                                                                  nullptr, dispatch::Queue::main(),
                                                                  [weak = weakSelf()](const foundation::Notification&) {
                                                                      if (auto self = weak.lock())
                                                                          self->updateShownModel();
                                                                  });
}

void JEXHomeCoordinator::fetchLivestreamVideoMetadata() {
    auto resource = restkit::Endpoint::livestreams(std::nullopt, OrvioAPIContext());
    if (!resource) return;
    resource->load([weak = weakSelf()](const core::Result<restkit::VideoList, restkit::LoaderError>& result) {
        // Stays empty on failure, which differs from a loaded list with no videos:
        // findLivestreamDeeplinkHref() falls back to the home page only in the first case.
        std::optional<std::vector<restkit::Video>> videos;
        if (result) videos = result->videos;
        dispatch::Queue::main().async(
            weak, [videos = std::move(videos)](JEXHomeCoordinator& self) { self.livestreamMetadataModels_ = videos; });
    });
}

void JEXHomeCoordinator::start() {
    fetchHome();
}

void JEXHomeCoordinator::fetchHome() {
    ++fullLoads_;
    // Taken at the start, not the end: if a load runs for 3 seconds, an appearance during its last
    // second may already refresh.
    lastHomeFetchTime_ = dispatch::now().timeIntervalSince1970();
    vc_->showSpinner({.show = true, .fullscreen = false});
    auto weak = weakSelf();
    // The save mark is read while this list is being built, before the progress request can go
    // out, so a place saved while the request is under way counts as newer than its answer.
    JEXUtil::combineMultipleRequestAndUpdateView(
        {[weak](const dispatch::Group& g) {
             // If the coordinator has gone, the step does not enter the group and so owes it no
             // leave.
             if (auto s = weak.lock()) s->fetchHomeEndpoint(g);
         },
         videoProgressLoad(deps_.kolvo, storeProgress(weak, deps_.kolvo->progressSaveMark())),
         watchlistRailLoad(deps_.kolvo, storeWatchlist(weak)),
         [weak](const dispatch::Group& g) {
             if (auto s = weak.lock()) s->fetchRecommendations(g);
         },
         [weak](const dispatch::Group& g) {
             if (auto s = weak.lock()) s->fetchLivestreamProgress(g);
         }},
        [weak] {
            if (auto self = weak.lock()) self->finishFullLoad();
        });
}

void JEXHomeCoordinator::refreshKolvoContents() {
    // Until a full load has started there is no page for the user data to join.
    if (!lastHomeFetchTime_) return;
    // With a full load started at 100.0, an appearance at 102.0 is skipped and one at 102.1
    // reloads. A refresh does not move this time, so refreshes are not spaced from one another.
    if (dispatch::now().timeIntervalSince1970() - *lastHomeFetchTime_ <= kHomeRefreshMinimumInterval) return;
    ++refreshes_;
    auto weak = weakSelf();
    JEXUtil::combineMultipleRequestAndUpdateView(
        {videoProgressLoad(deps_.kolvo, storeProgress(weak, deps_.kolvo->progressSaveMark())),
         watchlistRailLoad(deps_.kolvo, storeWatchlist(weak)),
         [weak](const dispatch::Group& g) {
             if (auto s = weak.lock()) s->fetchLivestreamProgress(g);
         }},
        [weak] {
            if (auto self = weak.lock()) self->finishRefresh();
        });
}

// Each step enters the group, and leaves it exactly once on the main queue after its result has been stored (or
// dropped, when the coordinator has gone).

void JEXHomeCoordinator::fetchHomeEndpoint(const dispatch::Group& group) {
    // Entered before the request is made, so the group cannot empty while the answer is
    // outstanding.
    group.enter();
    // A fresh resource for every full load: a second load on a busy loader would be dropped without an answer.
    auto resource = restkit::Endpoint::home(restkit::APIVersion::V3, true, OrvioAPIContext());
    // Nothing will answer, so the group is left here; otherwise the load would never finish.
    if (!resource) {
        group.leave();
        return;
    }
    resource->load([weak = weakSelf(), group](const core::Result<restkit::Category, restkit::LoaderError>& result) {
        // asyncAlways runs the block with null when the coordinator has gone, so the group is
        // still left. The result is copied because the block runs later than this callback.
        dispatch::Queue::main().asyncAlways(weak, [group, result](JEXHomeCoordinator* self) {
            if (self) {
                if (result) {
                    self->homeModel_ = *result;
                } else {
                    // The earlier page is kept, and finishFullLoad() looks at the page first, so
                    // this error matters only while no page has ever loaded.
                    self->error_ = result.error();
                }
            }
            // Left last, so that the closing step finds the answer already stored.
            group.leave();
        });
    });
}

void JEXHomeCoordinator::fetchRecommendations(const dispatch::Group& group) {
    // Returns before entering, so a missing service does not hold up the group.
    if (!deps_.recommendations) return;
    group.enter();
    deps_.recommendations->loadRecommendations(
        [weak = weakSelf(), group](const core::Result<RecommendationsResult, foundation::ErrorPtr>& result) {
            // Answered on the main queue already.
            if (auto self = weak.lock()) {
                // Collection and module are replaced as a pair. A failure is logged without an
                // alert and leaves the earlier pair in use. The error pointer itself may be null,
                // hence the test before its description is read.
                if (result) {
                    self->recommendationsModel_ = result->collection;
                    self->recommendationModule_ = result->module;
                } else {
                    std::cout << "Error loading recommendations: "
                              << (result.error() ? result.error()->localizedDescription() : std::string("unknown"))
                              << std::endl;
                }
            }
            group.leave();
        });
}

void JEXHomeCoordinator::fetchLivestreamProgress(const dispatch::Group& group) {
    group.enter();
    // One subscription per full load or refresh: a newer load never cancels an older one's, so every group ends.
    const auto id = nextSubscriptionId_++;
    auto weak = weakSelf();
    // The map keeps the subscription alive until its completion erases it by id.
    livestreamSubscriptions_[id] = deps_.kolvo->listLivestreams().sink(
        [weak](const std::vector<restkit::SavedData>& saved) {
            auto sorted = saved;
            // Ascending by order, with ties left as delivered: orders 3, 1, 2 become 1, 2, 3. The
            // sort works on a copy, since the delivered list is const.
            std::stable_sort(
                sorted.begin(), sorted.end(),
                [](const restkit::SavedData& a, const restkit::SavedData& b) { return a.order < b.order; });
            // Queued ahead of the completion's block, so on the serial main queue the list is
            // stored before the group is left.
            dispatch::Queue::main().async(weak, [sorted = std::move(sorted)](JEXHomeCoordinator& self) {
                self.sortedLivestreamsModel_ = sorted;
            });
        },
        [weak, group, id](const rx::Completion<JEXKolvoInteractError>& completion) {
            const bool failed = !completion.isFinished();
            dispatch::Queue::main().asyncAlways(weak, [group, id, failed](JEXHomeCoordinator* self) {
                if (self) {
                    // Unlike a failed page or failed recommendations, a failure here discards the
                    // earlier list.
                    if (failed) self->sortedLivestreamsModel_.clear();
                    // Done in the queued block rather than in the callback: if the publisher
                    // completed inside sink(), a direct erase would run before the map entry was
                    // assigned, and the entry would stay.
                    self->livestreamSubscriptions_.erase(id);
                }
                group.leave();
            });
        });
}

void JEXHomeCoordinator::finishFullLoad() {
    ++finishedFullLoads_;
    // A page from an earlier load is enough: after a failed reload the screen is rebuilt from it
    // with the current user data, and no alert appears.
    if (homeModel_) {
        auto model = JEXHomeViewModel::make(*homeModel_, JEXConfig::shared(), deps_.nowNextUpdater);
        // Filled before the screen receives it, so the rails do not first appear without user
        // data. A null provider means no progress has been stored, and is passed on as an empty
        // aggregation.
        model->update(progressValuesProvider_ ? progressValuesProvider_->asAggregationModel() : std::nullopt,
                      watchListModel_, progressValuesProvider_, sortedLivestreamsModel_, recommendationsModel_,
                      recommendationModule_);
        vc_->setHomeViewModel(model);
    } else if (error_) {
        displayErrorMessage(std::nullopt, std::nullopt, std::string(GenericError::title),
                            std::string(GenericError::message), nullptr, {});
    }
    // Reached on success and failure alike, so a failed load also takes its spinner down.
    vc_->refreshAll();
    vc_->showSpinner({.show = false, .fullscreen = false});
}

void JEXHomeCoordinator::finishRefresh() {
    updateShownModel();
}

void JEXHomeCoordinator::updateShownModel() {
    auto model = vc_->homeViewModel();
    // No page yet (the first load failed): the screen holds the shared placeholder, which never changes. The
    // fresh user data waits in the coordinator for the next full load.
    if (model == JEXHomeViewModel::empty()) return;
    // The same model object is changed in place and the page is not passed again, so the screen
    // has to be told below to reload its rails.
    model->update(progressValuesProvider_ ? progressValuesProvider_->asAggregationModel() : std::nullopt,
                  watchListModel_, progressValuesProvider_, sortedLivestreamsModel_, recommendationsModel_,
                  recommendationModule_);
    vc_->refreshKolvoContent();
}

void JEXHomeCoordinator::didSelectNavigationLink(const JEXLink& link) {
    const auto screenType = resolveLinkToScreenType(link);
    if (const auto live = liveStreamLink(link, screenType)) {
        // The resolved screen type belongs to the show link, so the rewritten link is routed
        // without it.
        performDeeplinkNavigationRouting(*live, true);
    } else {
        performDeeplinkNavigationRouting(link, screenType, true);
    }
}

void JEXHomeCoordinator::homeVcViewDidAppear() {
    // Works from places already saved, with no request and no time limit, so the card can move
    // even when the refresh below is skipped as too early.
    showSavedPlaces();
    refreshKolvoContents();
}

void JEXHomeCoordinator::didDismissViewController(ui::ViewController&) {
    requestDismissalFromDelegate();
}

void JEXHomeCoordinator::didRequestDismiss(const std::shared_ptr<JEXCoordinator>& coordinator) {
    reconsentDidRequestDismiss(*this, coordinator);
}

std::optional<JEXLink> JEXHomeCoordinator::liveStreamLink(const JEXLink& link,
                                                          const std::optional<JEXScreenType>& screenType) const {
    const auto* show = screenType ? screenType->as<JEXScreenType::Show>() : nullptr;
    // front() on an empty list is undefined, so this test has to come first.
    if (!show || show->components.empty()) return std::nullopt;
    // The first component serves as the show id: "/show/main-live" looks up "main-live", and a
    // live stream listed with that show gives its own link, such as "/live/main".
    const auto href = findLivestreamDeeplinkHref(show->components.front());
    if (!href) return std::nullopt;
    return JEXLink::withUserInfo(*href, link.userInfo);
}

std::optional<std::string> JEXHomeCoordinator::findLivestreamDeeplinkHref(const std::string& id) const {
    // Once loaded, the list is the sole source: an id it lacks gives none, even if a home page
    // item would match.
    if (livestreamMetadataModels_) {
        for (const auto& video : *livestreamMetadataModels_) {
            const auto showHref = video.showHref();
            if (!showHref || !hrefPathHasSegment(*showHref, id)) continue;
            // A matching video without a deep link does not end the search; the next match is
            // tried. The first usable one in list order wins.
            if (auto deeplink = video.deeplinkHref()) return deeplink;
        }
        return std::nullopt;
    }
    if (homeModel_) {
        for (const auto& item : livestreamItemModels(*homeModel_)) {
            const auto deeplink = item->deeplinkHref();
            // Here the item's own deep link is matched, not a show href: "/live/main" answers to
            // "main" but not to "main-live".
            if (deeplink && hrefPathHasSegment(*deeplink, id)) return deeplink;
        }
    }
    return std::nullopt;
}

}  // namespace orvio
