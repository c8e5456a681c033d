#pragma once
// Catalogue image URLs hold the path segment "/i/"; the image service serves a rendition of a given pixel size
// when that segment names the size. These rewrite every "/i/" (literal, case-sensitive, left to right, without
// overlaps: in "/i/i/" only the first) and leave the rest of the text alone; a text without "/i/" (an icon or
// asset name) comes back unchanged. The screen scale is read at each call (main screen).
//
//   resizedImagePath("https://img.example/i/show.jpg", 512)   // "https://img.example/1024/show.jpg" at scale 2
#include <cstdint>
#include <string>
#include <string_view>

#include "ui/graphics/Geometry.h"

namespace orvio {

/// "/i/" → "/<w>/", w = `width` (points) times the screen scale truncated toward zero when
/// `multiplyByScreenScale`, else `width` (pixels). A product that is not finite or does not fit 64 bits leaves the
/// path unchanged.
std::string resizedImagePath(std::string_view path, std::int64_t width, bool multiplyByScreenScale = true);

/// "/i/" → "/<w>x<h>/", width and height each multiplied by the screen scale when asked, then truncated toward
/// zero (also when nothing was multiplied). A side that is not finite or does not fit 64 bits leaves the path
/// unchanged.
std::string resizedImagePath(std::string_view path, ui::Size size, bool multiplyByScreenScale = true);

}  // namespace orvio
