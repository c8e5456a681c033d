/*
 * Maps each font face to its case name, PostScript name and file name through one constant table.
 * The enum value is the row index in both directions: the three getters index with it, and the
 * reverse lookup casts a matching index back to the enum.
 */
#include "design-system/JEXFontLoader/JEXFontName.h"

#include <array>

namespace design {

namespace {

struct Row {
    std::string_view caseName;
    std::string_view postScriptName;
    std::string_view file;
};

// Rows must stay in the order of the `JEXFontName` enumerators: `sansBold` is 4 and so reads the
// fifth row. A new face needs its enumerator and its row at the same position, and the array size
// raised; a swapped pair would compile and return the wrong font.
constexpr std::array<Row, 17> rows{{
    {"sansLight", "JEXSansNova-Light", "JEXSansNova-Light.otf"},
    {"sansRegular", "JEXSansNova-Regular", "JEXSansNova-Regular.otf"},
    {"sansRegularItalic", "JEXSansNova-Italic", "JEXSansNova-Italic.otf"},
    {"sansBlack", "JEXSansNova-Black", "JEXSansNova-Black.otf"},
    {"sansBold", "JEXSansNova-Bold", "JEXSansNova-Bold.otf"},
    {"sansRounded", "JEXSansNova-Rounded", "JEXSansNova-Rounded.otf"},
    {"sansRoundedBold", "JEXSansNova-RoundedBold", "JEXSansNova-RoundedBold.otf"},
    {"sansCondensedBold", "JEXSansNova-CondensedBold", "JEXSansNova-CondensedBold.otf"},
    {"sansCondensedLight", "JEXSansNova-CondensedLight", "JEXSansNova-CondensedLight.otf"},
    {"serifRegular", "JEXSerifRegular", "jexserif-regular.otf"},
    {"serifRegularItalic", "JEXSerifRegularItalic", "jexserif-regularitalic.otf"},
    {"serifBold", "JEXSerifBold", "jexserif-bold.otf"},
    {"tabNumbersBlack", "JEXSans-BlackTabNumbers", "jexsans-black-tabnumbers.otf"},
    {"tabNumbersBold", "JEXSans-BoldTabNumbers", "jexsans-bold-tabnumbers.otf"},
    {"tabNumbersLight", "JEXSans-LightTabNumbers", "jexsans-light-tabnumbers.otf"},
    {"tabNumbersRegular", "JEXSans-RegularTabNumbers", "jexsans-regular-tabnumbers.otf"},
    {"tabNumbersRegularItalic", "JEXSans-RegItaTabNumbers", "jexsans-regularitalic-tabnumbers.otf"},
}};

}  // namespace

std::string_view toRaw(JEXFontName face) {
    // The index is not range-checked, so `face` must be a declared enumerator.
    return rows[static_cast<std::size_t>(face)].postScriptName;
}

std::optional<JEXFontName> jexFontNameFromRaw(std::string_view raw) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].postScriptName == raw) return static_cast<JEXFontName>(i);
    }
    return std::nullopt;
}

std::string_view fontFileName(JEXFontName face) {
    return rows[static_cast<std::size_t>(face)].file;
}

std::string_view caseName(JEXFontName face) {
    return rows[static_cast<std::size_t>(face)].caseName;
}

}  // namespace design
