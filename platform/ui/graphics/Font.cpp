/*
 * Keeps a process-wide registry of font files and turns fonts into the file bytes that text
 * shaping needs. Registration reads a font's PostScript name and weight through FreeType and
 * stores a copy of its bytes; after that the font can be made by name. System fonts need no
 * registration: they carry a prefixed name and are matched to a file on disk by weight. One mutex
 * guards the shared maps and directories, and helpers that take the registry expect the caller to
 * hold it. Separate functions scale a font's size to the content size category.
 */
#include "ui/graphics/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

namespace ui {

namespace {

struct Registry {
    std::mutex mutex;
    // Registration writes this map and `files` together under one lock, so both hold the same
    // names.
    std::map<std::string, FontWeight> faces;                                     // PostScript name → declared weight
    std::map<std::string, std::shared_ptr<const foundation::Data>> files;        // PostScript name → the font file
    std::map<std::string, std::shared_ptr<const foundation::Data>> systemFiles;  // file path → bytes (or none)
    std::string systemDirectory = "/usr/share/fonts/truetype/dejavu/";
    std::string symbolDirectory = "/usr/share/fonts/opentype/stix/";
};

Registry& registry() {
    // Created on first use; the language makes this initialisation thread-safe, so the mutex
    // inside is ready before anyone locks it.
    static Registry r;
    return r;
}

const char* weightSuffix(FontWeight weight) {
    switch (weight) {
        case FontWeight::ultraLight:
            return "Ultralight";
        case FontWeight::thin:
            return "Thin";
        case FontWeight::light:
            return "Light";
        case FontWeight::regular:
            return "Regular";
        case FontWeight::medium:
            return "Medium";
        case FontWeight::semibold:
            return "Semibold";
        case FontWeight::bold:
            return "Bold";
        case FontWeight::heavy:
            return "Heavy";
        case FontWeight::black:
            return "Black";
    }
    return "Regular";
}

// Font::system puts this before the weight's suffix and isSystem looks for it at the start of the
// name, so both depend on the same value.
constexpr const char* kSystemPrefix = ".SFUI-";

// The OS/2 weight class (100...900) as a weight.
FontWeight weightFromClass(unsigned weightClass) {
    // Zero is treated as no stated class. The other limits lie midway between the hundreds, so
    // each value goes to its nearest weight: 600 is above 550 and within 650, hence semibold.
    // Values above 850 are all black.
    if (weightClass == 0) return FontWeight::regular;
    if (weightClass <= 150) return FontWeight::ultraLight;
    if (weightClass <= 250) return FontWeight::thin;
    if (weightClass <= 350) return FontWeight::light;
    if (weightClass <= 450) return FontWeight::regular;
    if (weightClass <= 550) return FontWeight::medium;
    if (weightClass <= 650) return FontWeight::semibold;
    if (weightClass <= 750) return FontWeight::bold;
    if (weightClass <= 850) return FontWeight::heavy;
    return FontWeight::black;
}

// Owns a FreeType library and face for the length of one registration.
struct FaceReader {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~FaceReader() {
        // The face goes first: closing the library also destroys its faces, and the pointer would
        // then dangle.
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

}  // namespace

std::optional<Font> Font::named(const std::string& postScriptName, double size) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.faces.find(postScriptName);
    // A name that was never registered gives no font, and that includes the names Font::system
    // builds unless a font file was registered under one.
    if (it == r.faces.end()) return std::nullopt;
    return Font(postScriptName, size, it->second);
}

Font Font::system(double size, FontWeight weight) {
    return Font(std::string(kSystemPrefix) + weightSuffix(weight), size, weight);
}

bool Font::isSystem() const {
    return postScriptName_.rfind(kSystemPrefix, 0) == 0;
}

Font Font::withSize(double size) const {
    return Font(postScriptName_, size, weight_);
}

const char* describe(FontError error) {
    switch (error) {
        case FontError::notAFont:
            return "the data is not a font file FreeType can read";
        case FontError::noPostScriptName:
            return "the font has no PostScript name";
    }
    return "unknown font error";
}

core::Result<std::string, FontError> FontRegistry::registerFont(const foundation::Data& bytes) {
    if (bytes.empty()) return core::fail(FontError::notAFont);
    FaceReader reader;
    if (FT_Init_FreeType(&reader.library) != 0) return core::fail(FontError::notAFont);
    // FreeType reads straight from the caller's bytes without copying them, so they must outlive
    // the face; the reader closes it before this function returns. Index 0 takes the first face of
    // a collection.
    if (FT_New_Memory_Face(reader.library, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &reader.face) != 0) {
        return core::fail(FontError::notAFont);
    }
    const char* name = FT_Get_Postscript_Name(reader.face);
    if (name == nullptr || *name == '\0') return core::fail(FontError::noPostScriptName);
    // The name's memory belongs to the face, so it is copied before the reader releases the face.
    std::string postScriptName(name);
    // The bold flag is only the fallback. An OS/2 table, when there is one and its version is not
    // 0xFFFF, decides the weight instead.
    FontWeight weight = (reader.face->style_flags & FT_STYLE_FLAG_BOLD) ? FontWeight::bold : FontWeight::regular;
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(reader.face, FT_SFNT_OS2)); os2 && os2->version != 0xFFFF) {
        weight = weightFromClass(os2->usWeightClass);
    }
    auto& r = registry();
    // Parsing is finished by now, so the lock covers only the two map writes.
    std::lock_guard lock(r.mutex);
    r.faces[postScriptName] = weight;
    // Registering a name again replaces its weight and bytes. Callers still holding the earlier
    // file keep it alive through their shared pointer.
    r.files[postScriptName] = std::make_shared<const foundation::Data>(bytes);
    return postScriptName;
}

