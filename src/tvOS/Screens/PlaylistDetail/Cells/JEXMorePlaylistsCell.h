#pragma once
// A collection cell type of the playlist page with no content of its own (the More Playlists section uses the
// rail cell and the playlist card cell).
#include <string>

#include "ui/toolkit/CollectionViewCell.h"

namespace orvio {

class JEXMorePlaylistsCell : public ui::CollectionViewCell {
public:
    static constexpr const char* reuseIdentifier = "JEXMorePlaylistsCell";
    explicit JEXMorePlaylistsCell(ui::Rect frame = {}) : ui::CollectionViewCell(frame) {}
    std::string typeName() const override { return "JEXMorePlaylistsCell"; }
};

}  // namespace orvio
