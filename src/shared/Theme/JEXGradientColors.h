#pragma once
// The colour lists of the app's gradients, top to bottom, built anew on each call. The gradient view itself
// takes its colours from these lists.
#include <vector>

#include "ui/graphics/Color.h"

namespace orvio::JEXGradientColors {

/// `orvioDarkCharcoal` at alpha 0, then `orvioDarkCharcoal`.
std::vector<ui::Color> orvioDarkCharcoalGradientColors();
/// The system white at alpha 0, white at alpha 0.8, white.
std::vector<ui::Color> orvioWhiteGradientColors();
/// `orvioDarkCharcoal` three times, then `orvioBlack` at alpha 0.7.
std::vector<ui::Color> orvioBlackDarkCharcoalGradientColors();
/// White, white, white at alpha 0.7.
std::vector<ui::Color> orvioWhiteSolidColors();

}  // namespace orvio::JEXGradientColors
