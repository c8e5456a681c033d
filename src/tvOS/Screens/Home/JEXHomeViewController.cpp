#include "tvOS/Screens/Home/JEXHomeViewController.h"

#include "shared/Environment/AppEnvironment.h"
#include "tvOS/Components/Extensions/AppEmitterExtensions.h"

namespace orvio {

JEXHomeViewController::JEXHomeViewController()
    : emitter(AppEnvironment::currentEmitter()), homeViewModel_(JEXHomeViewModel::empty()) {}

void JEXHomeViewController::setHomeViewModel(std::shared_ptr<JEXHomeViewModel> model) {
    homeViewModel_ = model ? std::move(model) : JEXHomeViewModel::empty();
    emitScreenViewIfNeeded();
}

void JEXHomeViewController::refreshAll() {}

void JEXHomeViewController::refreshKolvoContent() {}

void JEXHomeViewController::showSpinner(bool show, bool) {
    spinnerShown_ = show;
}

void JEXHomeViewController::didSelectNavigationLink(const JEXLink& link) {
    if (auto d = delegate.lock()) d->didSelectNavigationLink(link);
}

void JEXHomeViewController::didDismissViewController(ui::ViewController&) {
    if (auto d = delegate.lock()) d->didDismissViewController(*this);
}

void JEXHomeViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
}

void JEXHomeViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    shouldEmitScreenView_ = true;
    emitScreenViewIfNeeded();
    if (auto d = delegate.lock()) d->homeVcViewDidAppear();
}

void JEXHomeViewController::viewDidDisappear(bool animated) {
    ui::ViewController::viewDidDisappear(animated);
}

void JEXHomeViewController::emitScreenViewIfNeeded() {
    if (!shouldEmitScreenView_) return;
    if (homeViewModel_ == JEXHomeViewModel::empty()) return;
    emitScreenViewEventAndCheckReconsentStatus(emitter, *homeViewModel_);
    shouldEmitScreenView_ = false;
}

}  // namespace orvio
