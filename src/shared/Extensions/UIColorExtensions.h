#pragma once
// The app's named brand colours and small colour helpers. Brand colours are built anew on each call; the greys
// among them are grey-level colours (two components), except `orvioTVGrey` and the two Wumbly greys, which are RGB.
// The component helpers read only RGB colours: a grey-level colour gives zero components, alpha included, so
// `alpha(orvioWhite(), 0.6)` is black at 0.6 while `alpha(colorWithHexString("FFFFFF"), 0.6)` is white at 0.6.
#include <string>
#include <string_view>

#include "ui/graphics/Color.h"
#include "ui/graphics/Geometry.h"
#include "ui/graphics/Image.h"

namespace orvio {

// ---- Brand colours ----------------------------------------------------------------------------------------

ui::Color orvioWhite();             // white 1.0
ui::Color orvioWhite70();           // white 1.0, alpha 0.7
ui::Color orvioWhite15();           // white 1.0, alpha 0.15
ui::Color orvioWhite20();           // white 1.0, alpha 0.2
ui::Color orvioWhite10();           // white 1.0, alpha 0.1
ui::Color orvioGrey();              // white 0.2 (#333333)
ui::Color orvioLightGrey();         // white 245/255 (#F5F5F5)
ui::Color orvioAaAccessibleGrey();  // white 100/255 (#646464)
ui::Color orvioOrvioLegacyGrey();   // white 0.2 (#333333), the same colour as orvioGrey
ui::Color orvioDarkCharcoal();      // white 32/255 (#202020)
ui::Color orvioDarkGrey();          // white 22/255 (#161616)
ui::Color orvioBlack();             // white 0
ui::Color orvioOrvioAccent();       // RGB #23DDD9
ui::Color orvioOrvioPrimary();      // RGB #2EBDBA
ui::Color orvioOrvioPrimaryDark();  // RGB #008481
ui::Color orvioTVGrey();            // RGB #C9C9C9
ui::Color orvioWumblyLightGrey();   // RGB #E6E6E6
ui::Color orvioWumblyDarkGrey();    // RGB #4D4D4D
ui::Color orvioStatusRed();         // RGB #EE0014
ui::Color orvioStatusYellow();      // RGB #FFB300
ui::Color orvioStatusLive();        // RGB #FFFFFF, alpha 0.9

// ---- Helpers ----------------------------------------------------------------------------------------------

/// An RGB colour from hexadecimal text: a leading "#" is skipped, then one hexadecimal number is scanned (leading
/// white space and an "0x" prefix accepted, digits up to the first other character; none gives 0). Only its low
/// 24 bits count, as RRGGBB, each channel / 255. The alpha never comes from the text; "" gives black at `alpha`.
ui::Color colorWithHexString(std::string_view hexString, double alpha = 1.0);

struct ColorComponents {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 0;
    friend bool operator==(const ColorComponents&, const ColorComponents&) = default;
};
/// Red, green, blue and alpha of an RGB colour; all zero for a grey-level colour.
ColorComponents getComponents(const ui::Color& color);

/// An RGB colour with the red, green and blue of `getComponents` and the given alpha.
ui::Color alpha(const ui::Color& color, double alpha);

/// Six upper-case hexadecimal digits of red, green and blue (`getComponents`), no "#" and no alpha. Each channel is
/// rounded from a single-precision product with 255 (halves away from zero); a channel outside 0...1 is clamped
/// to 00 or FF and a non-finite one reads as 00.
std::string hexString(const ui::Color& color);

/// Each of red, green and blue moved by `offset` (up when `increase`), alpha the colour's alpha component; nothing
/// is clamped.
ui::Color offsetColor(const ui::Color& color, double offset, bool increase);

/// An image of `size` (scale 1) filled with the colour; the empty image for a size the renderer refuses (zero,
/// negative or too large).
ui::Image solidImage(const ui::Color& color, ui::Size size);

/// A new RGB colour of uniformly random red, green and blue in 0...1, opaque.
ui::Color randomColor();

}  // namespace orvio