bool FontRegistry::isRegistered(const std::string& postScriptName) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    return r.faces.count(postScriptName) > 0;
}

std::vector<std::string> FontRegistry::registeredNames() {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    std::vector<std::string> names;
    // The map is ordered, so the names come out sorted.
    for (const auto& [name, weight] : r.faces) names.push_back(name);
    return names;
}

std::optional<FontWeight> FontRegistry::weightOf(const std::string& postScriptName) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.faces.find(postScriptName);
    if (it == r.faces.end()) return std::nullopt;
    return it->second;
}

namespace {

/// The DejaVu Sans file of the weight nearest `weight`.
const char* systemFileName(FontWeight weight) {
    switch (weight) {
        case FontWeight::ultraLight:
        case FontWeight::thin:
        case FontWeight::light:
            return "DejaVuSans-ExtraLight.ttf";
        case FontWeight::regular:
        case FontWeight::medium:
            return "DejaVuSans.ttf";
        case FontWeight::semibold:
        case FontWeight::bold:
        case FontWeight::heavy:
        case FontWeight::black:
            return "DejaVuSans-Bold.ttf";
    }
    return "DejaVuSans.ttf";
}

/// The STIX General file of the weight nearest `weight` (it comes in regular and bold).
const char* symbolFileName(FontWeight weight) {
    switch (weight) {
        case FontWeight::ultraLight:
        case FontWeight::thin:
        case FontWeight::light:
        case FontWeight::regular:
        case FontWeight::medium:
            return "STIXGeneral-Regular.otf";
        case FontWeight::semibold:
        case FontWeight::bold:
        case FontWeight::heavy:
        case FontWeight::black:
            return "STIXGeneral-Bold.otf";
    }
    return "STIXGeneral-Regular.otf";
}

/// The bytes of the file at `path`, read once; null when it cannot be read. The registry's mutex is held.
std::shared_ptr<const foundation::Data> systemFile(Registry& r, const std::string& path) {
    // Looking up a new path inserts a null pointer, which means not tried yet; empty data means
    // tried without result. The mutex is not recursive, so this helper must not lock it again.
    auto& cached = r.systemFiles[path];
    if (!cached) {
        // A missing file is remembered as empty: measuring asks for the file of every text it shapes.
        std::ifstream in(path, std::ios::binary);
        cached = in ? std::make_shared<const foundation::Data>(std::istreambuf_iterator<char>(in),
                                                               std::istreambuf_iterator<char>())
                    : std::make_shared<const foundation::Data>();
    }
    // Empty data becomes null here, so callers need only test the pointer.
    return cached->empty() ? nullptr : cached;
}

}  // namespace

