#pragma once
// The children's look of playlist cards: two coloured decoration shapes around the thumbnails, chosen and placed
// by the card's position in its rail. Regular cards cycle through four placements, special playlists through two
// (their pictures still follow the four-row table). A negative position gets the last row of the picture table
// and no placements. Stateless; the tables are constants.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "shared/Components/CardView/tvos/Playlist/JEXPlaylistDataSource.h"

namespace orvio {

class JEXKidPlaylistTheme final : public JEXPlaylistThemeProvider {
public:
    /// The app images of the shapes, big then small, for a position (remainder 4 with the position's sign).
    struct ImageNames {
        std::string_view big;
        std::string_view small;
    };
    static ImageNames imageNames(std::int64_t position, bool isSpecialPlaylist);

    /// White.
    ui::Color thumnailBackgroundColor() const override;
    /// The children's brand sky blue.
    ui::Color durationBackgroundColor() const override;
    /// The app images named by `imageNames`; a missing image is absent, the pair is always given.
    DecorationImages getImages(std::int64_t position, bool isSpecialPlaylist) const override;
    std::optional<ui::Point> bigShapePadding(std::int64_t position, bool isSpecialPlaylist) const override;
    std::optional<ui::Size> bigShapeSize(std::int64_t position, bool isSpecialPlaylist) const override;
    std::optional<ui::Point> smallShapePadding(std::int64_t position, bool isSpecialPlaylist) const override;
    std::optional<ui::Size> smallShapeSize(std::int64_t position, bool isSpecialPlaylist) const override;
};

}  // namespace orvio
