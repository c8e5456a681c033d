#pragma once
// The coloured status tag of cards, the show summary, search results and the player ("LIVE"): one of four kinds,
// each carrying the tag's text as the catalogue gives it (possibly empty) and an optional text style. Made from a
// catalogue status id ("default", "live", "breaking", "developing", exact); any other id gives no status.
#include <optional>
#include <string>
#include <string_view>

#include "design-system/JEXFontLoader/VELTextStyleName.h"
#include "design-system/common/Assets/VELImageAsset.h"
#include "shared/DesignSystem/TextStyleItem.h"
#include "ui/graphics/Color.h"

namespace orvio {

class JEXStatusTheme {
public:
    /// `default_` is the case `default` (a C++ keyword).
    enum class Kind { default_, live, breaking, developing };

    JEXStatusTheme(Kind kind, std::string title, std::optional<design::VELTextStyleName> styleName = std::nullopt)
        : kind_(kind), title_(std::move(title)), styleName_(styleName) {}

    /// The kind whose id equals `id` (exact, case-sensitive), carrying the title and style unchanged; none for any
    /// other id.
    static std::optional<JEXStatusTheme> from(std::string_view id, std::string title,
                                              std::optional<design::VELTextStyleName> styleName);
    /// The same with no style name (`from(id:withTitle:)`).
    static std::optional<JEXStatusTheme> from(std::string_view id, std::string title);

    /// The style of a tag that carries none: `button`.
    static design::VELTextStyleName baseStyleName() { return design::VELTextStyleName::button; }

    Kind kind() const { return kind_; }
    /// "default", "live", "breaking" or "developing".
    std::string_view id() const;
    const std::string& title() const { return title_; }
    const std::optional<design::VELTextStyleName>& styleName() const { return styleName_; }

    /// The tag's text: the title, in the carried style (else `baseStyleName`), in `foregroundTextColor`.
    TextStyleItem textStyle() const;
    /// The system white for `breaking`, the system black otherwise.
    ui::Color foregroundTextColor() const;
    /// `orvioOrvioPrimary` for `default`, `orvioStatusYellow` for `live` and `developing`, `orvioStatusRed` for
    /// `breaking`.
    ui::Color backgroundColor() const;
    /// The vector `Radio` icon for `live`; none otherwise.
    std::optional<design::VELImageAssetType> icon() const;

    friend bool operator==(const JEXStatusTheme&, const JEXStatusTheme&) = default;

private:
    Kind kind_;
    std::string title_;
    std::optional<design::VELTextStyleName> styleName_;
};

}  // namespace orvio
