#pragma once
// The Home tab of an adult profile. A full load (at each `start()`) runs five requests together: the home page
// from the catalogue (v3, all live streams), the recently watched videos, the watchlist and the saved live streams
// from the user-data layer, and the home recommendations; once all five have ended it builds a new
// `JEXHomeViewModel` and hands it to the screen. Whenever the screen appears again, or the device becomes linked,
// more than 2 seconds after the start of the latest full load, the three user-data rails are reloaded and the
// screen's model is updated in place. When the remote configuration's fetch ends ("RemoteConfigFetched"), the
// screen's model is built again from what it holds, so that its rails follow the values now in use (a home built
// on the defaults before the first fetch loses the rails the fetched values block). A selected show link that is really
// a live channel is rewritten to the live stream's own deep link before it is routed.
//
// Main queue only: every answer hops to the main queue (holding the coordinator weakly) before it is stored, then
// leaves its load's group, so overlapping loads never write the same fields from two threads. Each full load gets
// a resource of its own (a shared busy loader would drop the second request and its load would never end), and
// each full load or refresh keeps its own saved-live-streams subscription.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/NotificationCenter.h"
#include "rest-kit/Core/LoaderError.h"
#include "rest-kit/orvio/Categories/Category.h"
#include "rest-kit/orvio/Video/Video.h"
#include "rest-kit/recs/V3/RecommendationModuleV3.h"
#include "rx/Cancellable.h"
#include "shared/Core/JEXCoordinator.h"
#include "shared/Recommendations/RecommendationsService.h"
#include "tvOS/Application/JEXKolvoInteractable.h"
#include "tvOS/Application/ReconsentObservable.h"
#include "tvOS/Components/NowNext/NowNextUpdater.h"
#include "tvOS/Screens/Home/JEXHomeViewController.h"

namespace dispatch {
class Group;
}

namespace orvio {

class JEXHomeCoordinator final : public JEXScreenCoordinator,
                                 public JEXAcceptsDismissalDelegate,
                                 public ReconsentObservable,
                                 public JEXHomeViewControllerDelegate {
public:
    struct Dependencies {
        /// Default: the shared user-data layer.
        std::shared_ptr<JEXKolvoInteractable> kolvo;
        /// Default: the home category's recommendations module (limit 8); none when it has no module.
        std::shared_ptr<RecommendationsServiceProtocol> recommendations;
        /// Default: the shared updater.
        std::shared_ptr<NowNextUpdater> nowNextUpdater;
        /// Where "LinkAccountStateLinked" and "RemoteConfigFetched" are observed. Default: the default centre.
        std::shared_ptr<foundation::NotificationCenter> notificationCenter;
    };

    /// A coordinator for the `home` screen type only (null for any other); its screen is titled "Home". The
    /// catalogue's live-stream list is requested at once (for the link rewrite); nothing else until `start()`.
    static std::shared_ptr<JEXHomeCoordinator> make(const JEXScreenType& screenType, Dependencies dependencies = {});

    /// The tab's navigation stack, with the home screen at its root: links that push a screen (a channel, a
    /// category) and deep links that replace the tab's stack need one.
    std::shared_ptr<ui::ViewController> rootViewController() const override { return nav_; }
    std::shared_ptr<ui::ViewController> viewController() const override { return vc_; }
    const std::shared_ptr<JEXHomeViewController>& homeViewController() const { return vc_; }
    /// A full load, even while an earlier one is still running; each installs its own new view model.
    void start() override;

    // MARK: JEXHomeViewControllerDelegate
    void didSelectNavigationLink(const JEXLink& link) override;
    void homeVcViewDidAppear() override;
    void didDismissViewController(ui::ViewController& controller) override;

    /// A dismissed re-consent child sets the skip flag; any child is removed.
    void didRequestDismiss(const std::shared_ptr<JEXCoordinator>& coordinator) override;

    /// The live stream's deep link (with the selected link's user information) when `screenType`, the selected
    /// link's screen, is a show that is a live channel; none otherwise.
    std::optional<JEXLink> liveStreamLink(const JEXLink& link, const std::optional<JEXScreenType>& screenType) const;
    /// The deep-link href of the live stream whose show is `id`: the show id must equal a whole "/"-separated
    /// segment of the show href's path (ignoring letter case). Matched against the catalogue's live-stream list
    /// when it has loaded, else against the home page's live items.
    std::optional<std::string> findLivestreamDeeplinkHref(const std::string& id) const;

    /// How many full loads and refreshes have started (for tests and diagnostics).
    int fullLoadCount() const { return fullLoads_; }
    /// How many full loads have ended (their model installed or their failure shown).
    int finishedFullLoadCount() const { return finishedFullLoads_; }
    int refreshCount() const { return refreshes_; }

private:
    explicit JEXHomeCoordinator(const JEXScreenType& screenType, Dependencies dependencies);

    std::weak_ptr<JEXHomeCoordinator> weakSelf();
    /// Stores the progress read with the user-data layer's save mark taken as it was asked for.
    static std::function<void(std::shared_ptr<const ProgressValuesProvider>)> storeProgress(
        std::weak_ptr<JEXHomeCoordinator> weak, std::uint64_t mark);
    static std::function<void(std::optional<restkit::MixedCollection>)> storeWatchlist(
        std::weak_ptr<JEXHomeCoordinator> weak);
    void setupNotification();
    void fetchLivestreamVideoMetadata();

    void fetchHome();
    void refreshKolvoContents();
    /// Lays the places saved since the stored progress was read over the videos it lists (the player has just
    /// saved one), and shows them at once.
    void showSavedPlaces();
    void finishFullLoad();
    void finishRefresh();
    /// Rebuilds the screen's model from the stored user data and the configuration now in use, and reloads its
    /// rails; nothing while the screen holds the placeholder.
    void updateShownModel();

    void fetchHomeEndpoint(const dispatch::Group& group);
    void fetchRecommendations(const dispatch::Group& group);
    void fetchLivestreamProgress(const dispatch::Group& group);

    Dependencies deps_;
    std::shared_ptr<JEXHomeViewController> vc_;
    std::shared_ptr<ui::ViewController> nav_;

    std::optional<restkit::Category> homeModel_;
    std::shared_ptr<const ProgressValuesProvider> progressValuesProvider_;
    std::uint64_t progressMark_ = 0;
    std::optional<restkit::MixedCollection> watchListModel_;
    std::vector<restkit::SavedData> sortedLivestreamsModel_;
    std::optional<restkit::MixedCollection> recommendationsModel_;
    std::optional<restkit::RecommendationModuleV3> recommendationModule_;
    std::optional<restkit::LoaderError> error_;
    std::optional<double> lastHomeFetchTime_;
    std::optional<std::vector<restkit::Video>> livestreamMetadataModels_;

    std::uint64_t nextSubscriptionId_ = 0;
    std::map<std::uint64_t, rx::Cancellable> livestreamSubscriptions_;
    foundation::NotificationObserver linkedObserver_;
    foundation::NotificationObserver remoteConfigObserver_;
    int fullLoads_ = 0;
    int finishedFullLoads_ = 0;
    int refreshes_ = 0;
};

/// The live items of the page's collections (the featured collection left out), in page order.
std::vector<restkit::MixedCollection::Item> livestreamItemModels(const restkit::Category& page);

/// Whether `id` equals one "/"-separated segment of the path of `href` (query and fragment left out), ignoring
/// letter case; an empty id never matches.
bool hrefPathHasSegment(const std::string& href, const std::string& id);

}  // namespace orvio
