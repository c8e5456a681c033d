#pragma once
// Fonts. A font value is (PostScript name, point size, weight). Faces come from font files registered with
// `FontRegistry::registerFont`, which reads the PostScript name inside the file (the file name plays no part);
// `Font::named` answers only names registered that way. The system font is always there.
//
// Registration and lookups are safe from any thread.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Result.h"
#include "foundation/Data.h"
#include "ui/graphics/Traits.h"

namespace ui {

enum class FontWeight { ultraLight, thin, light, regular, medium, semibold, bold, heavy, black };

class Font {
public:
    /// The registered face with this PostScript name at `size`; absent when no registered file has that name.
    static std::optional<Font> named(const std::string& postScriptName, double size);
    /// The system face (".SFUI-<Weight>", e.g. ".SFUI-Regular") at `size`.
    static Font system(double size, FontWeight weight = FontWeight::regular);
    static Font boldSystem(double size) { return system(size, FontWeight::bold); }

    const std::string& postScriptName() const { return postScriptName_; }
    double pointSize() const { return pointSize_; }
    FontWeight weight() const { return weight_; }
    bool isSystem() const;

    /// The same face at another size.
    Font withSize(double size) const;

    friend bool operator==(const Font&, const Font&) = default;

private:
    Font(std::string postScriptName, double size, FontWeight weight)
        : postScriptName_(std::move(postScriptName)), pointSize_(size), weight_(weight) {}

    std::string postScriptName_;
    double pointSize_ = 0;
    FontWeight weight_ = FontWeight::regular;
};

/// Why a font file was refused.
enum class FontError { notAFont, noPostScriptName };
const char* describe(FontError error);

class FontRegistry {
public:
    /// Reads the face's PostScript name (name ID 6) and registers it under that name; answers the name.
    /// Data that is not a font (or a face without a PostScript name) is refused and changes nothing.
    /// Registering the same name again is harmless.
    static core::Result<std::string, FontError> registerFont(const foundation::Data& bytes);
    static bool isRegistered(const std::string& postScriptName);
    static std::vector<std::string> registeredNames();
    /// The weight a registered face declares (its OS/2 weight class), regular when it says nothing.
    static std::optional<FontWeight> weightOf(const std::string& postScriptName);
};

/// The file `font` is drawn with: a registered face's own bytes, or for the system face (and any name nobody
/// registered) DejaVu Sans in the weight nearest the font's. Null when no file can be read (the DejaVu fonts are
/// missing). Safe from any thread.
std::shared_ptr<const foundation::Data> fontFileFor(const Font& font);

/// The files tried in turn for a character the file `font` is drawn with lacks: DejaVu Sans in the font's weight
/// and in its regular weight, then STIX General (the mathematical signs DejaVu lacks) in the font's weight and in
/// its regular weight; each file once, those that cannot be read left out. Safe from any thread.
std::vector<std::shared_ptr<const foundation::Data>> fallbackFontFilesFor(const Font& font);

/// Where the system face's DejaVu files are read from (tests point it at a folder without them); answers the
/// folder it replaces.
std::string setSystemFontDirectory(std::string directory);

/// The multiplier the content-size category applies to text (1 at "large", the default).
double contentSizeScale(ContentSizeCategory category);
/// The font scaled for the current content-size category (the same font at "large").
Font scaledFont(const Font& font);
/// The font scaled for `category`.
Font scaledFont(const Font& font, ContentSizeCategory category);

}  // namespace ui
