#pragma once
// The design system's typography tables: for every text size (`VELContentSize`) the style records (face, point
// size, line height, system-font fall-back, letter spacing) of the general table "FontTable.json" merged with the
// children's-brand table "velFontTable-wumbly.json" (both in the font bundle's "Assets"). Built once per process.
//
// File format: an array of {"sizeCategory": "large", "fontTable": [record...]}; a record is
//   {"VELTextStyleName": "bodyBold", "font": "JEXSansNova-Bold", "pointSize": 29, "lineHeight": 36.1,
//    "systemFontType": "bold", "letterSpacing": -0.94}          // letterSpacing optional; other keys ignored
// The children's file names its styles by their base form ("byline"): they become `wumbly(...)` styles.
#include <map>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "design-system/JEXFontLoader/JEXFontName.h"
#include "design-system/JEXFontLoader/VELContentSize.h"
#include "design-system/JEXFontLoader/VELTextStyleName.h"
#include "foundation/Bundle.h"
#include "json/Value.h"
#include "ui/graphics/Font.h"
#include "ui/graphics/Traits.h"

namespace design {

enum class SystemFontType { bold, regular };
std::optional<SystemFontType> systemFontTypeFromRaw(std::string_view raw);
/// The bold or regular system font at `size`.
ui::Font font(SystemFontType type, double size);

struct VELTextStyleAttributes {
    JEXFontName fontName;
    double pointSize = 0;
    /// Applied as the paragraph's maximum line height.
    double lineHeight = 0;
    SystemFontType systemFontType = SystemFontType::regular;
    /// Applied as kerning; none means no kerning attribute at all.
    std::optional<double> letterSpacing;
    friend bool operator==(const VELTextStyleAttributes&, const VELTextStyleAttributes&) = default;
};

struct VELTextStyle {
    VELTextStyleName name;
    VELTextStyleAttributes attributes;

    /// One record; none unless every required key has the right type and the style name, face and system-font
    /// type are known. `nameSuffix` is appended to the style name first ("_wumbly" for the children's file).
    static std::optional<VELTextStyle> fromJSON(const json::Value& record, std::string_view nameSuffix = "");

    /// The face at the record's size, or `systemFont()` when the face cannot be had.
    ui::Font JEXFont() const;
    ui::Font systemFont() const { return font(attributes.systemFontType, attributes.pointSize); }

    friend bool operator==(const VELTextStyle&, const VELTextStyle&) = default;
};

using FontTable = std::map<VELContentSize, std::unordered_map<VELTextStyleName, VELTextStyle>>;

class FontTableGenerator {
public:
    /// The merged table of the font bundle, built on first use; none when the general file cannot be read.
    static const std::optional<FontTable>& table();
    /// The merged table of `bundle`'s "Assets" (what `table()` builds once).
    static std::optional<FontTable> build(const foundation::Bundle& bundle);
    /// One file's table: elements with an unknown size or no "fontTable" array and records that do not decode are
    /// skipped; a later record (or element) for the same name (or size) wins. None when the file cannot be read.
    static std::optional<FontTable> decode(const std::vector<json::Value>& elements, std::string_view nameSuffix);
};

/// The record of `style` at the design-system size of `category`; none when the table, the size or the style is
/// missing.
std::optional<VELTextStyle> velTextStyle(ui::ContentSizeCategory category, VELTextStyleName style);

}  // namespace design
