#pragma once
// Drawn stand-in pictures: a programme's or channel's artwork with its title on it, so that a viewer can tell
// pictures apart, and the link screen's QR code. Deterministic: the same request always gives the same bytes.
#include <string>

namespace orvio::services {

struct ArtworkRequest {
    std::string seed;      // decides the colours and shapes; pictures of one subject share it
    std::string title;     // drawn large; none: colours and shapes only
    std::string subtitle;  // drawn smaller under the title
    bool round = false;    // shown in a circle: the text keeps inside the inscribed circle
    bool offAir = false;   // the muted variant (a channel while off air)
};

/// Names what artworkPng draws: a change to the drawing that changes its pixels takes the next number, so that
/// pictures kept on disk by an earlier run are drawn again.
constexpr int artworkRevision = 1;

/// A PNG of `width`×`height` (each 1…4096) showing `art`.
std::string artworkPng(int width, int height, const ArtworkRequest& art);

/// A PNG of `width`×`height` (each 1…4096): a QR code of `text` on a white card over the app's dark background,
/// its modules whole pixels. Throws std::invalid_argument when the text cannot be encoded.
std::string qrCodePng(int width, int height, const std::string& text);

}  // namespace orvio::services
