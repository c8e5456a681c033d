#pragma once
// The edit-profile screen's coordinator: owns the screen and the profile being edited (an EditedSubprofile that
// collects pending changes and is the screen's model). A child profile's private data is reloaded first. The rows
// open the creation steps in edit mode on the same record (name, year of birth, channel filter, picture), Done
// saves the pending changes, and the screen can delete the profile or clear its viewing history, each with its
// confirmation and failure alerts.
//
// Reached through the screen type `editSubprofile(Subprofile)`. Main queue only.
#include <memory>
#include <optional>
#include <string>

#include "rest-kit/kolvo/Dataset/Subprofile.h"
#include "rx/Cancellable.h"
#include "shared/Core/JEXAlertDisplayable.h"
#include "shared/Core/JEXCoordinator.h"
#include "shared/Subprofiles/EditedSubprofile.h"
#include "tvOS/Application/ReconsentObservable.h"
#include "tvOS/Screens/Subprofiles/EditSubprofileViewController.h"

namespace orvio {

class EditSubprofileCoordinator final : public JEXScreenCoordinator,
                                        public JEXAcceptsDismissalDelegate,
                                        public EditSubprofileViewControllerDelegate,
                                        public JEXAlertDisplayable,
                                        public ReconsentObservable {
public:
    /// Null for any screen type but `editSubprofile`.
    static std::shared_ptr<EditSubprofileCoordinator> make(const JEXScreenType& screenType);

    std::shared_ptr<ui::ViewController> rootViewController() const override { return vc_; }
    std::shared_ptr<ui::ViewController> viewController() const override { return vc_; }
    /// An adult profile fills the screen at once; a child profile is reloaded with its private data first.
    void start() override;

    // EditSubprofileViewControllerDelegate
    void didTapOnDone() override;
    void didTapOnEditName() override;
    void didTapOnEditYOB() override;
    void didTapOnChannel() override;
    void didTapOnDelete() override;
    void didTapOnClearingHistory() override;
    void didTapOnEditAvatar() override;
    void didDismissViewController(ui::ViewController& controller) override;

    /// Drops the child; the re-consent screen's going also sets `ignoreNextReconsentNotification` and reloads.
    void didRequestDismiss(const std::shared_ptr<JEXCoordinator>& coordinator) override;

    const restkit::Subprofile& subprofile() const { return subprofile_; }
    const std::shared_ptr<EditedSubprofile>& editedSubprofile() const { return editedSubprofile_; }
    const std::shared_ptr<EditSubprofileViewController>& vc() const { return vc_; }

    EditSubprofileCoordinator(JEXScreenType screenType, restkit::Subprofile subprofile);

private:
    void setEditedSubprofile(std::shared_ptr<EditedSubprofile> edited);
    void loadSubprofile();
    void showReloadFailed();
    void showProfileMissing();
    void openStep(const JEXScreenType& step);
    void finishEditingSubprofile();
    void deleteEditedSubprofile();
    enum class Write { update, remove };
    /// The answer of an update or a delete of the edited profile, on the main queue (`failure`: none on success).
    void didEndWrite(Write write, const std::optional<std::string>& failure);
    void clearHistoryForSubprofile();
    void emitScreenView(const class SubprofilesScreenAnalytics& screen) const;
    /// Asks before a destructive action: `confirmTitle` runs `action`; Cancel reports the edit screen again.
    void confirmThen(const std::string& title, const std::string& message, const std::string& confirmTitle,
                     void (EditSubprofileCoordinator::*action)());
    void popScreen();
    std::string editedName() const;

    restkit::Subprofile subprofile_;
    std::shared_ptr<EditedSubprofile> editedSubprofile_;
    std::shared_ptr<EditSubprofileViewController> vc_;
    rx::Cancellable subprofileCancellable_;
};

}  // namespace orvio
