#pragma once
// Drawn stand-in pictures: a programme's or channel's artwork with its title on it, so that a viewer can tell
// pictures apart, and the link screen's QR code. Deterministic: the same request always gives the same bytes.
#include <string>

namespace orvio::services {

/// Where a picture carries its lettering.
enum class Lettering {
    centred,     // large, in the middle: the picture is the subject's mark (a channel's logo)
    upperRight,  // smaller, right-aligned below the top edge of a wide picture (a tall or square one keeps it in
                 // the middle): the app lays its own texts over the picture's middle, left and bottom (a hero's
                 // title and buttons, a category's name, a card's badges)
};

struct ArtworkRequest {
    std::string seed;      // decides the colours and shapes; pictures of one subject share it
    std::string title;     // drawn large; none: colours and shapes only
    std::string subtitle;  // drawn smaller under the title
    bool round = false;    // shown in a circle: the text keeps inside the inscribed circle (and centred)
    bool offAir = false;   // the muted variant (a channel while off air)
    Lettering lettering = Lettering::centred;
};

/// Names what artworkPng draws: a change to the drawing that changes its pixels takes the next number, so that
/// pictures kept on disk by an earlier run are drawn again.
constexpr int artworkRevision = 2;

/// A PNG of `width`×`height` (each 1…4096) showing `art`.
std::string artworkPng(int width, int height, const ArtworkRequest& art);

/// Names the picture that artworkPng(width, height, art) draws, for pictures kept on disk: the revision, the size,
/// every member of `art` and whether the lettering's face is installed, written so that no two drawings share a
/// name (each text carries its length).
std::string artworkKey(int width, int height, const ArtworkRequest& art);

/// A PNG of `width`×`height` (each 1…4096): a QR code of `text` on a white card over the app's dark background,
/// its modules whole pixels. Throws std::invalid_argument when the text cannot be encoded.
std::string qrCodePng(int width, int height, const std::string& text);

}  // namespace orvio::services
