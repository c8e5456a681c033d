#pragma once
// The year-of-birth step: only the number keyboard shows, with its header; the year field itself has no size. The
// return key hands the field's raw text to the coordinator, which validates it (`reloadTextField()` is the
// screen's part in the recovery). Leaving the keyboard any other way (menu) pops the screen. Serves creation and
// the edit of a child's year. Main thread.
#include <memory>
#include <optional>
#include <string>

#include "analytics/Core/Bus/AnalyticsEmitter.h"
#include "shared/Core/JEXCoordinator.h"
#include "shared/Subprofiles/EditedSubprofile.h"
#include "tvOS/Screens/Subprofiles/SubprofileYOBInputHeaderView.h"
#include "ui/toolkit/TextField.h"
#include "ui/toolkit/ViewController.h"

namespace orvio {

class SubProfileYOBInputViewControllerDelegate : public JEXViewControllerDismissable {
public:
    /// The return key; `yob` is the field's text as typed.
    virtual void didFinishChoosingYOB(const std::optional<std::string>& yob) = 0;
};

class SubProfileYOBInputViewController : public ui::ViewController,
                                         public JEXViewControllerDismissable,
                                         public ui::TextFieldDelegate {
public:
    /// Spoken this long after each appearance starts, behind speech in progress.
    static constexpr double kAnnouncementDelay = 2.0;

    explicit SubProfileYOBInputViewController(std::shared_ptr<EditSubprofileViewModel> viewModel, bool editMode = false,
                                              std::optional<analytics::AnalyticsEmitter> emitter = std::nullopt);
    std::string typeName() const override { return "SubProfileYOBInputViewController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    std::shared_ptr<ui::View> inputAccessoryView() const override { return inputHeaderView_; }

    std::shared_ptr<SubProfileYOBInputViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SubProfileYOBInputViewControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    bool editMode() const { return editMode_; }
    bool shouldDismiss() const { return shouldDismiss_; }

    /// Opens the keyboard, then shows the stored year (the pending one, else the profile's) or nothing.
    void reloadTextField();

    void didDismissViewController(ui::ViewController& controller) override;

    // MARK: Text field delegate: the typing limit

    bool shouldChangeCharacters(ui::TextField& field, ui::TextRange range, const std::string& replacement) override;
    void textFieldDidChangeSelection(ui::TextField& field) override;

    const std::shared_ptr<ui::TextField>& spChildYOBTextField() const { return spChildYOBTextField_; }
    const std::shared_ptr<SubprofileYOBInputHeaderView>& inputHeaderView() const { return inputHeaderView_; }

private:
    void didFinishSelectingYOB();
    void editingDidEnd();

    std::shared_ptr<ui::TextField> spChildYOBTextField_;
    std::shared_ptr<EditSubprofileViewModel> viewModel_;
    std::weak_ptr<SubProfileYOBInputViewControllerDelegate> delegate_;
    bool editMode_ = false;
    std::shared_ptr<SubprofileYOBInputHeaderView> inputHeaderView_;
    bool shouldDismiss_ = true;
    analytics::AnalyticsEmitter emitter_;
};

}  // namespace orvio
