/*
 * Answers the card's questions from the held item on each call, without caching, and gives none
 * for a null item.
 */
#include "shared/Components/CardView/tvos/PosterCard/JEXPosterCardViewDataSource.h"

#include "shared/Config/JEXConfig.h"
#include "shared/Extensions/CollectionItemV3Image.h"
#include "shared/Extensions/ImagePathResizing.h"
#include "shared/Extensions/UIColorExtensions.h"

namespace orvio {

std::optional<TextStyleItem> JEXPosterCardViewDataSource::primaryTextStyleItem() const {
    if (!model_) return std::nullopt;
    auto title = model_->displayTitle();
    if (!title) return std::nullopt;
    // The title is a local copy already checked for a value, so moving its string out leaves the
    // model untouched.
    return TextStyleItem{std::move(*title), design::VELTextStyleName::bodyBold, orvioOrvioPrimary()};
}

std::optional<std::string> JEXPosterCardViewDataSource::imagePath() const {
    if (!model_) return std::nullopt;
    // The item's own thumbnail is looked up only when the first source has no path.
    auto path = v3Image(*model_).portraitTitledThumbnail;
    if (!path) path = model_->portraitTitledThumbnail();
    if (!path) return std::nullopt;
    return resizedImagePath(*path, JEXConfig::cardImageSizePoster);
}

}  // namespace orvio
