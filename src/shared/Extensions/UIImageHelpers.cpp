/*
 * Draws images into off-screen renderers and returns the result, with a fallback when no renderer
 * can be made for the size. Rounding reports that failure and returns none, while resizing and
 * squaring return the empty image. The grey disc chains these helpers: fill, square, resize, then
 * round.
 */
#include "shared/Extensions/UIImageHelpers.h"

#include <string>

#include "firebase/Crashlytics.h"
#include "foundation/Error.h"
#include "shared/Config/JEXConfig.h"
#include "shared/Extensions/UIColorExtensions.h"
#include "ui/render/ImageRenderer.h"
#include "ui/toolkit/Screen.h"

namespace orvio {

std::optional<ui::Image> roundImage(const ui::Image& image) {
    auto renderer = ui::ImageRenderer::make(image.size(), ui::Screen::main().scale());
    if (!renderer) {
        foundation::UserInfo info;
        info.emplace(std::string(foundation::kLocalizedDescriptionKey),
                     std::string("Failed to get image from current image context"));
        firebase::Crashlytics::shared()->record(foundation::Error::make("app.imagerendering", 0, std::move(info)));
        return std::nullopt;
    }
    const ui::Rect whole{{0, 0}, image.size()};
    // The clip has to be set before drawing, since it limits only what is drawn after it.
    renderer->clip(whole, image.size().height);
    renderer->draw(image, whole);
    return renderer->image();
}

ui::Image resizeImage(const ui::Image& image, double width) {
    // Written as a negation so that a NaN width is turned away along with zero and negative ones,
    // before it becomes a divisor.
    if (!(image.size().width > 0)) return ui::Image::empty();
    const double factor = width / image.size().width;
    const ui::Size size{width, image.size().height * factor};
    auto renderer = ui::ImageRenderer::make(size, ui::Screen::main().scale());
    if (!renderer) return ui::Image::empty();
    renderer->draw(image, {{0, 0}, size});
    return renderer->image();
}

ui::Image squareImage(const ui::Image& image) {
    const ui::Size size{image.size().width, image.size().width};
    auto renderer = ui::ImageRenderer::make(size, 1.0);
    if (!renderer) return ui::Image::empty();
    renderer->draw(image, {{0, 0}, size});
    return renderer->image();
}

std::optional<ui::Image> roundGrayImage() {
    // Starts from the default 1 by 1 fill; a single flat colour loses nothing when enlarged to the
    // icon width.
    const ui::Image solid = render(ui::Color::gray());
    if (!solid.bitmap()) return std::nullopt;
    auto round = roundImage(resizeImage(squareImage(solid), JEXConfig::tabBarIconWidth));
    if (!round) return std::nullopt;
    // Keeps the grey itself visible where a template image would be recoloured by the surrounding
    // tint.
    return round->withRenderingMode(ui::ImageRenderingMode::alwaysOriginal);
}

ui::Image render(const ui::Color& color, ui::Size size) {
    return solidImage(color, size);
}

ui::Image tint(const ui::Image& image, const ui::Color& color) {
    return image.withTint(color);
}

bool isEqualToImage(const ui::Image& a, const ui::Image& b) {
    return a.pngData() == b.pngData();
}

}  // namespace orvio
