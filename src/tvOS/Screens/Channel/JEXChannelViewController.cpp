#include "tvOS/Screens/Channel/JEXChannelViewController.h"

#include "shared/Environment/AppEnvironment.h"
#include "tvOS/Components/Extensions/AppEmitterExtensions.h"

namespace orvio {

JEXChannelViewController::JEXChannelViewController()
    : emitter(AppEnvironment::currentEmitter()), channelViewModel_(JEXChannelViewModel::empty()) {}

void JEXChannelViewController::setChannelViewModel(std::shared_ptr<JEXChannelViewModel> model) {
    channelViewModel_ = model ? std::move(model) : JEXChannelViewModel::empty();
    emitScreenViewIfNeeded();
}

void JEXChannelViewController::refreshAll() {}

void JEXChannelViewController::refreshKolvoContents() {}

void JEXChannelViewController::showSpinner(bool show, bool) {
    spinnerShown_ = show;
}

void JEXChannelViewController::didSelectNavigationLink(const JEXLink& link) {
    if (auto d = delegate.lock()) d->didSelectNavigationLink(link);
}

void JEXChannelViewController::didDismissViewController(ui::ViewController&) {
    if (auto d = delegate.lock()) d->didDismissViewController(*this);
}

void JEXChannelViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
}

void JEXChannelViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    if (auto d = delegate.lock()) d->channelVCViewDidAppear();
    shouldEmitScreenView_ = true;
    emitScreenViewIfNeeded();
}

void JEXChannelViewController::viewDidDisappear(bool animated) {
    ui::ViewController::viewDidDisappear(animated);
}

void JEXChannelViewController::emitScreenViewIfNeeded() {
    if (!shouldEmitScreenView_) return;
    if (channelViewModel_ == JEXChannelViewModel::empty()) return;
    emitScreenViewEventAndCheckReconsentStatus(emitter, *channelViewModel_);
    shouldEmitScreenView_ = false;
}

}  // namespace orvio
