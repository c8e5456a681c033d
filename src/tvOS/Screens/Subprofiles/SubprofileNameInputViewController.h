#pragma once
// The name step: one text field for the profile name, typed on the on-screen keyboard, which carries the screen's
// header (the title "Profile name" and the privacy notice). The return key validates the name: a valid one goes to
// the coordinator cleaned; an invalid one raises the "Uh oh!" alert, after which the rejected text comes back for
// correcting. Leaving the keyboard any other way (menu) pops the screen. Serves creation and the edit of one name.
// Main thread.
#include <memory>
#include <optional>
#include <string>

#include "analytics/Core/Bus/AnalyticsEmitter.h"
#include "shared/Core/JEXAlertDisplayable.h"
#include "shared/Core/JEXCoordinator.h"
#include "shared/Subprofiles/EditedSubprofile.h"
#include "ui/toolkit/ContentViews.h"
#include "ui/toolkit/TextField.h"
#include "ui/toolkit/ViewController.h"

namespace orvio {

class SubprofileNameInputViewControllerDelegate : public JEXViewControllerDismissable {
public:
    /// The viewer confirmed a valid name; `validatedName` is the cleaned one.
    virtual void didFinishEditingProfileName(const std::string& validatedName) = 0;
};

class SubprofileNameInputViewController : public ui::ViewController,
                                          public JEXViewControllerDismissable,
                                          public ui::TextFieldDelegate,
                                          public JEXAlertDisplayable {
public:
    /// What VoiceOver hears when the screen comes up.
    static constexpr const char* kScreenChangedAnnouncement = "Profile Name";
    static constexpr const char* kHeaderTitle = "Profile name";
    static constexpr double kInputHeaderWidth = 1075;

    explicit SubprofileNameInputViewController(std::shared_ptr<EditSubprofileViewModel> viewModel,
                                               bool editMode = false,
                                               std::optional<analytics::AnalyticsEmitter> emitter = std::nullopt);
    std::string typeName() const override { return "SubprofileNameInputViewController"; }
    void setUp() override;

    /// The screen's layout: a root view holding the name field.
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    std::shared_ptr<ui::View> inputAccessoryView() const override { return inputHeaderView_; }

    std::shared_ptr<SubprofileNameInputViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SubprofileNameInputViewControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    bool viewIsPresentedFirstTime() const { return viewIsPresentedFirstTime_; }
    void setViewIsPresentedFirstTime(bool value) { viewIsPresentedFirstTime_ = value; }
    bool editMode() const { return editMode_; }
    bool shouldDismiss() const { return shouldDismiss_; }

    /// Starts the spinner; `false` stops it and opens the keyboard on the name field.
    void showSpinner(bool show = true);
    /// Rebuilds the root view's content from the layout (the set-up runs again) and restores the stored name.
    void reloadView();

    void didDismissViewController(ui::ViewController& controller) override;

    // MARK: Text field delegate: the typing limit

    bool shouldChangeCharacters(ui::TextField& field, ui::TextRange range, const std::string& replacement) override;
    void textFieldDidChangeSelection(ui::TextField& field) override;

    const std::shared_ptr<ui::TextField>& subprofileName() const { return subprofileName_; }
    const std::shared_ptr<ui::ActivityIndicatorView>& spinner() const { return spinner_; }
    const std::shared_ptr<ui::View>& inputHeaderView() const { return inputHeaderView_; }

private:
    void configureInputHeaderView();
    void reloadViewFromNib();
    /// The return key.
    void didFinishEditingProfileName();
    void editingDidEnd();

    std::shared_ptr<ui::TextField> subprofileName_;
    std::weak_ptr<SubprofileNameInputViewControllerDelegate> delegate_;
    std::shared_ptr<ui::ActivityIndicatorView> spinner_;
    std::shared_ptr<EditSubprofileViewModel> viewModel_;
    bool viewIsPresentedFirstTime_ = true;
    bool editMode_ = false;
    bool shouldDismiss_ = true;
    std::shared_ptr<ui::View> inputHeaderView_;
    analytics::AnalyticsEmitter emitter_;
};

}  // namespace orvio
