#pragma once
// The design system's colour table: each case's raw value is its 24-bit RGB (0xRRGGBB), made into an opaque
// colour on every read. Beside the main table: the status colours and, per brand of the maker, its colour group.
// `fromRaw` gives the case carrying exactly that number within its own enumeration, none for any other.
//
//   color(VELPalette::master)                                 // #FDC605
//   color(VELPalette::Brand::Wumbly::crocodileTeal)           // #00A399
//   VELBrand::orvio.assistantLightColor()                     // #008481
#include <cstdint>
#include <optional>
#include <type_traits>

#include "design-system/JEXFontLoader/UIColorNetHex.h"
#include "ui/graphics/Color.h"

namespace design {

enum class VELPalette : std::uint32_t {
    master = 0xFDC605,
    masterLink = 0x0F74B3,
    black = 0x000000,
    white = 0xFFFFFF,
    aaGray = 0x646464,
    darkCharcoal = 0x1E2124,
    charcoal = 0x2B3237,
    lightCharcoal = 0x40464B,
    mediumGray = 0x979797,
    hairline = 0xCBCBCB,
    dividers1Pt = 0xEEEEEE,
    gray = 0xE6E6E6,
    lightGray = 0xF5F5F5,
};

namespace Palette {

enum class Status : std::uint32_t {
    breaking = 0xEE0017,
    developing = 0xFF6100,
    live = 0xFFB300,
    visitedLink = 0x310099,
    validLightTheme = 0x2E7D32,
    validDarkTheme = 0x6DC137,
    errorLightTheme = 0xDB2000,
    errorDarkTheme = 0xFF6868,
};

namespace Brand {

enum class Talvery : std::uint32_t { primary = 0x000000, accent = 0x01CFFF, assistant = 0x0058CC };
enum class Orvio : std::uint32_t {
    primary = 0x2EBDBA,
    accent = 0x646464,
    assistantDarkTheme = 0x23DDD9,
    assistantLightTheme = 0x008481,
};
enum class Lumeno : std::uint32_t { primary = 0xE7295C, accent = 0x646464, assistant = 0xE7134B };
enum class Fennic : std::uint32_t { primary = 0xEF4135, accent = 0x000000, assistant = 0xE03125 };
enum class Wumbly : std::uint32_t {
    lightBlue = 0x1A88C7,
    ashBlue = 0xECF0F1,
    darkAshBlue = 0xE6E8E8,
    darkYellow = 0xF0C100,
    red = 0xE40521,
    gray = 0xC1BFBF,
    appleRed = 0xFA4A47,
    crocodileTeal = 0x00A399,
    orangeOrange = 0xF06F05,
    JEXBlue = 0x1F78D4,
    skyBlue = 0x54CCE3,
    wattleYellow = 0xF5B217,
    treeFrogGreen = 0xA6C94F,
    offWhite = 0xF5F5F5,
    charcoal = 0x666666,
    white = 0xF6F6F7,
    lightGray = 0xE4E4E6,
    darkWattleYellow = 0xE49D06,
};
enum class Bexil : std::uint32_t { primary = 0xE6F300, accent = 0x25C4FF, assistant = 0x3455DB };

}  // namespace Brand
}  // namespace Palette

/// A palette enumeration: the main table, the status colours or a brand group.
template <class T>
concept PaletteColour = std::is_same_v<T, VELPalette> || std::is_same_v<T, Palette::Status> ||
    std::is_same_v<T, Palette::Brand::Talvery> || std::is_same_v<T, Palette::Brand::Orvio> ||
    std::is_same_v<T, Palette::Brand::Lumeno> || std::is_same_v<T, Palette::Brand::Fennic> ||
    std::is_same_v<T, Palette::Brand::Wumbly> || std::is_same_v<T, Palette::Brand::Bexil>;

template <PaletteColour T>
std::uint32_t rawValue(T colour) {
    return static_cast<std::uint32_t>(colour);
}
/// `colorWithNetHex` of the raw value, built anew on each call.
template <PaletteColour T>
ui::Color color(T colour) {
    return colorWithNetHex(rawValue(colour));
}
/// The case of `T` carrying exactly this number; none for any other.
template <PaletteColour T>
std::optional<T> paletteFromRaw(std::uint32_t raw);

/// The main table's case carrying exactly this number.
std::optional<VELPalette> velPaletteFromRaw(std::uint32_t raw);

/// The maker's brands, each with its own five colours (not read from the palette).
class VELBrand {
public:
    enum class Case { talvery, orvio, bexil, lumeno, fennic, wumbly };
    static const VELBrand talvery, orvio, bexil, lumeno, fennic, wumbly;

    constexpr VELBrand(Case c) : case_(c) {}  // NOLINT: a brand is its case
    Case value() const { return case_; }

    ui::Color primaryColor() const;
    ui::Color secondaryColor() const;
    ui::Color assistantDefaultColor() const;
    /// 0x008481 for `orvio`; `assistantDefaultColor` for the others.
    ui::Color assistantLightColor() const;
    /// The system white for `lumeno` and `fennic`, the system black for the others.
    ui::Color videoAlternateColor() const;

    friend constexpr bool operator==(VELBrand, VELBrand) = default;

private:
    Case case_;
};

inline constexpr VELBrand VELBrand::talvery{VELBrand::Case::talvery};
inline constexpr VELBrand VELBrand::orvio{VELBrand::Case::orvio};
inline constexpr VELBrand VELBrand::bexil{VELBrand::Case::bexil};
inline constexpr VELBrand VELBrand::lumeno{VELBrand::Case::lumeno};
inline constexpr VELBrand VELBrand::fennic{VELBrand::Case::fennic};
inline constexpr VELBrand VELBrand::wumbly{VELBrand::Case::wumbly};

}  // namespace design
