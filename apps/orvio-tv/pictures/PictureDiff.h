#pragma once
// Compares a screen's picture with its reference picture. The renderer draws every picture from the virtual
// clock, the fixtures and cairo alone, and the builds reproduce one another exactly (the release build that records
// the references and the sanitized dev and ci builds that compare them differ by no pixel at all, measured on every
// reference): so by default a single pixel off by a single level is a change. A pixel counts as changed when one
// of its channels moved by more than `channelTolerance`; the pictures differ when more than `changedPixelsAllowed`
// pixels changed, or when their sizes differ. What changes from run to run by design is masked instead.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ui/graphics/Image.h"

namespace orvio::pictures {

/// Pixels as 8-bit RGBA, row by row, as the renderer makes them.
using Picture = ui::Bitmap;

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    bool contains(int px, int py) const { return px >= x && px < x + width && py >= y && py < y + height; }
};

struct Tolerance {
    int channelTolerance = 0;
    long changedPixelsAllowed = 0;
    /// Areas left out of the comparison: what differs from run to run by design (the services' port in an
    /// address, and the QR code made of it).
    std::vector<Rect> masked;
};

/// The masked areas of a mask file: a rectangle a line, "x y width height" in the picture's pixels; `#` starts a
/// comment. nullopt with `error` set for a line that is not four whole numbers.
std::optional<std::vector<Rect>> readMask(const std::string& path, std::string& error);

struct Comparison {
    bool sameSize = true;
    long changedPixels = 0;
    int largestChannelDifference = 0;
    std::optional<Rect> changedArea;  // the bounds of the changed pixels
    bool matches = true;

    /// One line for a person: "matches" or what differs and where.
    std::string summary() const;
};

Comparison compare(const Picture& reference, const Picture& actual, const Tolerance& tolerance = {});

/// The actual picture faded to grey, with every changed pixel in magenta: where to look.
Picture differencePicture(const Picture& reference, const Picture& actual, const Tolerance& tolerance = {});

/// Reads a PNG file (any colour type, made RGBA, as the app decodes images); nullopt with `error` set when it
/// cannot.
std::optional<Picture> readPng(const std::string& path, std::string& error);
/// Writes a PNG file as the app writes its snapshots; false with `error` set when it cannot.
bool writePng(const Picture& picture, const std::string& path, std::string& error);

}  // namespace orvio::pictures
