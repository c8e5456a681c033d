#include "tvOS/Screens/Channel/JEXChannelViewController.h"

#include "tvOS/Components/Aggregation/FeaturedCollectionView/JEXFeatureRailHeaderView.h"
#include "ui/toolkit/NavigationController.h"

namespace orvio {

JEXChannelViewController::JEXChannelViewController()
    : JEXAggregationViewController(true), channelViewModel_(JEXChannelViewModel::empty()) {}

void JEXChannelViewController::setChannelViewModel(std::shared_ptr<JEXChannelViewModel> model) {
    channelViewModel_ = model ? std::move(model) : JEXChannelViewModel::empty();
    emitScreenViewIfNeeded();
    configureFeaturedRailView(false);
}

void JEXChannelViewController::refreshKolvoContents() {
    refreshUserDataRails();
}

double JEXChannelViewController::topMargin() const {
    return JEXConfig::topSafeMargin;
}

const AnalyticsGTM* JEXChannelViewController::loadedScreenAnalytics() const {
    return channelViewModel_ == JEXChannelViewModel::empty() ? nullptr : channelViewModel_.get();
}

void JEXChannelViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    if (auto nav = navigationController()) nav->setNavigationBarHidden(true);
    configureMainCollectionView();
    mainCV_->setContentInset({});
    configureFeaturedRailView(false);
    mainCV_->registerSupplementary(
        ui::kElementKindSectionHeader, [] { return ui::make<JEXFeatureRailHeaderView>(); },
        JEXChannelViewModel::headerViewIdentifier());
    configureSpinner();
}

void JEXChannelViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    if (auto d = delegate.lock()) d->channelVCViewDidAppear();
    screenViewDue();
}

std::shared_ptr<ui::CollectionReusableView> JEXChannelViewController::viewForSupplementaryElement(
    ui::CollectionView& view, const std::string&, ui::IndexPath indexPath) {
    auto header = view.dequeueSupplementary(ui::kElementKindSectionHeader, JEXChannelViewModel::headerViewIdentifier(),
                                            indexPath);
    if (auto hero = std::dynamic_pointer_cast<JEXFeatureRailHeaderView>(header)) {
        hero->setFeaturedRailView(featuredRailView_);
        hero->layer().setZPosition(-1.0);
    }
    return header;
}

}  // namespace orvio
