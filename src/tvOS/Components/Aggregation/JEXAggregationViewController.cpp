#include "tvOS/Components/Aggregation/JEXAggregationViewController.h"

#include "dispatch/Queue.h"
#include "shared/Components/LinkButton/JEXLinkButton.h"
#include "shared/Environment/AppEnvironment.h"
#include "tvOS/Application/AppEmitterExtensions.h"
#include "ui/CollectionViewLayout.h"

namespace orvio {

JEXAggregationViewController::JEXAggregationViewController(bool heroCarousel)
    : emitter(AppEnvironment::currentEmitter()),
      featuredRailView_(heroCarousel ? JEXFeaturedRailView::make(emitter) : nullptr),
      mainCV_(ui::make<ui::CollectionView>(ui::Rect{}, ui::make<ui::CollectionViewFlowLayout>())),
      spinnerView_(ui::make<ui::ActivityIndicatorView>(ui::ActivityIndicatorView::Style::large)),
      spinnerContainer_(ui::make<ui::View>(ui::Rect{})) {}

void JEXAggregationViewController::refreshAll() {
    mainCV_->reloadData();
}

void JEXAggregationViewController::didSelectNavigationLink(const JEXLink& link) {
    if (auto d = aggregationDelegate()) d->didSelectNavigationLink(link);
}

void JEXAggregationViewController::didUserInteraction(const JEXFeaturedRailViewUserInteraction& type) {
    if (type.kind == JEXFeaturedRailViewUserInteraction::Kind::play) didSelectNavigationLink(type.link);
}

void JEXAggregationViewController::didDismissViewController(ui::ViewController&) {
    if (auto d = aggregationDelegate()) d->didDismissViewController(*this);
}

void JEXAggregationViewController::viewDidDisappear(bool animated) {
    ui::ViewController::viewDidDisappear(animated);
    register_.reset();
    if (featuredRailView_) featuredRailView_->didEndDisplaying();
}

void JEXAggregationViewController::didUpdateFocusIn(ui::CollectionView& view,
                                                    const ui::CollectionViewFocusUpdateContext& context,
                                                    ui::FocusAnimationCoordinator&) {
    if (featuredRailView_ && std::dynamic_pointer_cast<JEXLinkButton>(context.focus.nextFocusedView)) {
        std::weak_ptr<ui::CollectionView> main = mainCV_;
        dispatch::Queue::main().async(main, &ui::CollectionView::setContentOffset, ui::Point{0, 0}, true);
    }
    aggDidUpdateFocusIn(view, context);
}

void JEXAggregationViewController::didEndDisplayingSupplementaryView(ui::CollectionView&, ui::CollectionReusableView&,
                                                                     const std::string&, ui::IndexPath) {
    if (featuredRailView_) featuredRailView_->didEndDisplaying();
}

void JEXAggregationViewController::screenViewDue() {
    shouldEmitScreenView_ = true;
    emitScreenViewIfNeeded();
}

void JEXAggregationViewController::emitScreenViewIfNeeded() {
    if (!shouldEmitScreenView_) return;
    const AnalyticsGTM* screen = loadedScreenAnalytics();
    if (!screen) return;
    emitScreenViewEventAndCheckReconsentStatus(emitter, *screen);
    shouldEmitScreenView_ = false;
}

}  // namespace orvio
