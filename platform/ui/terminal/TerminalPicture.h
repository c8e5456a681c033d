#pragma once
// The window as a picture on a terminal, drawn through libchafa: sixel or kitty graphics where the terminal
// supports them, coloured block symbols otherwise, fitted to the terminal with its aspect kept. And the screens the
// interactive host saves (`<dir>/NNNN.png`).
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ui/graphics/Image.h"

namespace ui {

class Window;

enum class PictureMode { symbols, sixels, kitty };

/// The mode for the terminal the environment describes: `ORVIO_PICTURE` (symbols, sixels or kitty) when set, else
/// what libchafa's terminal database finds from TERM and the terminal's own variables, else symbols.
PictureMode detectPictureMode();

struct PictureArea {
    int columns = 80;
    int rows = 23;
    /// A cell's size in pixels when the terminal tells it (0: unknown, taken as 10 × 20).
    int cellWidth = 0;
    int cellHeight = 0;
};

/// `columns` × `rows` cells of the terminal on `fd`, with its cells' pixel size when it tells it.
PictureArea pictureAreaOf(int fd, int columns, int rows);

/// The picture fitted to `area` with its aspect kept (cells twice as tall as wide unless told otherwise): `rows`
/// lines, each starting at the left edge, the picture centred with blank cells beside and under it. Symbols end each
/// line with "\r\n" but the last; graphics are one image sent from the top left, followed by moving the cursor to
/// the last row. Empty for an empty bitmap or area.
std::string terminalPicture(const Bitmap& bitmap, const PictureArea& area, PictureMode mode);

/// The width in pixels `windowPicture` draws the window at: 8 pixels a column for symbols (a symbol's own width),
/// the terminal's cell width for graphics when it tells it (else 8), within 320 and the snapshot's width.
int windowPictureWidth(const PictureArea& area, PictureMode mode);

/// The window drawn for `area` (no larger than the terminal shows it) and put there by `terminalPicture`.
std::string windowPicture(const Window& window, const PictureArea& area, PictureMode mode);

/// A whole frame for a terminal of `rows` rows: the picture from the top left, the status lines (shown inverse, cut
/// to `columns`) on the last rows.
std::string pictureFrame(const std::string& picture, int rows, int columns, const std::vector<std::string>& status);

/// The file name after the highest `NNNN.png` in `dir` (0001.png in an empty or missing folder).
std::filesystem::path nextScreenFile(const std::filesystem::path& dir);

/// Writes the window at the snapshot size to `file` (the `s` key); the reason when it could not. What the window's
/// pictures keep is let go first (the next window picture draws it again), so the saved screen has room.
std::optional<std::string> writeSnapshot(const Window& window, const std::filesystem::path& file);

}  // namespace ui
