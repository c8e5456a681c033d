#pragma once
// One channel page: the hero carousel in the first section's header and the rails of the channel view model.
// It reports the screen view once per appearance (as soon as a loaded model is there), tells its delegate when it
// appears, and passes selected links on to it.
//
// Main thread only.
#include <memory>

#include "analytics/Core/Bus/AnalyticsEmitter.h"
#include "shared/Core/JEXCoordinator.h"
#include "tvOS/Screens/Channel/JEXChannelViewModel.h"
#include "ui/ViewController.h"

namespace orvio {

class JEXChannelViewControllerDelegate : public JEXViewControllerDismissable {
public:
    virtual void didSelectNavigationLink(const JEXLink& link) = 0;
    /// After every appearance of the page, the first included.
    virtual void channelVCViewDidAppear() = 0;
};

class JEXChannelViewController : public ui::ViewController, public JEXViewControllerDismissable {
public:
    JEXChannelViewController();
    std::string typeName() const override { return "JEXChannelViewController"; }

    const std::shared_ptr<JEXChannelViewModel>& channelViewModel() const { return channelViewModel_; }
    void setChannelViewModel(std::shared_ptr<JEXChannelViewModel> model);

    void refreshAll();
    /// Reloads only the user-data rails.
    void refreshKolvoContents();
    void showSpinner(bool show = true, bool fullscreen = false);
    bool isSpinnerShown() const { return spinnerShown_; }

    void didSelectNavigationLink(const JEXLink& link);
    void didDismissViewController(ui::ViewController& controller) override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    std::weak_ptr<JEXChannelViewControllerDelegate> delegate;
    analytics::AnalyticsEmitter emitter;

private:
    void emitScreenViewIfNeeded();

    std::shared_ptr<JEXChannelViewModel> channelViewModel_;
    bool shouldEmitScreenView_ = false;
    bool spinnerShown_ = false;
};

}  // namespace orvio
