/*
 * Builds a status tag from a catalogue id and derives its look from the kind. The two `from`
 * functions share one search of the id table, and `textStyle` combines the stored title and style
 * with the kind's text colour.
 */
#include "shared/EnumsOptionsSets/JEXStatusTheme.h"

#include <array>
#include <utility>

#include "shared/Extensions/UIColorExtensions.h"

namespace orvio {

namespace {

// Searched by id in `from` and indexed by kind in `id()`, so the order must follow the enum:
// `breaking` is 2 and stands third.
constexpr std::array<std::pair<JEXStatusTheme::Kind, std::string_view>, 4> ids{{
    {JEXStatusTheme::Kind::default_, "default"},
    {JEXStatusTheme::Kind::live, "live"},
    {JEXStatusTheme::Kind::breaking, "breaking"},
    {JEXStatusTheme::Kind::developing, "developing"},
}};

}  // namespace

std::optional<JEXStatusTheme> JEXStatusTheme::from(std::string_view id, std::string title,
                                                   std::optional<design::VELTextStyleName> styleName) {
    for (const auto& [kind, kindId] : ids) {
        if (kindId == id) return JEXStatusTheme(kind, std::move(title), styleName);
    }
    return std::nullopt;
}

std::optional<JEXStatusTheme> JEXStatusTheme::from(std::string_view id, std::string title) {
    return from(id, std::move(title), std::nullopt);
}

std::string_view JEXStatusTheme::id() const {
    return ids[static_cast<std::size_t>(kind_)].second;
}

// A style given by the caller wins over the base style; the text colour depends on the kind alone.
TextStyleItem JEXStatusTheme::textStyle() const {
    return TextStyleItem{title_, styleName_.value_or(baseStyleName()), foregroundTextColor()};
}

ui::Color JEXStatusTheme::foregroundTextColor() const {
    return kind_ == Kind::breaking ? ui::Color::white() : ui::Color::black();
}

ui::Color JEXStatusTheme::backgroundColor() const {
    switch (kind_) {
        case Kind::default_:
            return orvioOrvioPrimary();
        case Kind::live:
        case Kind::developing:
            return orvioStatusYellow();
        case Kind::breaking:
            return orvioStatusRed();
    }
    // Reached just by a value outside the four kinds; without it the function could end with no
    // return value.
    return orvioOrvioPrimary();
}

std::optional<design::VELImageAssetType> JEXStatusTheme::icon() const {
    if (kind_ == Kind::live) return design::VELImageAsset::Radio::vector();
    return std::nullopt;
}

}  // namespace orvio
