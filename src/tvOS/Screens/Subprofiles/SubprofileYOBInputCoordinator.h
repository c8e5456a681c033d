#pragma once
// The year-of-birth step: the typed year is checked (four or more characters, a whole number, an age of 0 to 119
// this year); a refused year raises the "Uh oh!" alert and nothing is stored. A valid year becomes pending; then
// on to the channel filter when creating, back when editing.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "tvOS/Screens/Subprofiles/SubProfileYOBInputViewController.h"
#include "tvOS/Screens/Subprofiles/SubprofileStepCoordinator.h"

namespace orvio {

/// A checked year of birth: the year, or none when it is refused.
using YOBValidateResult = std::optional<std::int64_t>;

/// The year-of-birth rule against this calendar year: absent, shorter than four characters, not a whole decimal
/// number, in the future or 120 or more years back is refused.
YOBValidateResult validateYOB(const std::optional<std::string>& yob);

class SubprofileYOBInputCoordinator final : public SubprofileStepCoordinator,
                                            public SubProfileYOBInputViewControllerDelegate {
public:
    /// The coordinator of a `subprofileYOBInput` screen type; null for any other case.
    static std::shared_ptr<SubprofileYOBInputCoordinator> make(const JEXScreenType& screenType);

    std::shared_ptr<ui::ViewController> viewController() const override { return vc_; }
    void start() override {}

    void didFinishChoosingYOB(const std::optional<std::string>& yob) override;
    void didDismissViewController(ui::ViewController& controller) override;

    const std::shared_ptr<SubProfileYOBInputViewController>& vc() const { return vc_; }

    SubprofileYOBInputCoordinator(JEXScreenType screenType, const SubprofileScreenContext& context);

private:
    std::shared_ptr<SubProfileYOBInputViewController> vc_;
};

}  // namespace orvio
