/*
 * Turns the two JSON typography files into one lookup table and answers style queries from it. A
 * file's array goes through `decodeFile` to `decode`, which calls `fromJSON` for each record;
 * `build` then merges the two results. `table()` holds the merged result for the process, and
 * `velTextStyle` reads from it. Bad records are dropped one by one, while an unreadable general
 * file leaves no table at all.
 */
#include "design-system/JEXFontLoader/FontTable.h"

#include <string>

#include "design-system/JEXFontLoader/JEXFontLoader.h"
#include "design-system/JEXFontLoader/ResourceBundle.h"

namespace design {

namespace {

// JSON numbers come in three stored forms, so a whole value like 29 and a fraction like 36.1 both
// end up as double. Anything else, such as the string "29", gives none.
std::optional<double> number(const json::Value& value) {
    if (const double* d = value.ifDouble()) return *d;
    if (const std::int64_t* i = value.ifInt64()) return static_cast<double>(*i);
    if (const std::uint64_t* u = value.ifUInt64()) return static_cast<double>(*u);
    return std::nullopt;
}

std::optional<FontTable> decodeFile(const foundation::Bundle& bundle, const std::string& file,
                                    std::string_view nameSuffix) {
    auto elements = array(bundle, file, "Assets");
    if (!elements) return std::nullopt;
    return FontTableGenerator::decode(*elements, nameSuffix);
}

}  // namespace

std::optional<SystemFontType> systemFontTypeFromRaw(std::string_view raw) {
    if (raw == "bold") return SystemFontType::bold;
    if (raw == "regular") return SystemFontType::regular;
    return std::nullopt;
}

ui::Font font(SystemFontType type, double size) {
    return type == SystemFontType::bold ? ui::Font::boldSystem(size) : ui::Font::system(size);
}

std::optional<VELTextStyle> VELTextStyle::fromJSON(const json::Value& record, std::string_view nameSuffix) {
    const json::Value* nameValue = record.find("VELTextStyleName");
    const json::Value* faceValue = record.find("font");
    const json::Value* sizeValue = record.find("pointSize");
    const json::Value* heightValue = record.find("lineHeight");
    const json::Value* typeValue = record.find("systemFontType");
    if (!nameValue || !faceValue || !sizeValue || !heightValue || !typeValue) return std::nullopt;
    const std::string* nameText = nameValue->ifString();
    const std::string* faceText = faceValue->ifString();
    const std::string* typeText = typeValue->ifString();
    const auto pointSize = number(*sizeValue);
    const auto lineHeight = number(*heightValue);
    if (!nameText || !faceText || !typeText || !pointSize || !lineHeight) return std::nullopt;
    const auto type = systemFontTypeFromRaw(*typeText);
    // The suffix is joined before the name is looked up: "byline" with "_wumbly" is looked up as
    // "byline_wumbly", so the joined form has to be a known style name.
    const auto name = VELTextStyleName::style(*nameText + std::string(nameSuffix));
    const auto face = jexFontNameFromRaw(*faceText);
    if (!type || !name || !face) return std::nullopt;
    std::optional<double> letterSpacing;
    // Spacing is optional, so a value that is not a number leaves it unset and the record is still
    // accepted.
    if (const json::Value* spacing = record.find("letterSpacing")) letterSpacing = number(*spacing);
    return VELTextStyle{*name, VELTextStyleAttributes{*face, *pointSize, *lineHeight, *type, letterSpacing}};
}

ui::Font VELTextStyle::JEXFont() const {
    if (auto face = JEXFontLoader::font(attributes.fontName, attributes.pointSize)) return *face;
    return systemFont();
}

std::optional<FontTable> FontTableGenerator::decode(const std::vector<json::Value>& elements,
                                                    std::string_view nameSuffix) {
    FontTable table;
    for (const json::Value& element : elements) {
        const json::Value* sizeValue = element.find("sizeCategory");
        const json::Value* recordsValue = element.find("fontTable");
        // Both type checks come first because the pointers from `ifString` and `ifArray` are
        // dereferenced below.
        if (!sizeValue || !sizeValue->ifString() || !recordsValue || !recordsValue->ifArray()) continue;
        const auto size = velContentSizeFromRaw(*sizeValue->ifString());
        if (!size) continue;
        std::unordered_map<VELTextStyleName, VELTextStyle> styles;
        for (const json::Value& record : *recordsValue->ifArray()) {
            if (!record.isObject()) continue;
            if (auto style = VELTextStyle::fromJSON(record, nameSuffix)) styles.insert_or_assign(style->name, *style);
        }
        // Assignment replaces the whole map of an earlier element with the same size; their styles
        // are not combined. An element whose records all fail still enters its size, with an empty
        // map.
        table[*size] = std::move(styles);
    }
    return table;
}

std::optional<FontTable> FontTableGenerator::build(const foundation::Bundle& bundle) {
    auto general = decodeFile(bundle, "FontTable.json", "");
    if (!general) return std::nullopt;
    auto children = decodeFile(bundle, "velFontTable-wumbly.json", "_wumbly");
    // The second file is optional: without it the general table is returned unchanged.
    if (!children) return general;
    for (auto& [size, styles] : *general) {
        const auto found = children->find(size);
        // Only sizes of the general table are walked, so a size found in the second file alone is
        // not added.
        if (found == children->end()) continue;
        for (const auto& [name, style] : found->second) styles.try_emplace(name, style);  // the general record stays
    }
    return general;
}

const std::optional<FontTable>& FontTableGenerator::table() {
    // Initialised once, even with concurrent first callers. A failed build is kept too, so later
    // calls return none without reading the files again.
    static const std::optional<FontTable> table = build(fontLoaderBundle());
    return table;
}

std::optional<VELTextStyle> velTextStyle(ui::ContentSizeCategory category, VELTextStyleName style) {
    const auto& table = FontTableGenerator::table();
    if (!table) return std::nullopt;
    const auto size = table->find(velContentSize(category));
    if (size == table->end()) return std::nullopt;
    const auto record = size->second.find(style);
    if (record == size->second.end()) return std::nullopt;
    return record->second;
}

}  // namespace design
