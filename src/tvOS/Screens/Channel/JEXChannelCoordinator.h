#pragma once
// One channel page, pushed by routing or the root of a child profile's channel tab. A page load (each `start()`)
// requests together the channel page (catalogue v3), the channel's recommendations (when it has a module), the
// playlist page (when remote configuration places one on this channel) and, for a child profile, the watchlist and
// the recently watched videos; once all have ended it builds a `JEXChannelViewModel` for the screen. Only the
// channel request can fail the page (generic alert). Each appearance of a child profile's page reloads the two
// user-data rails and rebuilds the model around the stored page; before that, the places the player has saved since
// the held progress was read are laid over it, so a Continue Watching card chosen at once resumes from there.
//
// Main queue only: answers hop to the main queue before they are stored. The page load and the appearance refresh
// are tracked apart: a newer page load supersedes an older one and a newer refresh an older one, but a refresh
// never drops a page load that is still running.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "rest-kit/kolvo/Dataset/Subprofile.h"
#include "rest-kit/orvio/Categories/Category.h"
#include "rest-kit/recs/V3/RecommendationModuleV3.h"
#include "shared/Core/JEXCoordinator.h"
#include "shared/Recommendations/RecommendationsService.h"
#include "tvOS/Application/JEXKolvoInteractable.h"
#include "tvOS/Application/ReconsentObservable.h"
#include "tvOS/Components/NowNext/NowNextUpdater.h"
#include "tvOS/Screens/Channel/JEXChannelViewController.h"

namespace orvio {

class JEXConfig;

class JEXChannelCoordinator final : public JEXScreenCoordinator,
                                    public JEXAcceptsDismissalDelegate,
                                    public ReconsentObservable,
                                    public JEXChannelViewControllerDelegate {
public:
    struct Dependencies {
        /// Default: the shared user-data layer.
        std::shared_ptr<JEXKolvoInteractable> kolvo;
        /// Default: the shared updater.
        std::shared_ptr<NowNextUpdater> nowNextUpdater;
        /// The profile watching now. Default: the profile manager's active profile.
        std::function<std::optional<restkit::Subprofile>()> activeSubprofile;
        /// Playlist configuration and blocked collections. Default: the shared configuration.
        std::shared_ptr<const JEXConfig> config;
    };

    /// A coordinator for a channel screen type only (null for any other); the screen shows the type's default
    /// title until the page has loaded. `recommendationsService` may be null (no recommendations request).
    static std::shared_ptr<JEXChannelCoordinator> make(
        const JEXScreenType& screenType, std::shared_ptr<RecommendationsServiceProtocol> recommendationsService,
        Dependencies dependencies = {});

    /// A tab root: the tab's navigation stack with the page at its root (pushes and deep links through the tab
    /// need one); a pushed page: the page itself.
    std::shared_ptr<ui::ViewController> rootViewController() const override { return nav_ ? nav_ : vc_; }
    std::shared_ptr<ui::ViewController> viewController() const override { return vc_; }
    const std::shared_ptr<JEXChannelViewController>& channelViewController() const { return vc_; }
    const std::string& channelId() const { return channelId_; }
    bool isTabbarItem() const { return isTabbarItem_; }

    /// Loads the whole page again; the previous page stays on screen until the new one is built.
    void start() override;

    void didSelectNavigationLink(const JEXLink& link) override;
    void channelVCViewDidAppear() override;
    void didDismissViewController(ui::ViewController& controller) override;
    void didRequestDismiss(const std::shared_ptr<JEXCoordinator>& coordinator) override;

private:
    struct PageResults;
    struct UserDataResults;

    JEXChannelCoordinator(const JEXScreenType& screenType, std::shared_ptr<RecommendationsServiceProtocol> recs,
                          Dependencies dependencies);
    std::weak_ptr<JEXChannelCoordinator> weakSelf();
    bool isChildProfile() const;

    void performNetworkApiCalls();
    void refreshKolvoContents();
    void finishPageLoad(std::uint64_t generation, const PageResults& results);
    void handleNetworkResults(const PageResults& results);
    void refreshKolvoContent(const UserDataResults& results);
    /// Lays the places saved since the held progress was read over it (the player has just saved one), and shows
    /// them at once.
    void showSavedPlaces();
    void installViewModel();

    Dependencies deps_;
    std::shared_ptr<RecommendationsServiceProtocol> recommendationsService_;
    std::shared_ptr<JEXChannelViewController> vc_;
    std::shared_ptr<ui::ViewController> nav_;
    std::string channelId_;
    std::optional<std::string> defaultTitle_;
    bool isTabbarItem_ = false;

    std::optional<restkit::Category> channelModel_;
    std::optional<restkit::MixedCollection> watchListModel_;
    std::shared_ptr<const ProgressValuesProvider> progressValuesProvider_;
    /// The user-data layer's save mark as the held progress was asked for.
    std::uint64_t progressMark_ = 0;
    std::optional<restkit::MixedCollection> recommendationsModel_;
    std::optional<restkit::RecommendationModuleV3> recommendationModule_;
    std::optional<restkit::Category> playlist_;

    std::uint64_t pageLoadGeneration_ = 0;
    std::uint64_t refreshGeneration_ = 0;
};

}  // namespace orvio
