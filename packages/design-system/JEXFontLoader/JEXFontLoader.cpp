/*
 * Gets a font by asking the system for its PostScript name first, and only on a miss reads the
 * face's file, registers it and asks again. The two-argument `font` tries the name before it
 * touches `fontLoaderBundle()`, because fetching that bundle ends in a fatal error if it cannot be
 * found.
 */
#include "design-system/JEXFontLoader/JEXFontLoader.h"

#include <string>

#include "design-system/JEXFontLoader/ResourceBundle.h"

namespace design {

std::optional<ui::Font> JEXFontLoader::font(JEXFontName name, double size) {
    const std::string postScriptName(toRaw(name));
    if (auto known = ui::Font::named(postScriptName, size)) return known;  // no bundle needed
    return font(name, size, fontLoaderBundle());
}

std::optional<ui::Font> JEXFontLoader::font(JEXFontName name, double size, const foundation::Bundle& bundle) {
    const std::string postScriptName(toRaw(name));
    if (auto known = ui::Font::named(postScriptName, size)) return known;
    auto bytes = data(bundle, std::string(fontFileName(name)), "Assets/Fonts");
    if (!bytes) return std::nullopt;
    (void)ui::FontRegistry::registerFont(*bytes);  // a refusal is decided by the lookup below
    return ui::Font::named(postScriptName, size);
}

std::optional<ui::Font> JEXFontLoader::scaledFont(JEXFontName name, double size) {
    auto face = font(name, size);
    if (!face) return std::nullopt;
    return ui::scaledFont(*face);
}

}  // namespace design
