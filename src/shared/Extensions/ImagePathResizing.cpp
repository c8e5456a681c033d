/*
 * Puts a pixel size into an image path: each overload scales its points when asked, truncates them
 * and passes a text such as "1024" or "601x339" to the one shared replacement.
 */
#include "shared/Extensions/ImagePathResizing.h"

#include <optional>

#include "foundation/Text.h"
#include "ui/toolkit/Screen.h"

namespace orvio {

namespace {

constexpr std::string_view segment = "/i/";

std::string replaceSegment(std::string_view path, const std::string& size) {
    return foundation::text::replacingOccurrences(path, segment, "/" + size + "/");
}

}  // namespace

std::string resizedImagePath(std::string_view path, std::int64_t width, bool multiplyByScreenScale) {
    std::optional<std::int64_t> pixels = width;
    if (multiplyByScreenScale) {
        // The product is a double and may not fit; the conversion then gives no value and the path
        // comes back as it was.
        pixels = foundation::text::toInt64(ui::Screen::main().scale() * static_cast<double>(width));
    }
    if (!pixels) return std::string(path);
    return replaceSegment(path, std::to_string(*pixels));
}

std::string resizedImagePath(std::string_view path, ui::Size size, bool multiplyByScreenScale) {
    const double scale = multiplyByScreenScale ? ui::Screen::main().scale() : 1.0;
    const auto width = foundation::text::toInt64(size.width * scale);
    const auto height = foundation::text::toInt64(size.height * scale);
    // One side that cannot be converted is enough, so no half-written size gets into the path.
    if (!width || !height) return std::string(path);
    return replaceSegment(path, std::to_string(*width) + "x" + std::to_string(*height));
}

}  // namespace orvio
