#pragma once
// The who's-watching screen: the product logo, a title, one entry per profile, an entry for creating a profile
// when the model allows another, and the privacy notice for profile holders; a full-screen spinner covers it while
// the coordinator loads. Initial focus goes to the profile the viewer last focused, else the active profile, else
// the first entry; the entry that has (or last had) focus keeps the selected look. Taps and appearances go to the
// delegate (the coordinator); the screen announces itself to VoiceOver and emits its screen view once per
// appearance that is followed by a new list. It owns no navigation and makes no requests.
//
// The layout ("SubprofilesViewController") is built in `viewDidLoad`. Main queue only.
#include <memory>
#include <optional>
#include <string>

#include "analytics/Core/Bus/AnalyticsEmitter.h"
#include "foundation/NotificationCenter.h"
#include "rest-kit/kolvo/Dataset/Subprofile.h"
#include "shared/Core/JEXCoordinator.h"
#include "tvOS/Components/Subprofiles/NewSubprofileButtonView.h"
#include "tvOS/Components/Subprofiles/SubprofileButtonsView.h"
#include "tvOS/Screens/Subprofiles/SubprofilesViewModel.h"
#include "ui/toolkit/ContentViews.h"
#include "ui/toolkit/ImageView.h"
#include "ui/toolkit/Label.h"
#include "ui/toolkit/StackView.h"
#include "ui/toolkit/ViewController.h"

namespace orvio {

class SubprofilesViewControllerDelegate : public JEXViewControllerDismissable {
public:
    virtual void didTapSelectSubprofile(const restkit::Subprofile& subprofile) = 0;
    virtual void didTapEditSubprofile(const restkit::Subprofile& subprofile) = 0;
    virtual void didTapCreateSubprofile() = 0;
    virtual void viewDidAppear() = 0;
    virtual void viewWillAppear() = 0;
};

class SubprofilesViewController : public ui::ViewController,
                                  public SubprofileButtonsViewDelegate,
                                  public NewSubprofileButtonViewDelegate,
                                  public JEXViewControllerDismissable {
public:
    static constexpr const char* kTitle = "Who's watching?";
    static constexpr const char* kUnnamed = "Unnamed";
    /// Seconds after will-appear before the title is announced.
    static constexpr double kAnnouncementDelay = 0.1;

    /// `emitter` defaults to the environment's.
    explicit SubprofilesViewController(std::optional<analytics::AnalyticsEmitter> emitter = std::nullopt);
    std::string typeName() const override { return "SubprofilesViewController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    const std::shared_ptr<SubprofilesViewModel>& viewModel() const { return viewModel_; }
    /// Hides the spinner, rebuilds the entries in a later main-queue turn and emits the screen view when one is
    /// due.
    void setViewModel(std::shared_ptr<SubprofilesViewModel> viewModel);
    /// In a later main-queue turn: covers the screen with the spinner, or uncovers it.
    void showSpinner(bool show = true);
    /// The entry of the last focused profile, else of the active profile, else the first entry (whose focus then
    /// does not count as the viewer's: the profile wanted is kept for the next list).
    std::vector<std::shared_ptr<ui::FocusEnvironment>> preferredFocusEnvironments() const override;

    std::weak_ptr<SubprofilesViewControllerDelegate> delegate;

    // SubprofileButtonsViewDelegate, NewSubprofileButtonViewDelegate
    void subprofileButtonsViewFocused(SubprofileButtonsView& view) override;
    void newSubprofileButtonViewFocused(NewSubprofileButtonView& view) override;
    // JEXViewControllerDismissable
    void didDismissViewController(ui::ViewController& controller) override;

    const std::optional<restkit::Subprofile>& focusedProfile() const { return focusedProfile_; }
    const std::shared_ptr<ui::StackView>& subprofilesStackView() const { return subprofilesStackView_; }
    const std::shared_ptr<ui::View>& spinnerBackground() const { return spinnerBackground_; }
    const std::shared_ptr<ui::ActivityIndicatorView>& spinnerView() const { return spinnerView_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& legaleseLabel() const { return legaleseLabel_; }
    const std::shared_ptr<ui::ImageView>& orvioLogo() const { return orvioLogo_; }

private:
    void buildLayout();
    void setUpSpinner();
    void refreshSubprofileList();
    void didTapSelectSubprofile(ui::Control& sender);
    void didTapEditSubprofile(ui::Control& sender);
    void didTapCreateNewSubprofile();

    std::shared_ptr<ui::View> spinnerBackground_;
    std::shared_ptr<ui::ActivityIndicatorView> spinnerView_;
    std::shared_ptr<ui::ImageView> orvioLogo_;
    std::shared_ptr<ui::StackView> subprofilesStackView_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> legaleseLabel_;
    std::string a11YHeader_ = kTitle;
    std::shared_ptr<SubprofilesViewModel> viewModel_;
    mutable std::optional<restkit::Subprofile> focusedProfile_;
    /// The entry that preferred focus chose only for want of the profile wanted; its first focus report keeps
    /// `focusedProfile_`.
    mutable std::weak_ptr<ui::View> fallbackEntry_;
    bool shouldEmitScreenView_ = false;
    analytics::AnalyticsEmitter emitter_;
    foundation::NotificationObserver activeSubprofileObserver_;
};

}  // namespace orvio
