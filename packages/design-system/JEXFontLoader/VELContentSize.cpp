/*
 * Converts text sizes between the enum, its raw name and the platform's content-size category. The
 * two raw-name functions share one array indexed by the enum's numeric value, so they stay
 * inverses of each other; the category mapping is a separate switch.
 */
#include "design-system/JEXFontLoader/VELContentSize.h"

#include <array>

namespace design {

namespace {

// The order must follow the enum's declaration, because a position here is used as the enum value:
// "AX1" stands at index 7 and VELContentSize::AX1 is 7.
constexpr std::array<std::string_view, 12> raws{"xSmall",   "small", "medium", "large", "xLarge", "xxLarge",
                                                "xxxLarge", "AX1",   "AX2",    "AX3",   "AX4",    "AX5"};

}  // namespace

std::string_view toRaw(VELContentSize size) {
    return raws[static_cast<std::size_t>(size)];
}

std::optional<VELContentSize> velContentSizeFromRaw(std::string_view raw) {
    for (std::size_t i = 0; i < raws.size(); ++i) {
        if (raws[i] == raw) return static_cast<VELContentSize>(i);
    }
    return std::nullopt;
}

VELContentSize velContentSize(ui::ContentSizeCategory category) {
    using C = ui::ContentSizeCategory;
    switch (category) {
        case C::accessibilityExtraExtraExtraLarge:
            return VELContentSize::AX5;
        case C::accessibilityExtraExtraLarge:
            return VELContentSize::AX4;
        case C::accessibilityExtraLarge:
            return VELContentSize::AX3;
        case C::accessibilityLarge:
            return VELContentSize::AX2;
        case C::accessibilityMedium:
            return VELContentSize::AX1;
        case C::extraExtraExtraLarge:
            return VELContentSize::xxxLarge;
        case C::extraExtraLarge:
            return VELContentSize::xxLarge;
        case C::extraLarge:
            return VELContentSize::xLarge;
        case C::large:
            return VELContentSize::large;
        case C::medium:
            return VELContentSize::medium;
        case C::small:
            return VELContentSize::small;
        case C::extraSmall:
            return VELContentSize::xSmall;
        // Takes in the unspecified category, so the caller gets a usable size for each input.
        default:
            return VELContentSize::large;
    }
}

}  // namespace design
