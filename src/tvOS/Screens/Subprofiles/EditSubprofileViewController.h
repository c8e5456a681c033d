#pragma once
// The edit-profile screen: one profile's properties as a column of rows (Name, Year of birth and Shows for a child
// profile, Picture), Clear viewing history, Delete profile (not for the account holder's main profile), a done
// button and the support line. It reports every choice to its delegate (the edit-profile coordinator) and does
// nothing else; it refreshes from its model on every appearance, announces its title to VoiceOver two seconds
// after each refresh, fixes the reading order and emits its screen view each time it appears.
//
// The layout ("EditSubprofileViewController") is built in `viewDidLoad`. Main queue only.
#include <memory>
#include <optional>
#include <string>

#include "analytics/Core/Bus/AnalyticsEmitter.h"
#include "shared/Core/JEXCoordinator.h"
#include "shared/Subprofiles/EditedSubprofile.h"
#include "tvOS/Components/Subprofiles/EditAvatarButton.h"
#include "tvOS/Components/Subprofiles/SubprofilePropertyEditButton.h"
#include "ui/toolkit/Button.h"
#include "ui/toolkit/ContentViews.h"
#include "ui/toolkit/ImageView.h"
#include "ui/toolkit/Label.h"
#include "ui/toolkit/StackView.h"
#include "ui/toolkit/ViewController.h"

namespace orvio {

class EditSubprofileViewControllerDelegate : public JEXViewControllerDismissable {
public:
    virtual void didTapOnDone() = 0;
    virtual void didTapOnEditName() = 0;
    virtual void didTapOnEditYOB() = 0;
    virtual void didTapOnChannel() = 0;
    virtual void didTapOnDelete() = 0;
    virtual void didTapOnClearingHistory() = 0;
    virtual void didTapOnEditAvatar() = 0;
};

/// The done button: white when focused, white at 0.2 otherwise.
class DoneButton : public ui::Button {
public:
    DoneButton() : ui::Button(ui::ButtonType::custom) {}
    std::string typeName() const override { return "DoneButton"; }
    void didUpdateFocus(const ui::FocusUpdateContext& context, ui::FocusAnimationCoordinator& coordinator) override;
};

class EditSubprofileViewController : public ui::ViewController, public JEXViewControllerDismissable {
public:
    static constexpr const char* kSupportAddress = "help.orvio.example/tv";
    /// Seconds after a refresh before the title is announced.
    static constexpr double kAnnouncementDelay = 2.0;

    /// `emitter` defaults to the environment's.
    explicit EditSubprofileViewController(std::optional<analytics::AnalyticsEmitter> emitter = std::nullopt);
    std::string typeName() const override { return "EditSubprofileViewController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    std::weak_ptr<EditSubprofileViewControllerDelegate> delegate;
    const std::shared_ptr<EditSubprofileViewModel>& viewModel() const { return viewModel_; }
    void setViewModel(std::shared_ptr<EditSubprofileViewModel> viewModel) { viewModel_ = std::move(viewModel); }

    /// Re-reads the model and refreshes the whole screen (a missing model reads as none everywhere).
    void updateUI();
    void showSpinner(bool show = true);
    /// The Name row.
    std::vector<std::shared_ptr<ui::FocusEnvironment>> preferredFocusEnvironments() const override;
    void didDismissViewController(ui::ViewController& controller) override;

    /// "For support visit: " and the support address, left-aligned; built anew on each call.
    static ui::AttributedString privacyTxt();

    const std::shared_ptr<DoneButton>& doneBtn() const { return doneBtn_; }
    const std::shared_ptr<ui::Label>& editLabel() const { return editLabel_; }
    const std::shared_ptr<SubprofilePropertyEditButton>& editNameButton() const { return editNameButton_; }
    const std::shared_ptr<SubprofilePropertyEditButton>& yobButton() const { return yobButton_; }
    const std::shared_ptr<SubprofilePropertyEditButton>& deleteButton() const { return deleteButton_; }
    const std::shared_ptr<SubprofilePropertyEditButton>& clearViewingHistoryButton() const {
        return clearViewingHistoryButton_;
    }
    const std::shared_ptr<SubprofilePropertyEditButton>& channelButton() const { return channelButton_; }
    const std::shared_ptr<EditAvatarButton>& editAvatarButton() const { return editAvatarButton_; }
    const std::shared_ptr<ui::Label>& legaleseLabel() const { return legaleseLabel_; }
    const std::shared_ptr<ui::ActivityIndicatorView>& spinner() const { return spinner_; }

private:
    void buildLayout();
    void connect(ui::Control& control, const char* key, void (EditSubprofileViewControllerDelegate::*intent)());

    std::shared_ptr<EditSubprofileViewModel> viewModel_;
    std::shared_ptr<DoneButton> doneBtn_;
    std::shared_ptr<ui::View> uiDivider_;
    std::shared_ptr<ui::Label> editLabel_;
    std::shared_ptr<SubprofilePropertyEditButton> editNameButton_;
    std::shared_ptr<SubprofilePropertyEditButton> yobButton_;
    std::shared_ptr<SubprofilePropertyEditButton> deleteButton_;
    std::shared_ptr<SubprofilePropertyEditButton> clearViewingHistoryButton_;
    std::shared_ptr<SubprofilePropertyEditButton> channelButton_;
    std::shared_ptr<EditAvatarButton> editAvatarButton_;
    std::shared_ptr<ui::ImageView> orvioLogo_;
    std::shared_ptr<ui::Label> legaleseLabel_;
    std::shared_ptr<ui::StackView> rows_;
    std::shared_ptr<ui::ActivityIndicatorView> spinner_;
    analytics::AnalyticsEmitter emitter_;
};

}  // namespace orvio
