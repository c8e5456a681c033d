#pragma once
// The view model of a portrait poster card: one catalogue item's display title (in `bodyBold`, the brand's
// primary colour) and its portrait-titled image at the poster width; every other answer is the card contract's
// default (so nothing keyed by house number applies to a poster).
#include <memory>
#include <optional>
#include <string>

#include "rest-kit/orvio/MixedCollection/CollectionItem.h"
#include "shared/Components/CardView/JEXCardViewDataSource.h"

namespace orvio {

class JEXPosterCardViewDataSource final : public JEXCardViewDataSource {
public:
    explicit JEXPosterCardViewDataSource(std::shared_ptr<const restkit::CollectionItem> model)
        : model_(std::move(model)) {}

    const std::shared_ptr<const restkit::CollectionItem>& model() const { return model_; }

    /// `defaultTheme`.
    JEXBrandTheme theme() const override { return JEXBrandTheme::defaultTheme; }
    /// The display title; none (not an empty text) without one.
    std::optional<TextStyleItem> primaryTextStyleItem() const override;
    /// The image of type "portrait-titled", else the item's own portrait-titled thumbnail, resized to a width of
    /// `JEXConfig::cardImageSizePoster` points at the screen's scale; none when neither exists.
    std::optional<std::string> imagePath() const override;

private:
    std::shared_ptr<const restkit::CollectionItem> model_;
};

}  // namespace orvio
