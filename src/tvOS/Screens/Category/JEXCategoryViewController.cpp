#include "tvOS/Screens/Category/JEXCategoryViewController.h"

#include "shared/Environment/AppEnvironment.h"
#include "tvOS/Components/Extensions/AppEmitterExtensions.h"

namespace orvio {

JEXCategoryViewController::JEXCategoryViewController()
    : emitter(AppEnvironment::currentEmitter()), categoryViewModel_(JEXCategoryViewModel::empty()) {}

void JEXCategoryViewController::setCategoryViewModel(std::shared_ptr<JEXCategoryViewModel> model) {
    categoryViewModel_ = model ? std::move(model) : JEXCategoryViewModel::empty();
    emitScreenViewIfNeeded();
}

void JEXCategoryViewController::showSpinner(bool show, bool) {
    spinnerShown_ = show;
}

void JEXCategoryViewController::didSelectNavigationLink(const JEXLink& link) {
    if (auto d = delegate.lock()) d->didSelectNavigationLink(link);
}

void JEXCategoryViewController::didDismissViewController(ui::ViewController&) {
    if (auto d = delegate.lock()) d->didDismissViewController(*this);
}

void JEXCategoryViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
}

void JEXCategoryViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    shouldEmitScreenView_ = true;
    emitScreenViewIfNeeded();
}

void JEXCategoryViewController::viewDidDisappear(bool animated) {
    ui::ViewController::viewDidDisappear(animated);
}

void JEXCategoryViewController::emitScreenViewIfNeeded() {
    if (!shouldEmitScreenView_) return;
    if (categoryViewModel_ == JEXCategoryViewModel::empty()) return;
    emitScreenViewEventAndCheckReconsentStatus(emitter, *categoryViewModel_);
    shouldEmitScreenView_ = false;
}

}  // namespace orvio
