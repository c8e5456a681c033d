#pragma once
// The view model of a playlist card: a catalogue collection, the card's position in its rail, a theme provider
// that decides the decorations by position, and an image loader. It answers the card contract for the title and
// the spoken text and adds the duration line, three square thumbnails drawn from the playlist's items, the special
// playlist's own image and the two decoration shapes with their places and sizes. Everything is derived from the
// stored fields on each read; a copy is independent of its original.
//
//   JEXPlaylistDataSource ds(std::make_shared<JEXKidPlaylistTheme>(), collection, index, channelId);
//   cell->configure(ds);
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "rest-kit/orvio/MixedCollection/MixedCollection.h"
#include "shared/Components/CardView/JEXCardViewDataSource.h"
#include "shared/Extensions/ImageLoading.h"
#include "ui/graphics/Color.h"
#include "ui/graphics/Geometry.h"
#include "ui/graphics/Image.h"
#include "ui/toolkit/ImageView.h"

namespace orvio {

/// The three circular thumbnails of a playlist card.
struct PlaylistCardThumbnailsURLs {
    std::optional<std::string> middle;
    std::optional<std::string> top;
    std::optional<std::string> bottom;
    friend bool operator==(const PlaylistCardThumbnailsURLs&, const PlaylistCardThumbnailsURLs&) = default;
};

/// The first three URLs as middle, top and bottom; URLs after the third are ignored.
PlaylistCardThumbnailsURLs toPlaylistCardThumbnailsURLs(std::vector<std::string> urls);

/// The pictures of a card's two decoration shapes.
struct DecorationImages {
    std::optional<ui::Image> bigImage;
    std::optional<ui::Image> smallImage;
};

/// Where a decoration shape goes (an offset inside the thumbnail area) and how large it is.
struct ShapePaddingAndSize {
    ui::Point padding;
    ui::Size size;
    friend bool operator==(const ShapePaddingAndSize&, const ShapePaddingAndSize&) = default;
};

/// Decides a playlist card's colours and decorations by its position in the rail.
class JEXPlaylistThemeProvider {
public:
    virtual ~JEXPlaylistThemeProvider() = default;
    virtual ui::Color thumnailBackgroundColor() const = 0;
    virtual ui::Color durationBackgroundColor() const = 0;
    virtual DecorationImages getImages(std::int64_t position, bool isSpecialPlaylist) const = 0;
    virtual std::optional<ui::Point> bigShapePadding(std::int64_t position, bool isSpecialPlaylist) const = 0;
    virtual std::optional<ui::Size> bigShapeSize(std::int64_t position, bool isSpecialPlaylist) const = 0;
    virtual std::optional<ui::Point> smallShapePadding(std::int64_t position, bool isSpecialPlaylist) const = 0;
    virtual std::optional<ui::Size> smallShapeSize(std::int64_t position, bool isSpecialPlaylist) const = 0;
};

/// Loads a playlist card's images into their image views.
class JEXPlaylistImageLoaderProtocol {
public:
    virtual ~JEXPlaylistImageLoaderProtocol() = default;
    virtual void loadImage(ui::ImageView& imageView, const std::string& imagePath,
                           ImageCompletion completion = {}) const = 0;
};

/// `loadImagePath` of the image view: no tint, not animated, the caller's completion. It cancels the view's
/// earlier load.
class JEXDefaultPlaylistImageLoader final : public JEXPlaylistImageLoaderProtocol {
public:
    void loadImage(ui::ImageView& imageView, const std::string& imagePath,
                   ImageCompletion completion = {}) const override;
};

class JEXPlaylistDataSource final : public JEXCardViewDataSource {
public:
    /// The name of the items' images that become the card's thumbnails.
    static constexpr const char* kThumbnailImageName = "squareOneThumbnail";
    /// The name of the collection's own image that makes a playlist special.
    static constexpr const char* kSpecialImageName = "squareThumbnail";

    /// No image loader: a `JEXDefaultPlaylistImageLoader`.
    JEXPlaylistDataSource(std::shared_ptr<const JEXPlaylistThemeProvider> themeProvider, restkit::MixedCollection model,
                          std::int64_t position, std::optional<std::string> channelID = std::nullopt,
                          std::shared_ptr<const JEXPlaylistImageLoaderProtocol> imageLoader = nullptr,
                          JEXBrandTheme theme = JEXBrandTheme::light);
    JEXPlaylistDataSource(const JEXPlaylistDataSource&) = default;
    JEXPlaylistDataSource& operator=(const JEXPlaylistDataSource&) = default;

    /// The only field that may change after construction.
    void setTheme(JEXBrandTheme theme) { theme_ = theme; }
    const std::shared_ptr<const JEXPlaylistThemeProvider>& themeProvider() const { return themeProvider_; }
    const restkit::MixedCollection& model() const { return model_; }
    std::int64_t position() const { return position_; }
    /// The channel whose rail holds the card; kept for the caller.
    const std::optional<std::string>& channelID() const { return channelID_; }
    const std::shared_ptr<const JEXPlaylistImageLoaderProtocol>& imageLoader() const { return imageLoader_; }

    // JEXCardViewDataSource.
    JEXBrandTheme theme() const override { return theme_; }
    /// The collection's title in `bodyBold`, white; always present.
    std::optional<TextStyleItem> primaryTextStyleItem() const override;
    /// "Play list", the title, "Special" for a special playlist, the spoken duration, "including " and every item's
    /// show title, joined with ","; always present.
    std::optional<std::string> preferredAccessibilityText() const override;

    /// The display duration ("" without one) in `utility`, black; always present.
    std::optional<TextStyleItem> durationTextStyleItem() const;
    /// The URLs of the items' "squareOneThumbnail" images, item after item, as middle, top and bottom.
    PlaylistCardThumbnailsURLs playlistCardThumbnailsURLs() const;
    /// The URL of the collection's first "squareThumbnail" image.
    std::optional<std::string> specialPlaylistImage() const;
    bool isSpecialPlaylist() const { return specialPlaylistImage().has_value(); }
    /// The theme provider's pictures for the position; always present.
    std::optional<DecorationImages> decorationImages() const;
    /// Present only when the theme provider gives both the padding and the size.
    std::optional<ShapePaddingAndSize> bigShapePaddingAndSize() const;
    std::optional<ShapePaddingAndSize> smallShapePaddingAndSize() const;

private:
    JEXBrandTheme theme_;
    std::shared_ptr<const JEXPlaylistThemeProvider> themeProvider_;
    restkit::MixedCollection model_;
    std::int64_t position_;
    std::optional<std::string> channelID_;
    std::shared_ptr<const JEXPlaylistImageLoaderProtocol> imageLoader_;
};

}  // namespace orvio
