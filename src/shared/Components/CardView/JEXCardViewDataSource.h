#pragma once
// The card view model every card view reads: two text lines with their styles, line counts and alignments, the
// status tag, the overlay badge, the kicker, image paths, colours, margins, progress and the spoken text. An
// adopter supplies `theme` and overrides only what differs from a bare card; every other member answers the
// default below. Adopters are immutable and held as std::shared_ptr<const JEXCardViewDataSource>.
//
// The three members that take the current traits are named `…For` so that overriding one overload never hides
// the other.
#include <cstdint>
#include <optional>
#include <string>

#include "shared/Components/RichMediaOverlay/JEXRichMediaType.h"
#include "shared/DesignSystem/TextStyleItem.h"
#include "shared/EnumsOptionsSets/JEXStatusTheme.h"
#include "shared/Theme/JEXBrandTheme.h"
#include "ui/graphics/Color.h"
#include "ui/graphics/ContentMode.h"
#include "ui/graphics/Text.h"
#include "ui/graphics/Traits.h"

namespace orvio {

class JEXCardViewDataSource {
public:
    virtual ~JEXCardViewDataSource() = default;

    /// The brand theme the card is drawn in; every adopter supplies it.
    virtual JEXBrandTheme theme() const = 0;
    /// Points; 0 means no preference.
    virtual float preferredWidth() const { return 0; }
    virtual float preferredWidthFor(const ui::TraitCollection&) const { return 0; }
    virtual bool isVerticalLayout() const { return false; }
    /// Points; none means no preference.
    virtual std::optional<float> preferredHeight() const { return std::nullopt; }
    virtual std::optional<float> preferredHeightFor(const ui::TraitCollection&) const { return std::nullopt; }
    virtual std::optional<TextStyleItem> primaryTextStyleItem() const { return std::nullopt; }
    virtual std::optional<TextStyleItem> secondaryTextStyleItem() const { return std::nullopt; }
    virtual std::int64_t primaryTextNumberOfLines() const { return 1; }
    virtual std::int64_t secondaryTextNumberOfLines() const { return 1; }
    /// None keeps the label's own alignment.
    virtual std::optional<ui::TextAlignment> primaryTextAlignment() const { return std::nullopt; }
    virtual std::optional<ui::TextAlignment> secondaryTextAlignment() const { return std::nullopt; }
    /// None hides the tag.
    virtual std::optional<JEXStatusTheme> statusItem() const { return std::nullopt; }
    virtual JEXRichMediaType richMediaOverlayType() const { return JEXRichMediaType::none(); }
    /// The empty text, not none: a card that shows the kicker shows an empty line.
    virtual std::string kickerTitle() const { return ""; }
    virtual std::optional<std::string> imagePath() const { return std::nullopt; }
    virtual std::optional<std::string> imagePathFor(const ui::TraitCollection&) const { return std::nullopt; }
    virtual std::optional<std::string> squareOneThumbnailImagePath() const { return std::nullopt; }
    virtual std::optional<std::string> squareTwoThumbnailImagePath() const { return std::nullopt; }
    virtual std::optional<ui::Color> imageBackgroundColor() const { return std::nullopt; }
    virtual std::optional<double> imageCornerRadius() const { return std::nullopt; }
    /// None keeps the image view's own content mode.
    virtual std::optional<ui::ContentMode> imageContentMode() const { return std::nullopt; }
    /// The background the card gives its title label.
    virtual ui::Color backgroundColor() const { return ui::Color::clear(); }
    virtual float horizontalMargin() const { return 0; }
    virtual float verticalMargin() const { return 0; }
    /// How much has been watched, 1.0 = all.
    virtual std::optional<float> progressPercentage() const { return std::nullopt; }
    virtual std::optional<std::uint64_t> progressSeconds() const { return std::nullopt; }
    /// None leaves the view's accessibility label unchanged.
    virtual std::optional<std::string> preferredAccessibilityText() const { return std::nullopt; }
    virtual bool ignoreTopReservedPaddingForStatus() const { return false; }
    virtual bool hideLabelStackTopSpacer() const { return false; }
    virtual std::optional<std::string> houseNumber() const { return std::nullopt; }

protected:
    JEXCardViewDataSource() = default;
    JEXCardViewDataSource(const JEXCardViewDataSource&) = default;
    JEXCardViewDataSource& operator=(const JEXCardViewDataSource&) = default;
};

}  // namespace orvio
