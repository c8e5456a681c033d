/*
 * Runs the screen that edits one subprofile: it loads the profile, opens a step for each field,
 * then saves or deletes. Everything hangs on one shared edited profile, which is null until
 * loading succeeds and again once the editing ends, so taps that need it are ignored while it is
 * null. Answers from the managers go through the main queue before they touch the screen, and
 * callbacks hold the coordinator weakly. A load that stops for re-consent is started again when
 * the re-consent screen closes.
 */
#include "tvOS/Screens/Subprofiles/EditSubprofileCoordinator.h"

#include "dispatch/Queue.h"
#include "foundation/Error.h"
#include "shared/Analytics/SubprofilesScreenAnalytics.h"
#include "shared/Config/GenericError.h"
#include "shared/Environment/AppEnvironment.h"
#include "shared/Extensions/UIKitHelpers.h"
#include "shared/Routing/JEXScreenTypeResolver.h"
#include "shared/Subprofiles/SubprofilesManager.h"
#include "tvOS/Application/AppEmitterExtensions.h"
#include "tvOS/Application/JEXKolvoManager.h"
#include "tvOS/Application/JEXLinkAccountManager.h"
#include "ui/toolkit/NavigationController.h"

namespace orvio {

namespace {

using EditAlertStyle = ui::AlertAction::Style;

// True for one nested case only: a Kolvo error that wraps AccountReconsentRequired. Other Kolvo
// errors and other kinds of error give false and are shown as plain failures.
bool editReconsentRequired(const SubprofilesError& error) {
    const auto* kolvo = error.as<SubprofilesError::KolvoErrorCase>();
    return kolvo && kolvo->kolvoError.as<restkit::KolvoError::AccountReconsentRequired>() != nullptr;
}

// Wraps a plain text as an error object, because the error alert takes one. The text travels under
// the localized description key.
foundation::ErrorPtr editFailure(const std::string& description) {
    return foundation::Error::make(
        "EditSubprofileError", 0,
        {{std::string(foundation::kLocalizedDescriptionKey), foundation::UserInfoValue{description}}});
}

/// A write's failure as the alert tells it: none for a success, else the error's description.
template <class Value, class Error>
std::optional<std::string> writeFailure(const core::Result<Value, Error>& result) {
    // An empty result is what didEndWrite() reads as success. Being a template, this serves
    // updates and deletes although their error types differ.
    if (result) return std::nullopt;
    return result.error().errorDescription();
}

}  // namespace

// Gives null for any screen type but the edit one. The delegate is set here and not in the
// constructor because it needs a shared pointer to the coordinator, which does not exist until
// construction ends.
std::shared_ptr<EditSubprofileCoordinator> EditSubprofileCoordinator::make(const JEXScreenType& screenType) {
    const auto* edit = screenType.as<JEXScreenType::EditSubprofile>();
    if (!edit) return nullptr;
    auto coordinator = std::make_shared<EditSubprofileCoordinator>(screenType, edit->subprofile);
    coordinator->vc_->delegate = std::static_pointer_cast<EditSubprofileViewControllerDelegate>(coordinator);
    coordinator->observeReconsent(*coordinator);
    return coordinator;
}

EditSubprofileCoordinator::EditSubprofileCoordinator(JEXScreenType screenType, restkit::Subprofile subprofile)
    : JEXScreenCoordinator(std::move(screenType)),
      subprofile_(std::move(subprofile)),
      vc_(ui::make<EditSubprofileViewController>()) {}

// Keeps the member and the view controller on the same object; null clears both. It does not
// redraw, so the loading paths call updateUI() afterwards.
void EditSubprofileCoordinator::setEditedSubprofile(std::shared_ptr<EditedSubprofile> edited) {
    editedSubprofile_ = std::move(edited);
    vc_->setViewModel(editedSubprofile_);
}

void EditSubprofileCoordinator::start() {
    loadSubprofile();
}

void EditSubprofileCoordinator::loadSubprofile() {
    // A profile that is not a child's is edited from the record already at hand. A child's is
    // fetched again with its private data, so only that path needs a spinner and can fail.
    if (!subprofile_.isChild()) {
        setEditedSubprofile(std::make_shared<EditedSubprofile>(subprofile_));
        vc_->updateUI();
        return;
    }
    vc_->showSpinner(true);
    // A pending load must not keep the coordinator alive after its screen has gone.
    std::weak_ptr<EditSubprofileCoordinator> weak =
        std::static_pointer_cast<EditSubprofileCoordinator>(shared_from_this());
    // Storing a new load replaces the subscription of the one before.
    subprofileCancellable_ =
        SubprofilesManager::shared()
            ->loadSubprofiles(subprofile_.uid(), {.includePrivateData = true, .includeFamilyData = false})
            .receiveOn(dispatch::Queue::main())
            .withUnretained(weak)
            .sink(
                [](const std::pair<std::shared_ptr<EditSubprofileCoordinator>, SubprofilesManager::Profiles>& loaded) {
                    auto& self = *loaded.first;
                    for (const auto& profile : loaded.second) {
                        // The answer is a list, so the profile is found by its uid; the others are
                        // passed over.
                        if (profile.uid() != self.subprofile_.uid()) continue;
                        self.setEditedSubprofile(std::make_shared<EditedSubprofile>(profile));
                        self.vc_->updateUI();
                        self.vc_->showSpinner(false);
                        return;
                    }
                    // The load itself succeeded but holds no such uid, which gets its own alert.
                    self.showProfileMissing();
                },
                [weak](const rx::Completion<SubprofilesError>& completion) {
                    auto self = weak.lock();
                    // Completion also arrives after a successful load, where the work is already
                    // done; only a failure goes on.
                    if (!self || !completion.isFailure()) return;
                    // A failure that consent cannot cure ends here with the alert. The rest goes
                    // through the account check below.
                    if (!editReconsentRequired(completion.error())) {
                        self->showReloadFailed();
                        return;
                    }
                    // The consent-required notification presents the re-consent screen while this screen is in
                    // front; the check completes before the answer is stored, so look one turn later and, when
                    // nothing came over the screen, show the failure instead of a spinner for ever.
                    JEXLinkAccountManager::shared()->checkLinkedAccount([weak](const auto&) {
                        dispatch::Queue::main().async(weak, [](EditSubprofileCoordinator& me) {
                            // If the re-consent screen is in front, the spinner stays and
                            // didRequestDismiss() loads again later. If this screen is still in
                            // front, nothing was presented and the failure is told.
                            if (getFrontViewController() == me.vc_) me.showReloadFailed();
                        });
                    });
                });
}

// With no profile loaded there is nothing to edit, so the alert's only button closes the screen.
// The user sees the generic title and message, while "reload failed" goes into the error object.
void EditSubprofileCoordinator::showReloadFailed() {
    vc_->showSpinner(false);
    std::weak_ptr<EditSubprofileCoordinator> weak =
        std::static_pointer_cast<EditSubprofileCoordinator>(shared_from_this());
    // The button holds the coordinator weakly, so an open alert does not keep it alive.
    auto ok = std::make_shared<ui::AlertAction>("Ok", EditAlertStyle::cancel, [weak](ui::AlertAction&) {
        if (auto self = weak.lock()) self->dismiss(self->vc_, true);
    });
    displayErrorMessage(*editFailure("reload failed"), std::string(GenericError::title),
                        std::string(GenericError::message), vc_, std::vector<std::shared_ptr<ui::AlertAction>>{ok});
}

// Ends like a failed reload, but the error object says that the profile was missing from a list
// that did load.
void EditSubprofileCoordinator::showProfileMissing() {
    vc_->showSpinner(false);
    std::weak_ptr<EditSubprofileCoordinator> weak =
        std::static_pointer_cast<EditSubprofileCoordinator>(shared_from_this());
    auto ok = std::make_shared<ui::AlertAction>("OK", EditAlertStyle::cancel, [weak](ui::AlertAction&) {
        if (auto self = weak.lock()) self->dismiss(self->vc_, true);
    });
    displayErrorMessage(*editFailure("profile missing"), std::string(GenericError::title),
                        std::string(GenericError::message), vc_, std::vector<std::shared_ptr<ui::AlertAction>>{ok});
}

// Steps are turned into links and go through the standard routing, not pushed directly from here.
void EditSubprofileCoordinator::openStep(const JEXScreenType& step) {
    performStandardNavigationRouting(toLink(step));
}

// Does nothing until the profile has loaded. The step is handed the shared pointer to the edited
// profile, as are the year of birth, channel and avatar steps.
void EditSubprofileCoordinator::didTapOnEditName() {
    if (!editedSubprofile_) return;
    openStep(JEXScreenType::SubprofileNameInput{SubprofileScreenContext::editting(editedSubprofile_)});
}

void EditSubprofileCoordinator::didTapOnEditYOB() {
    if (!editedSubprofile_) return;
    openStep(JEXScreenType::SubprofileYOBInput{SubprofileScreenContext::editting(editedSubprofile_)});
}

void EditSubprofileCoordinator::didTapOnChannel() {
    if (!editedSubprofile_) return;
    openStep(JEXScreenType::SubprofileChannelFilter{SubprofileScreenContext::editting(editedSubprofile_)});
}

// The pictures are fetched before the list opens, because the step takes them as part of its
// screen type.
void EditSubprofileCoordinator::didTapOnEditAvatar() {
    if (!editedSubprofile_) return;
    std::weak_ptr<EditSubprofileCoordinator> weak =
        std::static_pointer_cast<EditSubprofileCoordinator>(shared_from_this());
    SubprofilesManager::shared()->loadAvatars(
        [weak](const core::Result<SubprofilesManager::Images, SubprofilesError>& result) {
            // The result is copied into the block, since the reference is only good during the
            // callback and the block runs later.
            dispatch::Queue::main().async(weak, [result](EditSubprofileCoordinator& self) {
                if (result) {
                    // Checked a second time because the edited profile may have been dropped while
                    // the pictures were loading.
                    if (!self.editedSubprofile_) return;
                    self.openStep(JEXScreenType::SubprofileAvatarList{
                        SubprofileScreenContext::editting(self.editedSubprofile_), *result});
                    return;
                }
                // The button has no action: the alert closes, the edits stay, and another tap on
                // the avatar tries again.
                self.displayAlertMessage(std::string("Uh Oh!"),
                                         std::string("We\u2019re having trouble fetching images right now. Please "
                                                     "try again"),
                                         self.vc_,
                                         std::vector<std::shared_ptr<ui::AlertAction>>{
                                             std::make_shared<ui::AlertAction>("OK", EditAlertStyle::defaultStyle)});
            });
        });
}

void EditSubprofileCoordinator::didTapOnDone() {
    finishEditingSubprofile();
}

void EditSubprofileCoordinator::popScreen() {
    if (auto navigation = vc_->navigationController()) navigation->popViewController(true);
}

// Without a loaded profile or without pending changes, the screen closes and nothing is written.
// Otherwise the screen stays under a spinner until didEndWrite() gets the answer.
void EditSubprofileCoordinator::finishEditingSubprofile() {
    if (!editedSubprofile_ || !editedSubprofile_->hasPendingChanges()) {
        setEditedSubprofile(nullptr);
        popScreen();
        return;
    }
    vc_->showSpinner(true);
    std::weak_ptr<EditSubprofileCoordinator> weak =
        std::static_pointer_cast<EditSubprofileCoordinator>(shared_from_this());
    SubprofilesManager::shared()->updateSubprofile(
        *editedSubprofile_, [weak](const core::Result<restkit::Subprofile, restkit::KolvoError>& result) {
            // The result is reduced to an optional text before the hop, so the same member
            // function can finish both kinds of write.
            dispatch::Queue::main().async(weak, &EditSubprofileCoordinator::didEndWrite, Write::update,
                                          writeFailure(result));
        });
}

// Common end of an update and a delete, called on the main queue. No failure text means success,
// and then both kinds drop the edits and leave the screen.
void EditSubprofileCoordinator::didEndWrite(Write write, const std::optional<std::string>& failure) {
    if (!failure) {
        setEditedSubprofile(nullptr);
        popScreen();
        return;
    }
    vc_->showSpinner(false);
    // A failed update drops the edits, and its button leaves the screen; a failed delete keeps them and the screen.
    if (write == Write::update) setEditedSubprofile(nullptr);
    std::weak_ptr<EditSubprofileCoordinator> weak =
        std::static_pointer_cast<EditSubprofileCoordinator>(shared_from_this());
    auto ok = std::make_shared<ui::AlertAction>(
        write == Write::update ? "Ok" : "OK", EditAlertStyle::defaultStyle, [weak, write](ui::AlertAction&) {
            auto me = weak.lock();
            if (!me) return;
            // After a failed update the edits are gone, so the button leaves. After a failed
            // delete the user is back on this screen, so its view event is sent again.
            if (write == Write::update)
                me->popScreen();
            else
                me->emitScreenView(SubprofilesScreenAnalytics::editSubprofile());
        });
    displayErrorMessage(*editFailure(*failure), std::string(GenericError::title), std::string(GenericError::message),
                        vc_, std::vector<std::shared_ptr<ui::AlertAction>>{ok});
}

// Gives an empty text when no profile is loaded or it has no name, so the alert messages can be
// built without a check.
std::string EditSubprofileCoordinator::editedName() const {
    return editedSubprofile_ ? editedSubprofile_->subprofileName().value_or("") : "";
}

void EditSubprofileCoordinator::emitScreenView(const SubprofilesScreenAnalytics& screen) const {
    emitScreenViewEventAndCheckReconsentStatus(AppEnvironment::currentEmitter(), screen);
}

// The confirmation counts as a screen of its own in analytics, so its event goes out before the
// alert. Nothing is deleted until the user confirms.
void EditSubprofileCoordinator::didTapOnDelete() {
    emitScreenView(SubprofilesScreenAnalytics::deleteSubprofile());
    confirmThen("Delete profile", "Are you sure you want to delete " + editedName() + "'s profile from your account?",
                "Delete profile", &EditSubprofileCoordinator::deleteEditedSubprofile);
}

// Shared by delete and clear history. The action is a member function that runs only from the
// confirm button and only if the coordinator still exists. Cancel changes nothing but reports the
// edit screen again, since the user returns to it.
void EditSubprofileCoordinator::confirmThen(const std::string& title, const std::string& message,
                                            const std::string& confirmTitle,
                                            void (EditSubprofileCoordinator::*action)()) {
    std::weak_ptr<EditSubprofileCoordinator> weak =
        std::static_pointer_cast<EditSubprofileCoordinator>(shared_from_this());
    std::vector<std::shared_ptr<ui::AlertAction>> actions{
        std::make_shared<ui::AlertAction>(confirmTitle, EditAlertStyle::defaultStyle,
                                          [weak, action](ui::AlertAction&) {
                                              if (auto self = weak.lock()) ((*self).*action)();
                                          }),
        std::make_shared<ui::AlertAction>("Cancel", EditAlertStyle::cancel, [weak](ui::AlertAction&) {
            if (auto self = weak.lock()) self->emitScreenView(SubprofilesScreenAnalytics::editSubprofile());
        })};
    displayAlertMessage(title, message, vc_, actions);
}

// Needs both the edited profile and the stored record inside it, because the manager deletes by
// that record.
void EditSubprofileCoordinator::deleteEditedSubprofile() {
    if (!editedSubprofile_ || !editedSubprofile_->subprofile()) return;
    vc_->showSpinner(true);
    std::weak_ptr<EditSubprofileCoordinator> weak =
        std::static_pointer_cast<EditSubprofileCoordinator>(shared_from_this());
    SubprofilesManager::shared()->deleteSubprofile(
        *editedSubprofile_->subprofile(), [weak](const core::Result<core::Void, SubprofilesError>& result) {
            // Marked as a removal, so on failure didEndWrite() keeps the edits and stays on the
            // screen.
            dispatch::Queue::main().async(weak, &EditSubprofileCoordinator::didEndWrite, Write::remove,
                                          writeFailure(result));
        });
}

// Follows the same pattern as delete: report the confirmation, ask, and act only on "Clear".
void EditSubprofileCoordinator::didTapOnClearingHistory() {
    emitScreenView(SubprofilesScreenAnalytics::clearViewingHistory());
    confirmThen("Clear viewing history",
                "This will remove the continue watching items and viewing history associated with " + editedName() +
                    "\u2019s profile.",
                "Clear", &EditSubprofileCoordinator::clearHistoryForSubprofile);
}

// Unlike a save or a delete, this neither shows a spinner nor closes the screen, and pending edits
// stay as they are in both outcomes.
void EditSubprofileCoordinator::clearHistoryForSubprofile() {
    if (!editedSubprofile_ || !editedSubprofile_->subprofile()) return;
    std::weak_ptr<EditSubprofileCoordinator> weak =
        std::static_pointer_cast<EditSubprofileCoordinator>(shared_from_this());
    JEXKolvoManager::shared()->clearAllVideoProgress(
        *editedSubprofile_->subprofile(), [weak](const core::Result<bool, JEXKolvoInteractError>& result) {
            // The user-data layer answers on its own thread: both outcomes go to the main queue.
            dispatch::Queue::main().async(weak, [ok = result.has_value()](EditSubprofileCoordinator& self) {
                // Success has no alert; the edit screen's view event marks the return from the
                // confirmation.
                if (ok) {
                    self.emitScreenView(SubprofilesScreenAnalytics::editSubprofile());
                    return;
                }
                // The self reference is only good while this block runs, but the button is pressed
                // later, so it gets a weak pointer of its own.
                std::weak_ptr<EditSubprofileCoordinator> inner =
                    std::static_pointer_cast<EditSubprofileCoordinator>(self.shared_from_this());
                self.displayAlertMessage(
                    std::string("Uh Oh!"),
                    std::string("We\u2019re having trouble saving your changes. Please try again"), self.vc_,
                    std::vector<std::shared_ptr<ui::AlertAction>>{std::make_shared<ui::AlertAction>(
                        "OK", EditAlertStyle::defaultStyle, [inner](ui::AlertAction&) {
                            if (auto me = inner.lock())
                                me->emitScreenView(SubprofilesScreenAnalytics::editSubprofile());
                        })});
            });
        });
}

// The screen has already gone, so the delegate is asked to let go of this coordinator too.
void EditSubprofileCoordinator::didDismissViewController(ui::ViewController&) {
    requestDismissalFromDelegate();
}

// Loads again when a re-consent screen closes, but only if no profile was loaded, so edits in
// progress are not overwritten. A null coordinator never starts a load.
void EditSubprofileCoordinator::didRequestDismiss(const std::shared_ptr<JEXCoordinator>& coordinator) {
    // Decided before the call below handles the dismissal, so the answer does not depend on what
    // that call does with the coordinator.
    const bool reconsentGone = coordinator && isReconsentCoordinator(*coordinator);
    reconsentDidRequestDismiss(*this, coordinator);
    if (reconsentGone && !editedSubprofile_) loadSubprofile();
}

}  // namespace orvio
