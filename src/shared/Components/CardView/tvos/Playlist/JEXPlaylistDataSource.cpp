/*
 * Turns a catalogue collection and a rail position into what a playlist card shows. Nothing is
 * cached: each getter works from the stored fields when called, so pictures and texts follow the
 * model. The special image steers much of the rest, because its presence sets the flag passed to
 * the theme provider with every decoration request and adds a word to the spoken text. Thumbnails
 * are gathered across the items first and then dealt out to three named places.
 */
#include "shared/Components/CardView/tvos/Playlist/JEXPlaylistDataSource.h"

#include "shared/Core/SafeCollections.h"

namespace orvio {

// The list is taken by value because each call removes its first element, so the order of these
// three statements fixes the places. With {"a", "b"} middle is a, top is b and bottom stays empty.
PlaylistCardThumbnailsURLs toPlaylistCardThumbnailsURLs(std::vector<std::string> urls) {
    PlaylistCardThumbnailsURLs result;
    result.middle = safeRemoveFirst(urls);
    result.top = safeRemoveFirst(urls);
    result.bottom = safeRemoveFirst(urls);
    return result;
}

void JEXDefaultPlaylistImageLoader::loadImage(ui::ImageView& imageView, const std::string& imagePath,
                                              ImageCompletion completion) const {
    loadImagePath(imageView, imagePath, std::nullopt, false, std::move(completion));
}

// The theme provider must not be null, since the decoration and shape getters dereference it
// unchecked. A null image loader is fine and is replaced by the default one.
JEXPlaylistDataSource::JEXPlaylistDataSource(std::shared_ptr<const JEXPlaylistThemeProvider> themeProvider,
                                             restkit::MixedCollection model, std::int64_t position,
                                             std::optional<std::string> channelID,
                                             std::shared_ptr<const JEXPlaylistImageLoaderProtocol> imageLoader,
                                             JEXBrandTheme theme)
    : theme_(theme),
      themeProvider_(std::move(themeProvider)),
      model_(std::move(model)),
      position_(position),
      channelID_(std::move(channelID)),
      imageLoader_(imageLoader ? std::move(imageLoader) : std::make_shared<JEXDefaultPlaylistImageLoader>()) {}

std::optional<TextStyleItem> JEXPlaylistDataSource::primaryTextStyleItem() const {
    return TextStyleItem{model_.title, design::VELTextStyleName::bodyBold, ui::Color::white()};
}

std::optional<TextStyleItem> JEXPlaylistDataSource::durationTextStyleItem() const {
    return TextStyleItem{model_.collectionDisplayDuration.value_or(""), design::VELTextStyleName::utility,
                         ui::Color::black()};
}

PlaylistCardThumbnailsURLs JEXPlaylistDataSource::playlistCardThumbnailsURLs() const {
    std::vector<std::string> urls;
    for (const auto& item : model_.items()) {
        if (!item) continue;
        const auto images = item->images();
        if (!images) continue;
        for (const auto& image : *images) {
            // A matching image without a URL takes no place, so the next one moves up. The
            // comparison is exact in letter case, and an image without a name never matches.
            if (image.name == kThumbnailImageName && image.url) urls.push_back(*image.url);
        }
    }
    return toPlaylistCardThumbnailsURLs(std::move(urls));
}

// A first match without a URL gives no value, and the playlist then counts as an ordinary one.
std::optional<std::string> JEXPlaylistDataSource::specialPlaylistImage() const {
    if (!model_.images) return std::nullopt;
    for (const auto& image : *model_.images) {
        if (image.name == kSpecialImageName) return image.url;  // later images of that name are not consulted
    }
    return std::nullopt;
}

std::optional<DecorationImages> JEXPlaylistDataSource::decorationImages() const {
    return themeProvider_->getImages(position_, isSpecialPlaylist());
}

std::optional<ShapePaddingAndSize> JEXPlaylistDataSource::bigShapePaddingAndSize() const {
    const bool special = isSpecialPlaylist();
    // The padding is asked first, and without it the size is never requested. A shape with half
    // its geometry is treated as having none.
    const auto padding = themeProvider_->bigShapePadding(position_, special);
    if (!padding) return std::nullopt;
    const auto size = themeProvider_->bigShapeSize(position_, special);
    if (!size) return std::nullopt;
    return ShapePaddingAndSize{*padding, *size};
}

std::optional<ShapePaddingAndSize> JEXPlaylistDataSource::smallShapePaddingAndSize() const {
    const bool special = isSpecialPlaylist();
    const auto padding = themeProvider_->smallShapePadding(position_, special);
    if (!padding) return std::nullopt;
    const auto size = themeProvider_->smallShapeSize(position_, special);
    if (!size) return std::nullopt;
    return ShapePaddingAndSize{*padding, *size};
}

std::optional<std::string> JEXPlaylistDataSource::preferredAccessibilityText() const {
    std::vector<std::string> parts{"Play list", model_.title};
    if (isSpecialPlaylist()) parts.emplace_back("Special");
    if (model_.collectionDisplayDurationAccessible) parts.push_back(*model_.collectionDisplayDurationAccessible);
    // The trailing space stays and the join adds a comma, giving "including ,Bluey". With no show
    // titles the text simply ends in "including ".
    parts.emplace_back("including ");
    for (const auto& item : model_.items()) {
        // Null items and items without a show title are passed over. Repeated titles are kept, so
        // two episodes of one show name it twice.
        if (!item) continue;
        if (auto show = item->showTitle()) parts.push_back(std::move(*show));
    }
    std::string joined;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) joined += ",";
        joined += parts[i];
    }
    return joined;
}

}  // namespace orvio
