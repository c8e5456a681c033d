/*
 * Builds the colour stops of several fades, where repeating a colour or lowering its alpha shapes
 * the curve.
 */
#include "shared/Theme/JEXGradientColors.h"

#include "shared/Extensions/UIColorExtensions.h"

namespace orvio::JEXGradientColors {

std::vector<ui::Color> orvioDarkCharcoalGradientColors() {
    // Starting from the same colour at alpha 0 keeps the hue constant, so just the opacity changes
    // along the fade.
    return {orvioDarkCharcoal().withAlpha(0.0), orvioDarkCharcoal()};
}

std::vector<ui::Color> orvioWhiteGradientColors() {
    return {ui::Color::white().withAlpha(0.0), ui::Color::white().withAlpha(0.8), ui::Color::white()};
}

std::vector<ui::Color> orvioBlackDarkCharcoalGradientColors() {
    // With evenly spaced stops, the three equal entries keep the first two thirds flat and leave
    // the change to the last third.
    return {orvioDarkCharcoal(), orvioDarkCharcoal(), orvioDarkCharcoal(), orvioBlack().withAlpha(0.7)};
}

std::vector<ui::Color> orvioWhiteSolidColors() {
    return {ui::Color::white(), ui::Color::white(), ui::Color::white().withAlpha(0.7)};
}

}  // namespace orvio::JEXGradientColors
