#pragma once
// The show page's coordinator. Routing makes it from a show screen type, presents its page and starts it; it loads
// the related shows and the show together (the related request carries the active profile's channel filter, the
// show request none), builds the page's model once both have answered, plays the link routing handed over when
// the page was opened to play, and keeps the watchlist state and watch progress current (after rendering, at every
// reappearance of the page and when the TV becomes linked; as the page reappears, before the services are asked,
// the places the user-data layer was asked to save since are laid over the page's progress). It handles the page's
// intents: navigation by link, the watchlist button (with its analytics event), the series selector and the loading of
// another series.
//
// Every load result hops to the main queue before it is stored; the coordinator's state lives on the main queue
// only. A request that cannot be built counts as a failed load: a show that cannot be requested shows the generic
// error, related shows that cannot be requested leave the rail out, another series that cannot be requested stops
// the spinner and shows the generic error.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analytics/Core/Bus/AnalyticsEmitter.h"
#include "device-link/LinkedAccountConsent.h"
#include "foundation/NotificationCenter.h"
#include "rest-kit/orvio/Show/Show.h"
#include "shared/Core/JEXCoordinator.h"
#include "tvOS/Application/JEXKolvoInteractable.h"
#include "tvOS/Application/ReconsentObservable.h"
#include "tvOS/Screens/Show/JEXShowViewController.h"
#include "tvOS/Screens/Show/SeriesSelector/JEXSeriesSelectorViewController.h"

namespace orvio {

class JEXShowCoordinator final : public JEXScreenCoordinator,
                                 public JEXAcceptsDismissalDelegate,
                                 public JEXPresentsPlayerLink,
                                 public ReconsentObservable,
                                 public JEXShowViewControllerDelegate,
                                 public JEXSeriesSelectorViewControllerDelegate {
public:
    /// Seams; empty ones take the shared user-data layer, link state, active profile and the environment's emitter.
    struct Dependencies {
        std::shared_ptr<JEXKolvoInteractable> kolvo;
        std::function<bool()> isLinked;
        std::function<std::optional<devicelink::LinkedAccountConsent>()> consentModel;
        /// The active profile's channel filter.
        std::function<std::optional<std::string>()> channelFilter;
        std::optional<analytics::AnalyticsEmitter> emitter;
    };

    /// Null for every case but the show.
    static std::shared_ptr<JEXShowCoordinator> make(const JEXScreenType& screenType, Dependencies dependencies = {});
    JEXShowCoordinator(JEXScreenType screenType, Dependencies dependencies);

    std::shared_ptr<ui::ViewController> rootViewController() const override { return vc_; }
    std::shared_ptr<ui::ViewController> viewController() const override { return vc_; }
    const std::shared_ptr<JEXShowViewController>& showViewController() const { return vc_; }
    const std::shared_ptr<JEXSeriesSelectorViewController>& seriesSelectorViewController() const {
        return seriesSelectorVC_;
    }

    /// Loads the page; called once by routing after the page is shown.
    void start() override;

    /// A link to play once the show has loaded.
    void setPresentPlayerLink(const JEXLink& link) override { presentPlayerLink_ = link; }
    const std::optional<JEXLink>& presentPlayerLink() const { return presentPlayerLink_; }

    const std::optional<restkit::Show>& showModel() const { return showModel_; }
    const std::optional<std::vector<restkit::Show>>& relatedShows() const { return relatedShows_; }

    // MARK: Intents

    void presentSeriesSelector() override;
    void didSelectNavigationLink(const JEXLink& link) override;
    void didSelectWatchlistAction(const JEXLink& link, const std::shared_ptr<JEXCaptionButtonView>& button) override;
    void viewDidAppear(std::function<void()> callback) override;
    /// Lays the places saved since the page's progress was read over it (the player has just saved one).
    bool viewWillAppearAgain() override;
    void didDismissViewController(ui::ViewController& controller) override;
    void didSelectSeries(const JEXLink& link) override;

    /// The re-consent form: a dismissed re-consent child lets the next notification pass, then any child goes.
    void didRequestDismiss(const std::shared_ptr<JEXCoordinator>& coordinator) override;

private:
    std::shared_ptr<JEXShowCoordinator> self();
    std::weak_ptr<JEXShowCoordinator> weakSelf();
    void setupNotification();
    void resolveEndpointForPath();
    void fetchRelatedShowsEndpoint(const std::string& showId);
    void fetchShowEndpoint(const std::string& showId, std::optional<std::uint64_t> seriesNumber,
                           std::optional<std::string> videoID);
    /// One catalogue request of the first load has ended; the last one renders.
    void leaveLoad();
    void loadsDidEnd();
    void renderViewModel(const restkit::Show& model);
    void presentPlayerScreenIfNeeded();
    void fetchWatchlistStatus();
    void refreshKolvoContents();
    void refreshVideoProgress(double delayTime, std::function<void()> callback);
    void fetchSeriesEndpoint(const std::string& seriesDeeplinkHref);
    void showSeriesLoadError();

    Dependencies deps_;
    std::shared_ptr<JEXShowViewController> vc_;
    std::shared_ptr<JEXSeriesSelectorViewController> seriesSelectorVC_;
    std::optional<analytics::LinkReferrer> linkReferrer_;
    std::optional<JEXLink> presentPlayerLink_;
    std::optional<restkit::Show> showModel_;
    std::optional<std::vector<restkit::Show>> relatedShows_;
    std::shared_ptr<const ProgressValuesProvider> progressValuesProvider_;
    /// The user-data layer's save mark taken when the progress the page holds was asked for.
    std::uint64_t progressMark_ = 0;
    /// The description of the last failure of either catalogue request.
    std::optional<std::string> error_;
    /// Catalogue requests of the current load still out; bumped by every load so stale answers are dropped.
    std::size_t pendingLoads_ = 0;
    std::uint64_t loadGeneration_ = 0;
    foundation::NotificationObserver linkedObserver_;
};

}  // namespace orvio
