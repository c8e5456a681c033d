#include "PictureDiff.h"

#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

namespace orvio::pictures {

namespace {

struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

int channelDifference(const std::uint8_t* a, const std::uint8_t* b) {
    int largest = 0;
    for (int c = 0; c < 4; ++c) largest = std::max(largest, std::abs(int(a[c]) - int(b[c])));
    return largest;
}

bool masked(const Tolerance& tolerance, int x, int y) {
    return std::any_of(tolerance.masked.begin(), tolerance.masked.end(),
                       [x, y](const Rect& r) { return r.contains(x, y); });
}

}  // namespace

std::optional<std::vector<Rect>> readMask(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read";
        return std::nullopt;
    }
    std::vector<Rect> areas;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        Rect r;
        std::string rest;
        if (!(words >> r.x)) {
            if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        } else if ((words >> r.y >> r.width >> r.height) && !(words >> rest) && r.width > 0 && r.height > 0) {
            areas.push_back(r);
            continue;
        }
        error = path + ":" + std::to_string(number) + ": expected \"x y width height\", got \"" + line + "\"";
        return std::nullopt;
    }
    return areas;
}

std::string Comparison::summary() const {
    if (!sameSize) return "the pictures have different sizes";
    if (matches && changedPixels == 0) return "matches";
    std::string text = std::to_string(changedPixels) + " pixels changed (largest channel difference " +
                       std::to_string(largestChannelDifference) + ")";
    if (changedArea) {
        text += " within x " + std::to_string(changedArea->x) + "…" +
                std::to_string(changedArea->x + changedArea->width - 1) + ", y " + std::to_string(changedArea->y) +
                "…" + std::to_string(changedArea->y + changedArea->height - 1);
    }
    if (matches) text += ": within the tolerance";
    return text;
}

Comparison compare(const Picture& reference, const Picture& actual, const Tolerance& tolerance) {
    Comparison result;
    if (reference.width != actual.width || reference.height != actual.height) {
        result.sameSize = false;
        result.matches = false;
        return result;
    }
    int minX = reference.width, minY = reference.height, maxX = -1, maxY = -1;
    for (int y = 0; y < reference.height; ++y) {
        for (int x = 0; x < reference.width; ++x) {
            if (masked(tolerance, x, y)) continue;
            const int difference = channelDifference(reference.pixel(x, y), actual.pixel(x, y));
            result.largestChannelDifference = std::max(result.largestChannelDifference, difference);
            if (difference <= tolerance.channelTolerance) continue;
            ++result.changedPixels;
            minX = std::min(minX, x);
            minY = std::min(minY, y);
            maxX = std::max(maxX, x);
            maxY = std::max(maxY, y);
        }
    }
    if (maxX >= 0) result.changedArea = Rect{minX, minY, maxX - minX + 1, maxY - minY + 1};
    result.matches = result.changedPixels <= tolerance.changedPixelsAllowed;
    return result;
}

Picture differencePicture(const Picture& reference, const Picture& actual, const Tolerance& tolerance) {
    Picture out = actual;
    const bool sameSize = reference.width == actual.width && reference.height == actual.height;
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            std::uint8_t* p = out.pixel(x, y);
            if (sameSize && !masked(tolerance, x, y) &&
                channelDifference(reference.pixel(x, y), actual.pixel(x, y)) > tolerance.channelTolerance) {
                p[0] = 255, p[1] = 0, p[2] = 255, p[3] = 255;
                continue;
            }
            const auto grey = static_cast<std::uint8_t>((p[0] * 30 + p[1] * 59 + p[2] * 11) / 100 / 3 + 170);
            p[0] = p[1] = p[2] = grey;
            p[3] = 255;
        }
    }
    return out;
}

std::optional<Picture> readPng(const std::string& path, std::string& error) {
    Surface surface(cairo_image_surface_create_from_png(path.c_str()));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        error = path + ": " + cairo_status_to_string(cairo_surface_status(surface.get()));
        return std::nullopt;
    }
    // Cairo hands back premultiplied native-endian ARGB; the comparison wants plain RGBA.
    Surface argb(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(surface.get()),
                                            cairo_image_surface_get_height(surface.get())));
    cairo_t* cr = cairo_create(argb.get());
    cairo_set_source_surface(cr, surface.get(), 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(argb.get());
    Picture picture;
    picture.width = cairo_image_surface_get_width(argb.get());
    picture.height = cairo_image_surface_get_height(argb.get());
    picture.rgba.resize(static_cast<std::size_t>(picture.width) * picture.height * 4);
    const unsigned char* data = cairo_image_surface_get_data(argb.get());
    const int stride = cairo_image_surface_get_stride(argb.get());
    for (int y = 0; y < picture.height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        for (int x = 0; x < picture.width; ++x) {
            const std::uint32_t v = row[x];
            const int a = int(v >> 24);
            std::uint8_t* p = picture.pixel(x, y);
            auto unpremultiply = [a](int c) { return a == 0 ? 0 : std::min(255, (c * 255 + a / 2) / a); };
            p[0] = static_cast<std::uint8_t>(unpremultiply(int((v >> 16) & 0xFF)));
            p[1] = static_cast<std::uint8_t>(unpremultiply(int((v >> 8) & 0xFF)));
            p[2] = static_cast<std::uint8_t>(unpremultiply(int(v & 0xFF)));
            p[3] = static_cast<std::uint8_t>(a);
        }
    }
    return picture;
}

bool writePng(const Picture& picture, const std::string& path, std::string& error) {
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, picture.width, picture.height));
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < picture.height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        for (int x = 0; x < picture.width; ++x) {
            const std::uint8_t* p = picture.pixel(x, y);
            const unsigned a = p[3];
            auto premultiply = [a](unsigned c) { return (c * a + 127) / 255; };
            row[x] = (a << 24) | (premultiply(p[0]) << 16) | (premultiply(p[1]) << 8) | premultiply(p[2]);
        }
    }
    cairo_surface_mark_dirty(surface.get());
    const cairo_status_t status = cairo_surface_write_to_png(surface.get(), path.c_str());
    if (status != CAIRO_STATUS_SUCCESS) {
        error = path + ": " + cairo_status_to_string(status);
        return false;
    }
    return true;
}

}  // namespace orvio::pictures
