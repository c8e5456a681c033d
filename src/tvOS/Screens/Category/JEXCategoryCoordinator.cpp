/*
 * Runs a category page from request to screen. `start` shows the spinner and launches two group
 * steps, one for the page and one for its recommendations; their answers go into optional members
 * on the main queue, and `finishLoad` reads those once the group is empty. Every `enter` needs
 * exactly one `leave` on each path, or the spinner would stay up. Callbacks hold the coordinator
 * weakly, so a pending request doesn't keep a closed page alive.
 */
#include "tvOS/Screens/Category/JEXCategoryCoordinator.h"

#include <iostream>

#include "dispatch/Group.h"
#include "dispatch/Queue.h"
#include "rest-kit/orvio/Endpoints/EndpointTable.h"
#include "shared/Config/JEXConfig.h"
#include "shared/Core/JEXUtil.h"
#include "shared/Networking/OrvioAPIContext.h"
#include "shared/Protocols/JEXGenericErrorHandler.h"

namespace orvio {

std::shared_ptr<JEXCategoryCoordinator> JEXCategoryCoordinator::make(
    const JEXScreenType& screenType, std::shared_ptr<RecommendationsServiceProtocol> recommendationsService,
    std::shared_ptr<NowNextUpdater> nowNextUpdater) {
    // Checked before construction, because the constructor dereferences the category payload
    // without a test.
    if (!screenType.is<JEXScreenType::Category>()) return nullptr;
    auto coordinator = std::shared_ptr<JEXCategoryCoordinator>(
        new JEXCategoryCoordinator(screenType, std::move(recommendationsService), std::move(nowNextUpdater)));
    // Set here and not in the constructor: `weakSelf` relies on `shared_from_this`, which throws
    // until a `shared_ptr` owns the object.
    coordinator->vc_->delegate = coordinator->weakSelf();
    coordinator->observeReconsent(*coordinator);
    return coordinator;
}

JEXCategoryCoordinator::JEXCategoryCoordinator(const JEXScreenType& screenType,
                                               std::shared_ptr<RecommendationsServiceProtocol> recs,
                                               std::shared_ptr<NowNextUpdater> nowNextUpdater)
    : JEXScreenCoordinator(screenType),
      recommendationsService_(std::move(recs)),
      nowNextUpdater_(nowNextUpdater ? std::move(nowNextUpdater) : NowNextUpdater::shared()),
      categoryId_(screenType.as<JEXScreenType::Category>()->categoryId) {
    vc_ = ui::make<JEXCategoryViewController>();
    vc_->setTitle(std::string("Categories"));
}

std::weak_ptr<JEXCategoryCoordinator> JEXCategoryCoordinator::weakSelf() {
    return std::static_pointer_cast<JEXCategoryCoordinator>(shared_from_this());
}

void JEXCategoryCoordinator::start() {
    performNetworkApiCalls();
}

void JEXCategoryCoordinator::performNetworkApiCalls() {
    vc_->showSpinner({.show = true, .fullscreen = false});
    auto weak = weakSelf();
    // If the coordinator has gone, the step returns without entering the group, so there is
    // nothing to leave.
    JEXUtil::combineMultipleRequestAndUpdateView({[weak](const dispatch::Group& g) {
                                                      if (auto s = weak.lock()) s->fetchCategoryEndpoint(g);
                                                  },
                                                  [weak](const dispatch::Group& g) {
                                                      if (auto s = weak.lock()) s->fetchCategoryRecommendation(g);
                                                  }},
                                                 [weak] {
                                                     if (auto self = weak.lock()) self->finishLoad();
                                                 });
}

void JEXCategoryCoordinator::fetchCategoryEndpoint(const dispatch::Group& group) {
    group.enter();
    auto resource = restkit::Endpoint::category(categoryId_, OrvioAPIContext());
    if (!resource) {
        // No request will call back on this path, so the group is left at once.
        group.leave();
        return;
    }
    resource->load([weak = weakSelf(), group](const core::Result<restkit::Category, restkit::LoaderError>& r) {
        // The block gets null when the coordinator has gone, which is why `leave` stands outside
        // the check.
        dispatch::Queue::main().asyncAlways(weak, [group, r](JEXCategoryCoordinator* self) {
            if (self) {
                if (r) {
                    self->categoryModel_ = *r;
                } else {
                    self->error_ = r.error();
                }
            }
            group.leave();
        });
    });
}

void JEXCategoryCoordinator::fetchCategoryRecommendation(const dispatch::Group& group) {
    // Returns before `enter`, so a page without a service waits for the category request alone.
    if (!recommendationsService_) return;
    group.enter();
    recommendationsService_->loadRecommendations(
        [weak = weakSelf(), group](const core::Result<RecommendationsResult, foundation::ErrorPtr>& r) {
            // Answered on the main queue already.
            if (r) {
                // Collection and module are replaced together, so the view model never pairs parts
                // of two answers.
                if (auto self = weak.lock()) {
                    self->recommendationsModel_ = r->collection;
                    self->recommendationModule_ = r->module;
                }
            } else {
                // Recommendations are optional: a failure is only logged and isn't put in
                // `error_`, so it can't raise the alert. Values from an earlier load stay in use.
                std::cout << "Error loading recommendations: "
                          << (r.error() ? r.error()->localizedDescription() : std::string("unknown")) << std::endl;
            }
            group.leave();
        });
}

void JEXCategoryCoordinator::finishLoad() {
    vc_->showSpinner({.show = false, .fullscreen = false});
    // Only the category page decides the outcome; missing recommendations are passed on as empty
    // optionals. With neither page nor error stored, as when a first load could not create its
    // resource, just the spinner goes and the screen keeps its "Categories" title.
    if (categoryModel_) {
        vc_->setCategoryViewModel(JEXCategoryViewModel::make(
            *categoryModel_, recommendationsModel_, recommendationModule_, JEXConfig::shared(), nowNextUpdater_));
        vc_->setTitle(categoryModel_->title);
    } else if (error_) {
        handleGenericError(std::static_pointer_cast<JEXScreenCoordinator>(shared_from_this()));
    }
}

void JEXCategoryCoordinator::didSelectNavigationLink(const JEXLink& link) {
    performStandardNavigationRouting(link, true);
}

void JEXCategoryCoordinator::didDismissViewController(ui::ViewController&) {
    requestDismissalFromDelegate();
}

void JEXCategoryCoordinator::didRequestDismiss(const std::shared_ptr<JEXCoordinator>& coordinator) {
    reconsentDidRequestDismiss(*this, coordinator);
}

}  // namespace orvio
