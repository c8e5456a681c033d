#pragma once
// One channel page: the hero carousel in the first section's header and the rails of the channel view model, laid
// out by the aggregation controller. It reports the screen view once per appearance (as soon as a loaded model is
// there), tells its delegate when it appears, stops the hero previews when it goes away, scrolls back to the top
// when focus reaches a link button, and passes selected links (cards and the hero's play button) on.
//
// Main thread only. Made with `ui::make<JEXChannelViewController>()`.
#include <memory>

#include "tvOS/Components/Aggregation/JEXAggregationViewController.h"
#include "tvOS/Screens/Channel/JEXChannelViewModel.h"

namespace orvio {

class JEXChannelViewControllerDelegate : public JEXAggregationViewControllerDelegate {
public:
    /// After every appearance of the page, the first included.
    virtual void channelVCViewDidAppear() = 0;
};

class JEXChannelViewController : public JEXAggregationViewController {
public:
    JEXChannelViewController();
    std::string typeName() const override { return "JEXChannelViewController"; }

    const std::shared_ptr<JEXChannelViewModel>& channelViewModel() const { return channelViewModel_; }
    /// Reports the screen view when one is due, then rebuilds the hero carousel over the new model.
    void setChannelViewModel(std::shared_ptr<JEXChannelViewModel> model);

    /// Reloads only the user-data rails.
    void refreshKolvoContents();

    // MARK: JEXAggregationController
    std::shared_ptr<const JEXAggregationViewModelProvider> aggViewModel() const override { return channelViewModel_; }
    /// The configuration's top safe margin (60).
    double topMargin() const override;

    /// The hero header, whatever kind is asked for.
    std::shared_ptr<ui::CollectionReusableView> viewForSupplementaryElement(ui::CollectionView& view,
                                                                            const std::string& kind,
                                                                            ui::IndexPath indexPath) override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    std::weak_ptr<JEXChannelViewControllerDelegate> delegate;

protected:
    std::shared_ptr<JEXAggregationViewControllerDelegate> aggregationDelegate() const override {
        return delegate.lock();
    }
    const AnalyticsGTM* loadedScreenAnalytics() const override;

private:
    std::shared_ptr<JEXChannelViewModel> channelViewModel_;
};

}  // namespace orvio
