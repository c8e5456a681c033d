#pragma once
// The child-or-adult step of profile creation: the question, a line under it, the two answers and the privacy
// notice. The child answer goes on to the year of birth; the adult answer disables itself, shows the spinner and
// has the coordinator create the profile. The question is spoken two seconds after each appearance starts. Main
// thread.
#include <memory>
#include <optional>
#include <string>

#include "analytics/Core/Bus/AnalyticsEmitter.h"
#include "shared/Core/JEXCoordinator.h"
#include "ui/toolkit/Button.h"
#include "ui/toolkit/ContentViews.h"
#include "ui/toolkit/ImageView.h"
#include "ui/toolkit/Label.h"
#include "ui/toolkit/ViewController.h"

namespace orvio {

class SubprofileTypeViewControllerDelegate : public JEXViewControllerDismissable {
public:
    virtual void didChooseSubprofileIsChild(bool isChild) = 0;
};

class SubprofileTypeViewController : public ui::ViewController, public JEXViewControllerDismissable {
public:
    static constexpr const char* kSpokenQuestion = "Is this a child\u2019s profile?";
    static constexpr double kAnnouncementDelay = 2.0;

    explicit SubprofileTypeViewController(std::optional<analytics::AnalyticsEmitter> emitter = std::nullopt);
    std::string typeName() const override { return "SubprofileTypeViewController"; }

    /// The screen's layout: the six views of the step.
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    std::vector<std::shared_ptr<ui::FocusEnvironment>> preferredFocusEnvironments() const override;

    std::shared_ptr<SubprofileTypeViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SubprofileTypeViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    /// Disables the adult answer and starts the spinner.
    void showSpinnerAndSetUIState(bool show = true);

    void didDismissViewController(ui::ViewController& controller) override;

    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& subTitleLabel() const { return subTitleLabel_; }
    const std::shared_ptr<ui::Button>& wumblySubProfileButton() const { return wumblySubProfileButton_; }
    const std::shared_ptr<ui::Button>& standardSubProfileButton() const { return standardSubProfileButton_; }
    const std::shared_ptr<ui::ImageView>& orvioLogo() const { return orvioLogo_; }
    const std::shared_ptr<ui::Label>& privacyText() const { return privacyText_; }
    const std::shared_ptr<ui::ActivityIndicatorView>& spinner() const { return spinner_; }

private:
    void didSelectWumblySubProfiles();
    void didSelectStandardSubProfile();

    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> subTitleLabel_;
    std::shared_ptr<ui::Button> wumblySubProfileButton_;
    std::shared_ptr<ui::Button> standardSubProfileButton_;
    std::shared_ptr<ui::ImageView> orvioLogo_;
    std::shared_ptr<ui::Label> privacyText_;
    std::weak_ptr<SubprofileTypeViewControllerDelegate> delegate_;
    std::shared_ptr<ui::ActivityIndicatorView> spinner_;
    analytics::AnalyticsEmitter emitter_;
};

}  // namespace orvio
