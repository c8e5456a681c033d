#include "tvOS/Screens/Home/JEXHomeViewController.h"

namespace orvio {

JEXHomeViewController::JEXHomeViewController()
    : JEXAggregationViewController(true), homeViewModel_(JEXHomeViewModel::empty()) {}

void JEXHomeViewController::setHomeViewModel(std::shared_ptr<JEXHomeViewModel> model) {
    homeViewModel_ = model ? std::move(model) : JEXHomeViewModel::empty();
    emitScreenViewIfNeeded();
    configureFeaturedRailView(false);
}

void JEXHomeViewController::refreshKolvoContent() {
    refreshUserDataRails();
}

const AnalyticsGTM* JEXHomeViewController::loadedScreenAnalytics() const {
    return homeViewModel_ == JEXHomeViewModel::empty() ? nullptr : homeViewModel_.get();
}

void JEXHomeViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    configureFeaturedRailView(false);
    configureMainCollectionView();
    configureSpinner();
}

void JEXHomeViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    screenViewDue();
    if (auto d = delegate.lock()) d->homeVcViewDidAppear();
}

std::vector<std::shared_ptr<ui::FocusEnvironment>> JEXHomeViewController::preferredFocusEnvironments() const {
    if (isRestoringFocus()) return JEXAggregationViewController::preferredFocusEnvironments();
    if (!featuredRailView_) return {};
    return {featuredRailView_->collectionView()};
}

}  // namespace orvio
