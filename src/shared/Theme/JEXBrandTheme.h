#pragma once
// The two looks of the app: the dark default look and the light look. Every themeable screen, card and view takes
// its colours, gradient lists and heading styles from the theme it is given. Each property builds its colours
// anew; nothing is cached.
//
//   JEXBrandTheme::defaultTheme.backgroundColor()   // orvioDarkCharcoal
//   toJEXBrandTheme("Light")                          // JEXBrandTheme::light
#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "design-system/JEXFontLoader/VELTextStyleName.h"
#include "ui/graphics/Color.h"

namespace orvio {

enum class JEXOrvioHeadingStyle { Heading1, Heading2 };

class JEXBrandTheme {
public:
    enum class Kind { defaultTheme, light };

    constexpr explicit JEXBrandTheme(Kind kind) : kind_(kind) {}
    static const JEXBrandTheme defaultTheme, light;

    Kind kind() const { return kind_; }

    ui::Color backgroundColor() const;
    ui::Color cellOpenBackgroundColor() const;
    ui::Color primaryTextColor() const;
    ui::Color secondaryTextColor() const;
    ui::Color accentColor() const;
    ui::Color accentAlternateColor() const;
    ui::Color statusTextColor() const;
    std::vector<ui::Color> cellBackgroundDarkenColor() const;
    std::vector<ui::Color> cellCollapsedGradientColors() const;
    ui::Color cellHighlightBackgroundColor() const;
    ui::Color popoverViewBackgroundColor() const;
    ui::Color imageBackgroundColor() const;
    ui::Color primaryTextColorWithWumblyDarkGrey() const;
    ui::Color secondaryTextColorWithWumblyDarkGrey() const;
    ui::Color secondaryTextColorWithDarkCharcoal() const;
    ui::Color popOverDropDownButtonBackgroundColor() const;
    ui::Color popOverDropDownButtonBorderColor() const;
    ui::Color popOverDropDownChevronColor() const;

    /// The heading's text style for a regular-width layout or not; the theme does not change it. With the width
    /// absent, the process-wide horizontal size class decides (regular → regular width).
    design::VELTextStyleName titleStyle(JEXOrvioHeadingStyle heading,
                                        std::optional<bool> isRegularWidth = std::nullopt) const;

    friend constexpr bool operator==(JEXBrandTheme, JEXBrandTheme) = default;

private:
    Kind kind_;
};

inline constexpr JEXBrandTheme JEXBrandTheme::defaultTheme{JEXBrandTheme::Kind::defaultTheme};
inline constexpr JEXBrandTheme JEXBrandTheme::light{JEXBrandTheme::Kind::light};

/// `light` when the text lower-cased (full Unicode) is exactly "light"; `defaultTheme` for anything else, "" and
/// " light" included (nothing is trimmed).
JEXBrandTheme toJEXBrandTheme(std::string_view text);

}  // namespace orvio

template <>
struct std::hash<orvio::JEXBrandTheme> {
    std::size_t operator()(orvio::JEXBrandTheme theme) const noexcept {
        return std::hash<int>{}(static_cast<int>(theme.kind()));
    }
};