std::shared_ptr<const foundation::Data> fontFileFor(const Font& font) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    // A registered file wins; other names, system fonts among them, get the system file for their
    // weight. The result is null when that file cannot be read.
    if (auto it = r.files.find(font.postScriptName()); it != r.files.end()) return it->second;
    return systemFile(r, r.systemDirectory + systemFileName(font.weight()));
}

std::vector<std::shared_ptr<const foundation::Data>> fallbackFontFilesFor(const Font& font) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    // Order of preference: the text font in the wanted weight, then in regular, then the symbol
    // font in the same two steps.
    const std::string paths[] = {
        r.systemDirectory + systemFileName(font.weight()),
        r.systemDirectory + systemFileName(FontWeight::regular),
        r.symbolDirectory + symbolFileName(font.weight()),
        r.symbolDirectory + symbolFileName(FontWeight::regular),
    };
    std::vector<std::shared_ptr<const foundation::Data>> files;
    for (const auto& path : paths) {
        auto file = systemFile(r, path);
        // Comparing pointers is enough, as the cache returns the same pointer for the same path.
        // With all files readable, a regular font yields two files, a light one three and a bold
        // one four.
        if (file && std::find(files.begin(), files.end(), file) == files.end()) files.push_back(std::move(file));
    }
    return files;
}

std::string setSystemFontDirectory(std::string directory) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    // Paths are formed by plain concatenation, so a missing final slash would run into the file
    // name.
    if (!directory.empty() && directory.back() != '/') directory += '/';
    // Clearing also forgets the misses, so files that could not be read before are tried again.
    // Bytes already handed out stay valid through their shared pointers.
    r.systemFiles.clear();
    // After the swap the parameter holds the previous directory, which the caller can pass back
    // later to restore it.
    std::swap(r.systemDirectory, directory);
    return directory;
}

double contentSizeScale(ContentSizeCategory category) {
    // The body text style's sizes per category, relative to its 17 points at "large".
    switch (category) {
        case ContentSizeCategory::extraSmall:
            return 14.0 / 17.0;
        case ContentSizeCategory::small:
            return 15.0 / 17.0;
        case ContentSizeCategory::medium:
            return 16.0 / 17.0;
        case ContentSizeCategory::unspecified:
        case ContentSizeCategory::large:
            return 1.0;
        case ContentSizeCategory::extraLarge:
            return 19.0 / 17.0;
        case ContentSizeCategory::extraExtraLarge:
            return 21.0 / 17.0;
        case ContentSizeCategory::extraExtraExtraLarge:
            return 23.0 / 17.0;
        case ContentSizeCategory::accessibilityMedium:
            return 28.0 / 17.0;
        case ContentSizeCategory::accessibilityLarge:
            return 33.0 / 17.0;
        case ContentSizeCategory::accessibilityExtraLarge:
            return 40.0 / 17.0;
        case ContentSizeCategory::accessibilityExtraExtraLarge:
            return 47.0 / 17.0;
        case ContentSizeCategory::accessibilityExtraExtraExtraLarge:
            return 53.0 / 17.0;
    }
    return 1.0;
}

Font scaledFont(const Font& font) {
    // The category is read at the time of the call, so a font made earlier does not follow later
    // trait changes.
    return scaledFont(font, TraitCollection::current().preferredContentSizeCategory);
}

Font scaledFont(const Font& font, ContentSizeCategory category) {
    const double scale = contentSizeScale(category);
    if (scale == 1.0) return font;
    // The scale applies to whatever size the font has: 17 points at extraLarge become about 19.
    // Passing a font that is already scaled would scale it a second time.
    return font.withSize(font.pointSize() * scale);
}

}  // namespace ui
