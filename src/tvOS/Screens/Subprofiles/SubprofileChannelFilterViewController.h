#pragma once
// The channel filter step: which of the two children's channels a child profile may watch. One toggle per channel
// (JEX Wumbly first, then JEX Bexil), a done button that hands the filter (the ids of the channels on, Wumbly
// first, joined by ",") to the coordinator, and the privacy notice. Done is enabled exactly while a channel is on.
// The toggles start from the child's age when creating (6 or younger: Wumbly only) and from the stored filter when
// editing. Each toggle press sends a module interact event. Main thread.
#include <memory>
#include <optional>
#include <string>

#include "analytics/Core/Bus/AnalyticsEmitter.h"
#include "design-system/common/View/VELTextStyledLabel.h"
#include "shared/Core/JEXCoordinator.h"
#include "shared/Subprofiles/EditedSubprofile.h"
#include "tvOS/Components/Subprofiles/SubprofileChannelSelectButton.h"
#include "ui/toolkit/Button.h"
#include "ui/toolkit/Constraint.h"
#include "ui/toolkit/ContentViews.h"
#include "ui/toolkit/ImageView.h"
#include "ui/toolkit/Label.h"
#include "ui/toolkit/ViewController.h"

namespace orvio {

class SubprofileChannelFilterViewControllerDelegate : public JEXViewControllerDismissable {
public:
    /// The viewer pressed done; `filter` is the screen's filter at that moment.
    virtual void didFinishCreateChildSubProfile(const std::string& filter) = 0;
};

class SubprofileChannelFilterViewController : public ui::ViewController, public JEXViewControllerDismissable {
public:
    static constexpr const char* kCreateHeader = "Shows we recommend";
    static constexpr const char* kEditHeader = "Edit children\u2019s shows";
    static constexpr const char* kOn = "On";
    static constexpr const char* kOff = "Off";
    /// Children of this age or younger start with JEX Wumbly only.
    static constexpr std::int64_t kYoungestBexilAge = 7;

    explicit SubprofileChannelFilterViewController(std::shared_ptr<EditSubprofileViewModel> viewModel,
                                                   bool editMode = false,
                                                   std::optional<analytics::AnalyticsEmitter> emitter = std::nullopt);
    std::string typeName() const override { return "SubprofileChannelFilterViewController"; }

    /// The screen's layout: header, logo, the two toggles, the divider, done and the privacy notice.
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    std::vector<std::shared_ptr<ui::FocusEnvironment>> preferredFocusEnvironments() const override;
    void didUpdateFocus(const ui::FocusUpdateContext& context, ui::FocusAnimationCoordinator& coordinator) override;

    std::shared_ptr<SubprofileChannelFilterViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SubprofileChannelFilterViewControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    bool editMode() const { return editMode_; }

    /// The ids of the channels on, Wumbly first, joined by ",".
    std::string filterString() const;
    const std::optional<std::string>& jexBexilChannelId() const { return jexBexilChannelId_; }
    const std::optional<std::string>& jexWumblyChannelId() const { return jexWumblyChannelId_; }

    /// Later in the main queue (while the screen lives): disables done and starts the spinner, or the reverse.
    void showSpinnerAndSetUIState(bool show = true);

    void didDismissViewController(ui::ViewController& controller) override;

    const std::shared_ptr<ui::Button>& doneBtn() const { return doneBtn_; }
    const std::shared_ptr<SubprofileChannelSelectButton>& bexilChannelBtn() const { return bexilChannelBtn_; }
    const std::shared_ptr<design::VELTextStyledLabel>& showWeRecommendLabel() const { return showWeRecommendLabel_; }
    const std::shared_ptr<SubprofileChannelSelectButton>& wumblyChannelBtn() const { return wumblyChannelBtn_; }
    const std::shared_ptr<ui::View>& divider() const { return divider_; }
    const std::shared_ptr<ui::ImageView>& orvioLogo() const { return orvioLogo_; }
    const std::shared_ptr<ui::Label>& privacyText() const { return privacyText_; }
    const std::shared_ptr<ui::FocusGuide>& focusGuide() const { return focusGuide_; }
    const std::shared_ptr<ui::ActivityIndicatorView>& spinner() const { return spinner_; }

private:
    void configureDefaultValue();
    void configuraCommonUI();
    void updateDoneButton();
    void didSelectStandardSubProfile();
    void didSelectJEXBexilBtn();
    void didSelectJEXWumblyBtn();
    /// Switches one channel: its id field, its status text and spoken label, done, the event, the screen reader.
    void toggleChannel(std::optional<std::string>& idField, const char* channelId, const char* channelName,
                       const std::shared_ptr<SubprofileChannelSelectButton>& button);
    void emitChannelSelectionModuleEvent(const std::string& channelId, bool selected);
    void applyStatus(const std::optional<std::string>& idField, const char* channelName,
                     const std::shared_ptr<SubprofileChannelSelectButton>& button);

    std::shared_ptr<ui::Button> doneBtn_;
    std::shared_ptr<SubprofileChannelSelectButton> bexilChannelBtn_;
    std::shared_ptr<design::VELTextStyledLabel> showWeRecommendLabel_;
    std::shared_ptr<SubprofileChannelSelectButton> wumblyChannelBtn_;
    std::shared_ptr<ui::View> divider_;
    std::shared_ptr<ui::ImageView> orvioLogo_;
    std::shared_ptr<ui::Label> privacyText_;
    std::weak_ptr<SubprofileChannelFilterViewControllerDelegate> delegate_;
    std::shared_ptr<ui::FocusGuide> focusGuide_;
    std::shared_ptr<ui::ActivityIndicatorView> spinner_;
    std::shared_ptr<EditSubprofileViewModel> viewModel_;
    std::optional<std::string> jexBexilChannelId_;
    std::optional<std::string> jexWumblyChannelId_;
    bool editMode_ = false;
    analytics::AnalyticsEmitter emitter_;
};

}  // namespace orvio
