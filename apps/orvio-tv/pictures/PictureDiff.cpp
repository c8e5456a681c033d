/*
 * Judges whether two RGBA pictures match, marks where they do not, and reads and writes the mask
 * and PNG files involved. The comparison and the difference picture apply the same mask and
 * channel tests, so with the same tolerance the magenta pixels are those that were counted as
 * changed. Readers return nullopt, and the writer false, with `error` set; on success `error`
 * keeps what it held before. Nothing is kept between calls.
 */
#include "PictureDiff.h"

#include "ui/render/Render.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

namespace orvio::pictures {

namespace {

// Takes the largest of the four channel differences, alpha included, not their sum: a pixel off by
// 2 in red and 1 in blue gives 2.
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
    // The count rises on `continue` too, so blank and comment lines are numbered and an error
    // names the line an editor shows.
    for (int number = 1; std::getline(in, line); ++number) {
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        Rect r;
        std::string rest;
        // With no number at the start, a line is skipped if it is blank (a carriage return counts
        // as blank) and refused if it holds a word.
        if (!(words >> r.x)) {
            // The read into `rest` has to fail: a fifth word, as in "150 90 60 40 7", makes the
            // line an error. An empty rectangle is refused because it could never contain a pixel.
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
    // The bounds are printed inclusive, hence the - 1: x 160 with width 44 reads "160…203".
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
    // Sizes are settled first because the loop reads both pictures at the same x and y.
    if (reference.width != actual.width || reference.height != actual.height) {
        result.sameSize = false;
        result.matches = false;
        return result;
    }
    // The minimums start past the last pixel and the maximums before the first, so the first
    // changed pixel sets all four. maxX still at -1 means that none changed.
    int minX = reference.width, minY = reference.height, maxX = -1, maxY = -1;
    for (int y = 0; y < reference.height; ++y) {
        for (int x = 0; x < reference.width; ++x) {
            if (masked(tolerance, x, y)) continue;
            const int difference = channelDifference(reference.pixel(x, y), actual.pixel(x, y));
            // Recorded before the tolerance is applied, so it also covers differences that are let
            // through, but not masked ones.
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
    // With different sizes no pixel can be paired, so the whole picture comes out grey and the
    // reference is not read.
    const bool sameSize = reference.width == actual.width && reference.height == actual.height;
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            std::uint8_t* p = out.pixel(x, y);
            if (sameSize && !masked(tolerance, x, y) &&
                channelDifference(reference.pixel(x, y), actual.pixel(x, y)) > tolerance.channelTolerance) {
                p[0] = 255, p[1] = 0, p[2] = 255, p[3] = 255;
                continue;
            }
            // The weights add up to 100, so brightness stays within 0 to 255; a third of it plus
            // 170 gives 170 for black and 255 for white, which fits a byte and stays pale beside
            // the magenta.
            const auto grey = static_cast<std::uint8_t>((p[0] * 30 + p[1] * 59 + p[2] * 11) / 100 / 3 + 170);
            p[0] = p[1] = p[2] = grey;
            p[3] = 255;
        }
    }
    return out;
}

std::optional<Picture> readPng(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return std::nullopt;
    }
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const foundation::Data bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto image = ui::Image::fromData(bytes);
    if (!image) {
        error = path + ": " + ui::describe(image.error());
        return std::nullopt;
    }
    auto pixels = image->decode();
    if (!pixels) {
        error = path + ": " + ui::describe(pixels.error());
        return std::nullopt;
    }
    return **pixels;
}

bool writePng(const Picture& picture, const std::string& path, std::string& error) {
    // The library's function returns a reason when it fails, so a set value here means failure.
    if (auto reason = ui::writePng(picture, path)) {
        error = path + ": " + *reason;
        return false;
    }
    return true;
}

}  // namespace orvio::pictures
