/*
 * Lays a spinner over a screen's root view with constraints and sets its look.
 */
#include "tvOS/Screens/Subprofiles/SubprofileSpinner.h"

#include "ui/graphics/Color.h"
#include "ui/toolkit/ConstraintMaker.h"

namespace orvio {

void installSubprofileSpinner(ui::View& root, const std::shared_ptr<ui::ActivityIndicatorView>& spinner) {
    root.addSubview(spinner);
    // Switched off before the constraints are made; constraints derived from the autoresizing mask
    // would conflict with the edges.
    spinner->setTranslatesAutoresizingMaskIntoConstraints(false);
    ui::constraints::make(*spinner, [](ui::constraints::ConstraintMaker& m) { m.edges().equalToSuperview(); });
    spinner->setColor(ui::Color::white());
    spinner->setHidesWhenStopped(true);
}

}  // namespace orvio
