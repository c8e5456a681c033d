#pragma once
// Compares a screen's picture with its reference picture. Two renderings of one screen by two builds (another
// compiler, other optimisation) may differ by a level or two of anti-aliasing along edges; a changed colour, a
// moved frame, a missing text or picture changes many pixels by much more. A pixel counts as changed when one of
// its channels moved by more than `channelTolerance`; the pictures differ when more than `changedPixelsAllowed`
// pixels changed, or when their sizes differ.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ui/Image.h"

namespace orvio::pictures {

/// Pixels as 8-bit RGBA, row by row, as the renderer makes them.
using Picture = ui::Bitmap;

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    bool contains(int px, int py) const { return px >= x && px < x + width && py >= y && py < y + height; }
};

struct Tolerance {
    int channelTolerance = 8;
    long changedPixelsAllowed = 64;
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
