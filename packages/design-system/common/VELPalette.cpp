/*
 * Turns raw numbers back into palette cases and gives each brand its colours. Every
 * `paletteFromRaw` specialisation hands the list of its enumeration's cases to `find`, which
 * returns the matching case or none. The `VELBrand` colours take a separate path: `numbers` maps
 * the brand to three values and the accessors turn one of them into a colour, with a few brands
 * handled apart. Nothing here is cached or changed after start-up.
 */
#include "design-system/common/VELPalette.h"

#include <array>

namespace design {

namespace {

using namespace Palette;

// The search covers only the cases listed in the array, so an enumerator added to a palette but
// not to its list still converts to a colour yet is never found from its number.
template <class T, std::size_t N>
std::optional<T> find(const std::array<T, N>& cases, std::uint32_t raw) {
    for (T c : cases) {
        // Compares all 32 bits: 0xFDC605 finds `master`, while 0xFFFDC605, with an alpha byte on
        // top, finds nothing. If two cases shared a value, the one listed first would be returned.
        if (static_cast<std::uint32_t>(c) == raw) return c;
    }
    return std::nullopt;
}

// Must name every enumerator of `VELPalette`; the order has no effect while the values are
// distinct.
constexpr std::array mainCases{
    VELPalette::master,     VELPalette::masterLink,   VELPalette::black,       VELPalette::white,
    VELPalette::aaGray,     VELPalette::darkCharcoal, VELPalette::charcoal,    VELPalette::lightCharcoal,
    VELPalette::mediumGray, VELPalette::hairline,     VELPalette::dividers1Pt, VELPalette::gray,
    VELPalette::lightGray,
};
constexpr std::array statusCases{Status::breaking,        Status::developing,      Status::live,
                                 Status::visitedLink,     Status::validLightTheme, Status::validDarkTheme,
                                 Status::errorLightTheme, Status::errorDarkTheme};
using B = Palette::Brand::Wumbly;
constexpr std::array wumblyCases{B::lightBlue, B::ashBlue,      B::darkAshBlue,     B::darkYellow,   B::red,
                                 B::gray,      B::appleRed,     B::crocodileTeal,   B::orangeOrange, B::JEXBlue,
                                 B::skyBlue,   B::wattleYellow, B::treeFrogGreen,   B::offWhite,     B::charcoal,
                                 B::white,     B::lightGray,    B::darkWattleYellow};

// The brand's own numbers, which may differ from the palette group of the same name: `talvery` has
// primary 0x0F1010 here but 0x000000 in `Brand::Talvery`. Changing one does not change the other.
struct BrandNumbers {
    std::uint32_t primary, secondary, assistantDefault;
};

BrandNumbers numbers(VELBrand::Case c) {
    switch (c) {
        case VELBrand::Case::talvery:
            return {0x0F1010, 0x00CFFF, 0x002AFF};
        case VELBrand::Case::orvio:
            return {0x23DDD9, 0x23DDD9, 0x23DDD9};
        case VELBrand::Case::bexil:
            return {0xE6F300, 0x25C4FF, 0x3455DB};
        case VELBrand::Case::lumeno:
            return {0x5C0FE9, 0x00CB99, 0x5C0FE9};
        case VELBrand::Case::fennic:
            return {0xEF4135, 0xEF4135, 0xE03125};
        case VELBrand::Case::wumbly:
            return {0x007BC1, 0xFFD503, 0x007BC1};
    }
    // Reached only if the case holds a value outside the six enumerators; the colours then come
    // out as black.
    return {0, 0, 0};
}

}  // namespace

// The header only declares the template, so each enumeration that `PaletteColour` admits needs a
// specialisation here, or calls for it fail to link.
template <>
std::optional<VELPalette> paletteFromRaw<VELPalette>(std::uint32_t raw) {
    return find(mainCases, raw);
}
template <>
std::optional<Status> paletteFromRaw<Status>(std::uint32_t raw) {
    return find(statusCases, raw);
}
template <>
std::optional<Brand::Talvery> paletteFromRaw<Brand::Talvery>(std::uint32_t raw) {
    using T = Brand::Talvery;
    // Zero is an ordinary value: 0x000000 gives `primary`, not none, so callers must test the
    // optional rather than the number.
    return find(std::array{T::primary, T::accent, T::assistant}, raw);
}
template <>
std::optional<Brand::Orvio> paletteFromRaw<Brand::Orvio>(std::uint32_t raw) {
    using T = Brand::Orvio;
    return find(std::array{T::primary, T::accent, T::assistantDarkTheme, T::assistantLightTheme}, raw);
}
template <>
std::optional<Brand::Lumeno> paletteFromRaw<Brand::Lumeno>(std::uint32_t raw) {
    using T = Brand::Lumeno;
    return find(std::array{T::primary, T::accent, T::assistant}, raw);
}
template <>
std::optional<Brand::Fennic> paletteFromRaw<Brand::Fennic>(std::uint32_t raw) {
    using T = Brand::Fennic;
    return find(std::array{T::primary, T::accent, T::assistant}, raw);
}
template <>
std::optional<Brand::Wumbly> paletteFromRaw<Brand::Wumbly>(std::uint32_t raw) {
    // The same number can mean different cases in different enumerations: 0xF5F5F5 is `offWhite`
    // here and `lightGray` in the main table.
    return find(wumblyCases, raw);
}
template <>
std::optional<Brand::Bexil> paletteFromRaw<Brand::Bexil>(std::uint32_t raw) {
    using T = Brand::Bexil;
    return find(std::array{T::primary, T::accent, T::assistant}, raw);
}

std::optional<VELPalette> velPaletteFromRaw(std::uint32_t raw) {
    // The specialisation for `VELPalette` has to stand above this call, since a template must be
    // specialised before its first use.
    return paletteFromRaw<VELPalette>(raw);
}

ui::Color VELBrand::primaryColor() const {
    return colorWithNetHex(numbers(case_).primary);
}
ui::Color VELBrand::secondaryColor() const {
    return colorWithNetHex(numbers(case_).secondary);
}
ui::Color VELBrand::assistantDefaultColor() const {
    return colorWithNetHex(numbers(case_).assistantDefault);
}
ui::Color VELBrand::assistantLightColor() const {
    // Only `orvio` has a separate light value; its default is the brighter 0x23DDD9. The number
    // repeats `Brand::Orvio::assistantLightTheme`, so the two need changing together.
    if (case_ == Case::orvio) return colorWithNetHex(0x008481);
    return assistantDefaultColor();
}
ui::Color VELBrand::videoAlternateColor() const {
    // Uses the colour class's own white and black rather than the palette's, so edits to the
    // palette don't reach it. A brand added later gets black unless it is named here.
    if (case_ == Case::lumeno || case_ == Case::fennic) return ui::Color::white();
    return ui::Color::black();
}

}  // namespace design
