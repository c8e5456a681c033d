#include "tvOS/Screens/Channel/JEXChannelViewController.h"

#include "dispatch/Queue.h"
#include "shared/Components/LinkButton/JEXLinkButton.h"
#include "shared/Environment/AppEnvironment.h"
#include "tvOS/Components/Aggregation/FeaturedCollectionView/JEXFeatureRailHeaderView.h"
#include "tvOS/Components/Extensions/AppEmitterExtensions.h"
#include "ui/CollectionViewLayout.h"
#include "ui/NavigationController.h"

namespace orvio {

JEXChannelViewController::JEXChannelViewController()
    : emitter(AppEnvironment::currentEmitter()),
      featuredRailView_(JEXFeaturedRailView::make(emitter)),
      mainCV_(ui::make<ui::CollectionView>(ui::Rect{}, ui::make<ui::CollectionViewFlowLayout>())),
      spinnerView_(ui::make<ui::ActivityIndicatorView>(ui::ActivityIndicatorView::Style::large)),
      spinnerContainer_(ui::make<ui::View>(ui::Rect{})),
      channelViewModel_(JEXChannelViewModel::empty()) {}

void JEXChannelViewController::setChannelViewModel(std::shared_ptr<JEXChannelViewModel> model) {
    channelViewModel_ = model ? std::move(model) : JEXChannelViewModel::empty();
    emitScreenViewIfNeeded();
    configureFeaturedRailView(false);
}

void JEXChannelViewController::refreshAll() {
    mainCV_->reloadData();
}

void JEXChannelViewController::refreshKolvoContents() {
    JEXAggregationController::refreshKolvoContents(*mainCV_);
}

double JEXChannelViewController::topMargin() const {
    return JEXConfig::topSafeMargin;
}

void JEXChannelViewController::didSelectNavigationLink(const JEXLink& link) {
    if (auto d = delegate.lock()) d->didSelectNavigationLink(link);
}

void JEXChannelViewController::didUserInteraction(const JEXFeaturedRailViewUserInteraction& type) {
    if (type.kind == JEXFeaturedRailViewUserInteraction::Kind::play) didSelectNavigationLink(type.link);
}

void JEXChannelViewController::didDismissViewController(ui::ViewController&) {
    if (auto d = delegate.lock()) d->didDismissViewController(*this);
}

void JEXChannelViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    if (auto nav = navigationController()) nav->setNavigationBarHidden(true, false);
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
    shouldEmitScreenView_ = true;
    emitScreenViewIfNeeded();
}

void JEXChannelViewController::viewDidDisappear(bool animated) {
    ui::ViewController::viewDidDisappear(animated);
    register_.reset();
    if (featuredRailView_) featuredRailView_->didEndDisplaying();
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

void JEXChannelViewController::didUpdateFocusIn(ui::CollectionView& view,
                                                const ui::CollectionViewFocusUpdateContext& context,
                                                ui::FocusAnimationCoordinator&) {
    if (std::dynamic_pointer_cast<JEXLinkButton>(context.focus.nextFocusedView)) {
        std::weak_ptr<ui::CollectionView> main = mainCV_;
        dispatch::Queue::main().async([main] {
            if (auto cv = main.lock()) cv->setContentOffset({0, 0}, true);
        });
    }
    aggDidUpdateFocusIn(view, context);
}

void JEXChannelViewController::didEndDisplayingSupplementaryView(ui::CollectionView&, ui::CollectionReusableView&,
                                                                 const std::string&, ui::IndexPath) {
    if (featuredRailView_) featuredRailView_->didEndDisplaying();
}

void JEXChannelViewController::emitScreenViewIfNeeded() {
    if (!shouldEmitScreenView_) return;
    if (channelViewModel_ == JEXChannelViewModel::empty()) return;
    emitScreenViewEventAndCheckReconsentStatus(emitter, *channelViewModel_);
    shouldEmitScreenView_ = false;
}

}  // namespace orvio
