#pragma once
// Fonts by face: the face's file is registered with the system the first time the face is asked for and is not
// known yet. A face that cannot be had gives none, silently; callers supply their own fall-back.
#include <optional>

#include "design-system/JEXFontLoader/JEXFontName.h"
#include "foundation/Bundle.h"
#include "ui/graphics/Font.h"

namespace design {

class JEXFontLoader {
public:
    /// The face at `size`: a registered face at once; otherwise its file from the font bundle's "Assets/Fonts" is
    /// registered and the face asked for again. None when the file is missing, not a font, or names another face.
    static std::optional<ui::Font> font(JEXFontName name, double size);
    /// The same face scaled for the current content-size category.
    static std::optional<ui::Font> scaledFont(JEXFontName name, double size);

    /// `font` reading face files from `bundle` instead of the font bundle.
    static std::optional<ui::Font> font(JEXFontName name, double size, const foundation::Bundle& bundle);
};

}  // namespace design
