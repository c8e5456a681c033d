/*
 * Turns a card's position into the names, offsets and sizes of its two decoration shapes. Pictures
 * come from a switch on the remainder by 4, while offsets and sizes go through one lookup that
 * picks the regular or special table and wraps the position by that table's own length. The two
 * paths share no state, so pictures and placements stay in step only through the order of their
 * rows.
 */
#include "shared/Components/CardView/tvos/Playlist/JEXKidPlaylistTheme.h"

#include <span>
#include <string>

#include "design-system/common/VELPalette.h"

namespace orvio {
namespace {

// Placements inside the thumbnail area: regular cards by position % 4, special playlists by position % 2.
constexpr std::array<ui::Point, 4> kKidBigPaddingsRegular{{{410, -34}, {410, -45}, {379, -69}, {350, -60}}};
constexpr std::array<ui::Point, 2> kKidBigPaddingsSpecial{{{410, -45}, {379, -69}}};
// Sizes pair with the paddings by index: position 1 takes padding {410, -45} and size {159, 157}.
// Both tables of a pair must keep the same length, or offsets and sizes would cycle apart.
constexpr std::array<ui::Size, 4> kKidBigSizesRegular{{{136, 134}, {159, 157}, {159, 157}, {118, 116}}};
constexpr std::array<ui::Size, 2> kKidBigSizesSpecial{{{118, 116}, {136, 134}}};
constexpr std::array<ui::Point, 4> kKidSmallPaddingsRegular{{{-485, 135}, {-480, 150}, {-501, 160}, {-10, 114}}};
constexpr std::array<ui::Point, 2> kKidSmallPaddingsSpecial{{{-485, 125}, {-10, 114}}};
constexpr std::array<ui::Size, 4> kKidSmallSizesRegular{{{86, 85}, {74, 73}, {68, 67}, {62, 61}}};
constexpr std::array<ui::Size, 2> kKidSmallSizesSpecial{{{42, 40}, {86, 85}}};

/// The entry at position % length (truncating, so a negative position gives none).
template <class T>
std::optional<T> kidThemeEntry(std::span<const T> list, std::int64_t position) {
    // The length is cast to signed first; otherwise a negative position would be converted to a
    // huge unsigned number. With four entries, 6 gives index 2, -1 stays -1 and gives none, and -4
    // gives 0, the first entry.
    const std::int64_t i = position % static_cast<std::int64_t>(list.size());
    if (i < 0 || i >= static_cast<std::int64_t>(list.size())) return std::nullopt;
    return list[static_cast<std::size_t>(i)];
}

template <class T, std::size_t R, std::size_t S>
std::optional<T> kidThemeLookup(const std::array<T, R>& regular, const std::array<T, S>& special, std::int64_t position,
                                bool isSpecialPlaylist) {
    // `T` is spelled out because it cannot be deduced through the conversion from array to span.
    // Position 6 reads row 2 of a regular table (6 % 4) but row 0 of a special one (6 % 2).
    return isSpecialPlaylist ? kidThemeEntry<T>(special, position) : kidThemeEntry<T>(regular, position);
}

}  // namespace

JEXKidPlaylistTheme::ImageNames JEXKidPlaylistTheme::imageNames(std::int64_t position, bool isSpecialPlaylist) {
    switch (position % 4) {
        case 0:
            return isSpecialPlaylist ? ImageNames{"OrangeOrange", "TreeFrogGreen"}
                                     : ImageNames{"WattleYellow", "JEXBlue"};
        case 1:
            return isSpecialPlaylist ? ImageNames{"TreeFrogGreen", "organic-shape-line"}
                                     : ImageNames{"SkyBlue", "WattleYellow"};
        case 2:
            return isSpecialPlaylist ? ImageNames{"WattleYellow", "SkyBlue"} : ImageNames{"TreeFrogGreen", "AppleRed"};
        case 3:
            return isSpecialPlaylist ? ImageNames{"TreeFrogGreen", "OrangeOrange"}
                                     : ImageNames{"WattleYellow", "SkyBlue"};
        // Reached only by remainders -1, -2 and -3, since C++ keeps the sign of the position.
        default:
            return isSpecialPlaylist ? ImageNames{"SkyBlue", "JEXBlue"} : ImageNames{"WattleYellow", "AppleRed"};
    }
}

ui::Color JEXKidPlaylistTheme::thumnailBackgroundColor() const {
    return ui::Color::white();
}

ui::Color JEXKidPlaylistTheme::durationBackgroundColor() const {
    return design::color(design::Palette::Brand::Wumbly::skyBlue);
}

DecorationImages JEXKidPlaylistTheme::getImages(std::int64_t position, bool isSpecialPlaylist) const {
    const auto names = imageNames(position, isSpecialPlaylist);
    // The views in `names` point at string literals, so they stay valid while the strings are
    // built from them.
    return DecorationImages{ui::Image::named(std::string(names.big)), ui::Image::named(std::string(names.small))};
}

std::optional<ui::Point> JEXKidPlaylistTheme::bigShapePadding(std::int64_t position, bool isSpecialPlaylist) const {
    return kidThemeLookup(kKidBigPaddingsRegular, kKidBigPaddingsSpecial, position, isSpecialPlaylist);
}

std::optional<ui::Size> JEXKidPlaylistTheme::bigShapeSize(std::int64_t position, bool isSpecialPlaylist) const {
    return kidThemeLookup(kKidBigSizesRegular, kKidBigSizesSpecial, position, isSpecialPlaylist);
}

std::optional<ui::Point> JEXKidPlaylistTheme::smallShapePadding(std::int64_t position, bool isSpecialPlaylist) const {
    return kidThemeLookup(kKidSmallPaddingsRegular, kKidSmallPaddingsSpecial, position, isSpecialPlaylist);
}

std::optional<ui::Size> JEXKidPlaylistTheme::smallShapeSize(std::int64_t position, bool isSpecialPlaylist) const {
    return kidThemeLookup(kKidSmallSizesRegular, kKidSmallSizesSpecial, position, isSpecialPlaylist);
}

}  // namespace orvio
