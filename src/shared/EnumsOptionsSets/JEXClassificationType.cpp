/*
 * Keeps what belongs to a classification in one constant table. Going from a type to its code,
 * badge or spoken text is a direct index; going from a code to a type is a search through the
 * rows.
 */
#include "shared/EnumsOptionsSets/JEXClassificationType.h"

#include <array>

namespace orvio {

namespace {

struct Row {
    JEXClassificationType type;
    std::string_view raw;
    JEXImageAsset badge;
    std::string_view spoken;
};

// The rows must stand in the order of the enum, since `row` uses the enum value as the index: `G`
// is 0 and `R` is 5. A row out of place would give a type another one's badge and text.
constexpr std::array<Row, 6> rows{{
    {JEXClassificationType::G, "G", JEXImageAsset::classificationG, "g for general "},
    {JEXClassificationType::PG, "PG", JEXImageAsset::classificationPG,
     "p g for Parental Guidance for people aged under 15 years"},
    {JEXClassificationType::M, "M", JEXImageAsset::classificationM, "m recommended for people aged 15 years and older"},
    {JEXClassificationType::MA, "MA", JEXImageAsset::classificationMA,
     "m a 15 plus, not suitable for people aged under 15 years"},
    {JEXClassificationType::MA15, "MA15", JEXImageAsset::classificationMA15,
     "m a 15 plus, not suitable for people aged under 15 years"},
    {JEXClassificationType::R, "R", JEXImageAsset::classificationR, "r for Restricted to 18 years and older"},
}};

const Row& row(JEXClassificationType type) {
    return rows[static_cast<std::size_t>(type)];
}

}  // namespace

std::string_view toRaw(JEXClassificationType type) {
    return row(type).raw;
}

// Whole strings are compared, so "MA15" cannot stop at the "MA" row before it.
std::optional<JEXClassificationType> classificationTypeFromRaw(std::string_view raw) {
    for (const Row& r : rows) {
        if (r.raw == raw) return r.type;
    }
    return std::nullopt;
}

JEXImageAsset iconImageAsset(JEXClassificationType type) {
    return row(type).badge;
}

std::string_view accessibilityText(JEXClassificationType type) {
    return row(type).spoken;
}

}  // namespace orvio
