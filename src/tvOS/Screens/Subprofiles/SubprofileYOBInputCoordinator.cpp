/*
 * Checks a typed year of birth and moves the profile flow on when it is accepted. The screen
 * reports the raw text to didFinishChoosingYOB, which runs it through validateYOB. A refusal ends
 * in an alert whose button resets the text field through the screen, and the edited profile is
 * left untouched. An accepted year is written to the shared edited profile before any navigation.
 */
#include "tvOS/Screens/Subprofiles/SubprofileYOBInputCoordinator.h"

#include "dispatch/Clock.h"
#include "foundation/Calendar.h"
#include "foundation/Text.h"
#include "shared/Config/SubprofileErrorMessage.h"
#include "shared/Core/JEXAlertDisplayable.h"
#include "ui/toolkit/AlertController.h"

namespace orvio {

namespace {
constexpr std::size_t kYOBShortestText = 4;
constexpr std::int64_t kYOBOldestAge = 119;

// Age is the plain difference of calendar years, without month or day. In 2025, 2025 gives 0 and
// 1906 gives 119, both accepted; 2026 gives -1 and 1905 gives 120, both refused.
bool isValidYear(std::int64_t year) {
    const std::int64_t age = foundation::Calendar::current().year(dispatch::now()) - year;
    return age >= 0 && age <= kYOBOldestAge;
}
}  // namespace

YOBValidateResult validateYOB(const std::optional<std::string>& yob) {
    // Only a minimum length is set, so leading zeros pass: "02020" is read as 2020.
    if (!yob || foundation::text::graphemeCount(*yob) < kYOBShortestText) return std::nullopt;
    // The check goes byte by byte and accepts ASCII digits only, which refuses signs, spaces,
    // decimal points and digits of other scripts before parsing.
    for (const char c : *yob) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    const auto year = foundation::text::parseInt64(*yob);
    if (!year || !isValidYear(*year)) return std::nullopt;
    return year;
}

std::shared_ptr<SubprofileYOBInputCoordinator> SubprofileYOBInputCoordinator::make(const JEXScreenType& screenType) {
    const auto* step = screenType.as<JEXScreenType::SubprofileYOBInput>();
    if (!step) return nullptr;
    auto coordinator = std::make_shared<SubprofileYOBInputCoordinator>(screenType, step->context);
    // Done here because the delegate needs a shared pointer to the coordinator, which does not
    // exist yet while the constructor runs.
    coordinator->vc_->setDelegate(std::static_pointer_cast<SubProfileYOBInputViewControllerDelegate>(coordinator));
    return coordinator;
}

SubprofileYOBInputCoordinator::SubprofileYOBInputCoordinator(JEXScreenType screenType,
                                                             const SubprofileScreenContext& context)
    : SubprofileStepCoordinator(std::move(screenType), context),
      vc_(ui::make<SubProfileYOBInputViewController>(editedSubprofile(), editMode())) {}

void SubprofileYOBInputCoordinator::didFinishChoosingYOB(const std::optional<std::string>& yob) {
    const auto year = validateYOB(yob);
    if (!year) {
        std::weak_ptr<SubprofileYOBInputCoordinator> weak =
            std::static_pointer_cast<SubprofileYOBInputCoordinator>(shared_from_this());
        // The alert may outlive this step, so its handler holds the coordinator weakly and does
        // nothing once it is gone.
        auto ok = ui::AlertAction::make("Ok", ui::AlertAction::Style::cancel, [weak](ui::AlertAction&) {
            if (auto self = weak.lock()) self->vc_->reloadTextField();
        });
        JEXAlertDisplayable().displayAlertMessage(SubprofileErrorMessage::yobErrorTitle,
                                                  SubprofileErrorMessage::yobErrorMessage, vc_,
                                                  std::vector<std::shared_ptr<ui::AlertAction>>{ok});
        return;
    }
    // Stored before routing, so that the next step, which is built from this coordinator's
    // context, starts with the year in place.
    editedSubprofile()->setPendingBirthYear(*year);
    if (editMode()) {
        popBack();
    } else {
        routeToNextStep(JEXScreenType::SubprofileChannelFilter{asScreenContext()});
    }
}

void SubprofileYOBInputCoordinator::didDismissViewController(ui::ViewController&) {
    requestDismissalFromDelegate();
}

}  // namespace orvio
