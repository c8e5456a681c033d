/*
 * Maps style names to the strings of the style tables and back. A name is a flag and an index: the
 * flag picks one of two arrays and the index the entry, so both arrays must keep the order of
 * their enums. Parsing searches the arrays for the text and turns the position back into an enum
 * value.
 */
#include "design-system/JEXFontLoader/VELTextStyleName.h"

#include <array>

namespace design {

namespace {

// Parallel to Plain: "body" is at index 10, as is Plain::body. An entry added to one must go to
// the same place in the other.
constexpr std::array<std::string_view, 33> plainValues{
    "headingXLarge",
    "headingLarge",
    "headingMedium",
    "headingSmall",
    "headingXSmall",
    "headingXLargeCondensed",
    "headingLargeCondensed",
    "headingMediumCondensed",
    "headingSmallCondensed",
    "headingXSmallCondensed",
    "body",
    "bodyCard",
    "bodyCardBold",
    "bodyLargeBold",
    "bodyLarge",
    "bodySmall",
    "bodyBold",
    "pullQuote",
    "toolbar",
    "utility",
    "topic",
    "weatherTopMax",
    "weatherTopMin",
    "lead",
    "navTitle",
    "closedCaptions",
    "button",
    "inputFieldText",
    "inputFieldLabel",
    "timecode",
    "statusLabelSmall",
    "utilityHeading",
    "utilityAction",
};

// Parallel to WUMBLY in the same way: "bodyBold_wumbly" is at index 9, as is WUMBLY::bodyBold.
constexpr std::array<std::string_view, 15> wumblyValues{
    "headingXLarge_wumbly", "headingLarge_wumbly", "headingMedium_wumbly", "headingSmall_wumbly",
    "headingXSmall_wumbly", "lead_wumbly",         "body_wumbly",          "bodyCard_wumbly",
    "bodyCardBold_wumbly",  "bodyBold_wumbly",     "byline_wumbly",        "quote_wumbly",
    "toolbar_wumbly",       "utilityTime_wumbly",  "topicBottom_wumbly",
};

}  // namespace

std::string_view VELTextStyleName::rawValue(WUMBLY style) {
    return wumblyValues[static_cast<std::size_t>(style)];
}

std::optional<VELTextStyleName::WUMBLY> VELTextStyleName::wumblyFromRaw(std::string_view raw) {
    for (std::size_t i = 0; i < wumblyValues.size(); ++i) {
        if (wumblyValues[i] == raw) return static_cast<WUMBLY>(i);
    }
    return std::nullopt;
}

std::string_view VELTextStyleName::value() const {
    return isWumbly_ ? wumblyValues[index_] : plainValues[index_];
}

// The search order does not affect the result, since the suffix keeps the two arrays free of
// common values.
std::optional<VELTextStyleName> VELTextStyleName::style(std::string_view value) {
    for (std::size_t i = 0; i < plainValues.size(); ++i) {
        if (plainValues[i] == value) return VELTextStyleName(static_cast<Plain>(i));
    }
    if (auto w = wumblyFromRaw(value)) return wumbly(*w);
    return std::nullopt;
}

std::string VELTextStyleName::description() const {
    // The table names spell the headlines "heading"; the case names say "headline".
    std::string name(value());
    // Safe to shorten because each children's value ends in the suffix: "headingXLarge_wumbly"
    // becomes "headingXLarge", and the next step makes it "headlineXLarge".
    if (isWumbly_) name.resize(name.size() - std::string_view("_wumbly").size());
    // Only a leading "heading" is replaced, so "utilityHeading" keeps its spelling.
    if (name.starts_with("heading")) name.replace(0, 7, "headline");
    if (isWumbly_) return "wumbly(VELTextStyleName.WUMBLY." + name + ")";
    return name;
}

std::optional<VELTextStyleName::Plain> VELTextStyleName::plain() const {
    if (isWumbly_) return std::nullopt;
    return static_cast<Plain>(index_);
}

std::optional<VELTextStyleName::WUMBLY> VELTextStyleName::wumblyStyle() const {
    if (!isWumbly_) return std::nullopt;
    return static_cast<WUMBLY>(index_);
}

}  // namespace design
