#pragma once
// The spinner of the profile screens (editing a profile, its name, its channels): over the whole screen, white, and
// hidden while it is stopped.
#include <memory>

#include "ui/toolkit/ContentViews.h"
#include "ui/toolkit/View.h"

namespace orvio {

/// Adds `spinner` to `root` with its edges on `root`'s.
void installSubprofileSpinner(ui::View& root, const std::shared_ptr<ui::ActivityIndicatorView>& spinner);

}  // namespace orvio
