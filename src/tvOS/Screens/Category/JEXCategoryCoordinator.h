#pragma once
// One category page, opened by routing. A page load (each `start()`) requests the category page (catalogue v2)
// and the category's recommendations (when it has a module) together; once both have ended it builds a
// `JEXCategoryViewModel` for the screen, titled with the category. A stored page wins over a stored failure and
// neither is cleared, so a reload whose request fails rebuilds the earlier page without an alert; a first load
// that fails shows the generic alert. Links are routed with animation.
//
// Main queue only: answers hop to the main queue before they are stored.
#include <memory>
#include <optional>
#include <string>

#include "rest-kit/Core/LoaderError.h"
#include "rest-kit/orvio/Categories/Category.h"
#include "rest-kit/recs/V3/RecommendationModuleV3.h"
#include "shared/Core/JEXCoordinator.h"
#include "shared/Recommendations/RecommendationsService.h"
#include "tvOS/Application/ReconsentObservable.h"
#include "tvOS/Components/NowNext/NowNextUpdater.h"
#include "tvOS/Screens/Category/JEXCategoryViewController.h"

namespace dispatch {
class Group;
}

namespace orvio {

class JEXCategoryCoordinator final : public JEXScreenCoordinator,
                                     public JEXAcceptsDismissalDelegate,
                                     public ReconsentObservable,
                                     public JEXCategoryViewControllerDelegate {
public:
    /// A coordinator for a category screen type only (null for any other); the screen is titled "Categories"
    /// until the page has loaded. `recommendationsService` may be null (no recommendations request).
    static std::shared_ptr<JEXCategoryCoordinator> make(
        const JEXScreenType& screenType, std::shared_ptr<RecommendationsServiceProtocol> recommendationsService,
        std::shared_ptr<NowNextUpdater> nowNextUpdater = nullptr);

    std::shared_ptr<ui::ViewController> rootViewController() const override { return vc_; }
    std::shared_ptr<ui::ViewController> viewController() const override { return vc_; }
    const std::shared_ptr<JEXCategoryViewController>& categoryViewController() const { return vc_; }
    const std::string& categoryId() const { return categoryId_; }

    void start() override;

    void didSelectNavigationLink(const JEXLink& link) override;
    void didDismissViewController(ui::ViewController& controller) override;
    void didRequestDismiss(const std::shared_ptr<JEXCoordinator>& coordinator) override;

private:
    JEXCategoryCoordinator(const JEXScreenType& screenType, std::shared_ptr<RecommendationsServiceProtocol> recs,
                           std::shared_ptr<NowNextUpdater> nowNextUpdater);
    std::weak_ptr<JEXCategoryCoordinator> weakSelf();

    void performNetworkApiCalls();
    void fetchCategoryEndpoint(const dispatch::Group& group);
    void fetchCategoryRecommendation(const dispatch::Group& group);
    void finishLoad();

    std::shared_ptr<RecommendationsServiceProtocol> recommendationsService_;
    std::shared_ptr<NowNextUpdater> nowNextUpdater_;
    std::shared_ptr<JEXCategoryViewController> vc_;
    std::string categoryId_;
    std::optional<restkit::Category> categoryModel_;
    std::optional<restkit::LoaderError> error_;
    std::optional<restkit::MixedCollection> recommendationsModel_;
    std::optional<restkit::RecommendationModuleV3> recommendationModule_;
};

}  // namespace orvio
