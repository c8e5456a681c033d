#include "tvOS/Screens/Home/JEXHomeViewController.h"

#include "dispatch/Queue.h"
#include "shared/Components/LinkButton/JEXLinkButton.h"
#include "shared/Environment/AppEnvironment.h"
#include "tvOS/Components/Extensions/AppEmitterExtensions.h"
#include "ui/CollectionViewLayout.h"

namespace orvio {

JEXHomeViewController::JEXHomeViewController()
    : emitter(AppEnvironment::currentEmitter()),
      featuredRailView_(JEXFeaturedRailView::make(emitter)),
      mainCV_(ui::make<ui::CollectionView>(ui::Rect{}, ui::make<ui::CollectionViewFlowLayout>())),
      spinnerView_(ui::make<ui::ActivityIndicatorView>(ui::ActivityIndicatorView::Style::large)),
      spinnerContainer_(ui::make<ui::View>(ui::Rect{})),
      homeViewModel_(JEXHomeViewModel::empty()) {}

void JEXHomeViewController::setHomeViewModel(std::shared_ptr<JEXHomeViewModel> model) {
    homeViewModel_ = model ? std::move(model) : JEXHomeViewModel::empty();
    emitScreenViewIfNeeded();
    configureFeaturedRailView(false);
}

void JEXHomeViewController::refreshAll() {
    mainCV_->reloadData();
}

void JEXHomeViewController::refreshKolvoContent() {
    refreshKolvoContents(*mainCV_);
}

void JEXHomeViewController::didSelectNavigationLink(const JEXLink& link) {
    if (auto d = delegate.lock()) d->didSelectNavigationLink(link);
}

void JEXHomeViewController::didUserInteraction(const JEXFeaturedRailViewUserInteraction& type) {
    if (type.kind == JEXFeaturedRailViewUserInteraction::Kind::play) didSelectNavigationLink(type.link);
}

void JEXHomeViewController::didDismissViewController(ui::ViewController&) {
    if (auto d = delegate.lock()) d->didDismissViewController(*this);
}

void JEXHomeViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    configureFeaturedRailView(false);
    configureMainCollectionView();
    configureSpinner();
}

void JEXHomeViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    shouldEmitScreenView_ = true;
    emitScreenViewIfNeeded();
    if (auto d = delegate.lock()) d->homeVcViewDidAppear();
}

void JEXHomeViewController::viewDidDisappear(bool animated) {
    ui::ViewController::viewDidDisappear(animated);
    register_.reset();
    if (featuredRailView_) featuredRailView_->didEndDisplaying();
}

std::vector<std::shared_ptr<ui::FocusEnvironment>> JEXHomeViewController::preferredFocusEnvironments() const {
    if (!featuredRailView_) return {};
    return {featuredRailView_->collectionView()};
}

void JEXHomeViewController::didUpdateFocusIn(ui::CollectionView& view,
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

void JEXHomeViewController::didEndDisplayingSupplementaryView(ui::CollectionView&, ui::CollectionReusableView&,
                                                              const std::string&, ui::IndexPath) {
    if (featuredRailView_) featuredRailView_->didEndDisplaying();
}

void JEXHomeViewController::emitScreenViewIfNeeded() {
    if (!shouldEmitScreenView_) return;
    if (homeViewModel_ == JEXHomeViewModel::empty()) return;
    emitScreenViewEventAndCheckReconsentStatus(emitter, *homeViewModel_);
    shouldEmitScreenView_ = false;
}

}  // namespace orvio
