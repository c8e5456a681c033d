#pragma once
// The design system's 17 font faces: raw value = the PostScript name the face's file declares (lookups go by it),
// `fontFileName` = the file in the font module's "Assets/Fonts".
#include <optional>
#include <string_view>

namespace design {

enum class JEXFontName {
    sansLight,
    sansRegular,
    sansRegularItalic,
    sansBlack,
    sansBold,
    sansRounded,
    sansRoundedBold,
    sansCondensedBold,
    sansCondensedLight,
    serifRegular,
    serifRegularItalic,
    serifBold,
    tabNumbersBlack,
    tabNumbersBold,
    tabNumbersLight,
    tabNumbersRegular,
    tabNumbersRegularItalic,
};

/// The PostScript name ("JEXSansNova-Bold").
std::string_view toRaw(JEXFontName face);
/// Exact, case-sensitive match of a PostScript name; none for anything else (file names included).
std::optional<JEXFontName> jexFontNameFromRaw(std::string_view raw);
/// The file holding the face ("JEXSansNova-Bold.otf", "jexserif-regular.otf").
std::string_view fontFileName(JEXFontName face);
/// The case name ("sansBold"), as the fall-back lines print it.
std::string_view caseName(JEXFontName face);

}  // namespace design
