#pragma once
// The re-consent page: the request (summary heading, summary, "I agree" and "Unlink my TV") beside the text of what
// has changed, which scrolls with two arrow buttons when it does not fit. The page reports the two choices to its
// delegate, shows an activity indicator (and takes no input) while the coordinator waits for the service, and
// swallows the Menu press: the viewer leaves only by answering. Emits the plain "Screen.Viewed" when it loads.
// Main thread only.
#include <memory>
#include <optional>
#include <string>

#include "analytics/Core/Bus/AnalyticsEmitter.h"
#include "shared/Components/GradientView/JEXGradientView.h"
#include "shared/Core/JEXCoordinator.h"
#include "tvOS/Components/ImageButton/ImageButton.h"
#include "tvOS/Screens/Reconsent/ReconsentViewModel.h"
#include "ui/toolkit/Button.h"
#include "ui/toolkit/Constraint.h"
#include "ui/toolkit/ContentViews.h"
#include "ui/toolkit/Label.h"
#include "ui/toolkit/ScrollView.h"
#include "ui/toolkit/StackView.h"
#include "ui/toolkit/TextView.h"
#include "ui/toolkit/ViewController.h"

namespace orvio {

class ReconsentViewControllerDelegate : public JEXViewControllerDismissable {
public:
    virtual void didSelectAgree() = 0;
    virtual void didSelectUnlink() = 0;
};

class ReconsentViewController : public ui::ViewController, public ui::ScrollViewDelegate {
public:
    static constexpr double scrollButtonDelta = 320;
    static constexpr const char* kAgreeTitle = "I agree";
    static constexpr const char* kUnlinkTitle = "Unlink my TV";
    static constexpr const char* kSummaryHeading = "We've updated our terms";
    static constexpr const char* kDetailHeading = "What's changed";

    explicit ReconsentViewController(std::shared_ptr<ReconsentViewModel> viewModel,
                                     std::optional<analytics::AnalyticsEmitter> emitter = std::nullopt);
    void setUp() override;
    std::string typeName() const override { return "ReconsentViewController"; }
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    std::vector<std::shared_ptr<ui::FocusEnvironment>> preferredFocusEnvironments() const override;
    void didUpdateFocus(const ui::FocusUpdateContext& context, ui::FocusAnimationCoordinator& coordinator) override;
    /// Dismisses, then tells the delegate when nothing is presented over this screen.
    void dismiss(bool animated, std::function<void()> completion = {}) override;

    std::shared_ptr<ReconsentViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ReconsentViewControllerDelegate> d) { delegate_ = std::move(d); }
    const std::shared_ptr<ReconsentViewModel>& viewModel() const { return viewModel_; }
    /// The emitter of the coordinator's user events.
    const analytics::AnalyticsEmitter& emitter() const { return emitter_; }

    /// Input off and the indicator turning while true; input on and the indicator stopped while false.
    void displaySpinner(bool shouldDisplay);
    void scrollViewDidScroll();
    void didScroll(ui::ScrollView&) override { scrollViewDidScroll(); }

    // Controls, for tests.
    const std::shared_ptr<ui::Button>& agreeButton() const { return agreeButton_; }
    const std::shared_ptr<ui::Button>& unlinkButton() const { return unlinkButton_; }
    const std::shared_ptr<ImageButton>& downButton() const { return downButton_; }
    const std::shared_ptr<ImageButton>& upButton() const { return upButton_; }
    const std::shared_ptr<ui::TextView>& changesDetailTextView() const { return changesDetailTextView_; }
    const std::shared_ptr<ui::Label>& changesSummaryLabel() const { return changesSummaryLabel_; }
    const std::shared_ptr<ui::View>& horizontalDivider() const { return horizontalDivider_; }
    const std::shared_ptr<JEXGradientView>& topFade() const { return topFade_; }
    const std::shared_ptr<JEXGradientView>& bottomFade() const { return bottomFade_; }
    const std::shared_ptr<ui::FocusGuide>& focusGuide() const { return focusGuide_; }
    const std::shared_ptr<ui::ActivityIndicatorView>& activityIndicatorView() const { return activityIndicatorView_; }

    void didTapAgreeButton();
    void didTapUnlinkButton();
    void didTapDownButton();
    void didTapUpButton();

private:
    void layOut();
    void refreshScrollControls();

    std::shared_ptr<ui::Button> agreeButton_;
    std::shared_ptr<ui::Button> unlinkButton_;
    std::shared_ptr<ui::Label> changesSummaryHeadingLabel_;
    std::shared_ptr<ui::Label> changesSummaryLabel_;
    std::shared_ptr<ui::Label> changesDetailHeadingLabel_;
    std::shared_ptr<ui::TextView> changesDetailTextView_;
    std::shared_ptr<ui::StackView> scrollButtonStackView_;
    std::shared_ptr<ui::View> verticalDivider_;
    std::shared_ptr<ui::View> horizontalDivider_;
    std::shared_ptr<JEXGradientView> topFade_;
    std::shared_ptr<JEXGradientView> bottomFade_;

    std::shared_ptr<ui::ActivityIndicatorView> activityIndicatorView_;
    std::weak_ptr<ReconsentViewControllerDelegate> delegate_;
    std::shared_ptr<ReconsentViewModel> viewModel_;
    analytics::AnalyticsEmitter emitter_;
    std::shared_ptr<ImageButton> downButton_;
    std::shared_ptr<ImageButton> upButton_;
    std::shared_ptr<ui::FocusGuide> focusGuide_;
};

}  // namespace orvio
