#include "ui/terminal/TerminalPicture.h"

#include <chafa.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "ui/render/Render.h"
#include "ui/terminal/TerminalFrame.h"
#include "ui/toolkit/Window.h"

extern char** environ;

namespace ui {

namespace {

constexpr int kDefaultCellWidth = 10;
constexpr int kDefaultCellHeight = 20;

std::string lowered(const char* text) {
    std::string out = text ? text : "";
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

/// The terminal's sequences as libchafa's database knows them from the environment.
ChafaTermInfo* detectedTermInfo() {
    return chafa_term_db_detect(chafa_term_db_get_default(), environ);
}

bool directColour() {
    const std::string colourTerm = lowered(std::getenv("COLORTERM"));
    return colourTerm == "truecolor" || colourTerm == "24bit";
}

}  // namespace

PictureMode detectPictureMode() {
    const std::string forced = lowered(std::getenv("ORVIO_PICTURE"));
    if (forced == "symbols") return PictureMode::symbols;
    if (forced == "sixels" || forced == "sixel") return PictureMode::sixels;
    if (forced == "kitty") return PictureMode::kitty;
    ChafaTermInfo* info = detectedTermInfo();
    PictureMode mode = PictureMode::symbols;
    if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1))
        mode = PictureMode::kitty;
    else if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_SIXELS))
        mode = PictureMode::sixels;
    chafa_term_info_unref(info);
    return mode;
}

PictureArea pictureAreaOf(int fd, int columns, int rows) {
    PictureArea area{std::max(0, columns), std::max(0, rows), 0, 0};
    winsize ws{};
    if (fd >= 0 && ::ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0 && ws.ws_xpixel > 0 &&
        ws.ws_ypixel > 0) {
        area.cellWidth = ws.ws_xpixel / ws.ws_col;
        area.cellHeight = ws.ws_ypixel / ws.ws_row;
    }
    return area;
}

std::string terminalPicture(const Bitmap& bitmap, const PictureArea& area, PictureMode mode) {
    if (bitmap.width <= 0 || bitmap.height <= 0 || area.columns <= 0 || area.rows <= 0) return {};
    const int cellWidth = area.cellWidth > 0 ? area.cellWidth : kDefaultCellWidth;
    const int cellHeight = area.cellHeight > 0 ? area.cellHeight : kDefaultCellHeight;
    // The widest picture of the bitmap's aspect that fits, in cells.
    const double aspect = static_cast<double>(bitmap.width) / bitmap.height;
    int width = area.columns;
    int height = std::max(1, static_cast<int>(width * cellWidth / aspect / cellHeight + 0.5));
    if (height > area.rows) {
        height = area.rows;
        width = std::clamp(static_cast<int>(height * cellHeight * aspect / cellWidth + 0.5), 1, area.columns);
    }
    const int left = (area.columns - width) / 2;

    ChafaCanvasConfig* config = chafa_canvas_config_new();
    chafa_canvas_config_set_geometry(config, width, height);
    chafa_canvas_config_set_cell_geometry(config, cellWidth, cellHeight);
    chafa_canvas_config_set_canvas_mode(config, directColour() || mode != PictureMode::symbols
                                                    ? CHAFA_CANVAS_MODE_TRUECOLOR
                                                    : CHAFA_CANVAS_MODE_INDEXED_256);
    chafa_canvas_config_set_pixel_mode(config, mode == PictureMode::kitty    ? CHAFA_PIXEL_MODE_KITTY
                                               : mode == PictureMode::sixels ? CHAFA_PIXEL_MODE_SIXELS
                                                                             : CHAFA_PIXEL_MODE_SYMBOLS);
    ChafaSymbolMap* symbols = chafa_symbol_map_new();
    chafa_symbol_map_add_by_tags(symbols, static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_HALF |
                                                                       CHAFA_SYMBOL_TAG_QUAD | CHAFA_SYMBOL_TAG_SPACE));
    chafa_canvas_config_set_symbol_map(config, symbols);
    // Less search for the best symbol of each cell than libchafa's default: a redraw keeps within a TV frame.
    chafa_canvas_config_set_work_factor(config, 0.2F);
    ChafaCanvas* canvas = chafa_canvas_new(config);
    chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, bitmap.rgba.data(), bitmap.width,
                                 bitmap.height, bitmap.width * 4);
    // Symbols print with the fallback sequences (every terminal that shows colour knows them); graphics need the
    // detected terminal's own.
    ChafaTermInfo* info = mode == PictureMode::symbols ? chafa_term_db_get_fallback_info(chafa_term_db_get_default())
                                                       : detectedTermInfo();
    GString* printed = chafa_canvas_print(canvas, info);
    const std::string body(printed->str, printed->len);
    g_string_free(printed, TRUE);
    chafa_term_info_unref(info);
    chafa_canvas_unref(canvas);
    chafa_symbol_map_unref(symbols);
    chafa_canvas_config_unref(config);

    const std::string indent = left > 0 ? "\x1b[" + std::to_string(left) + "C" : std::string();
    std::string out;
    if (mode != PictureMode::symbols) {
        out = "\x1b[2J\x1b[H" + indent + body;
        return out;
    }
    int row = 0;
    std::size_t start = 0;
    while (start <= body.size() && row < area.rows) {
        std::size_t end = body.find('\n', start);
        if (end == std::string::npos) end = body.size();
        if (end == start && end == body.size()) break;
        if (row > 0) out += "\r\n";
        out += "\x1b[0m\x1b[K" + indent;
        out.append(body, start, end - start);
        out += "\x1b[0m";
        ++row;
        start = end + 1;
    }
    for (; row < area.rows; ++row) {
        if (row > 0) out += "\r\n";
        out += "\x1b[K";
    }
    return out;
}

int windowPictureWidth(const PictureArea& area, PictureMode mode) {
    // A symbol is 8 pixels wide, whatever the terminal's cells measure; graphics show the terminal's own pixels.
    const int cell = mode != PictureMode::symbols && area.cellWidth > 0 ? area.cellWidth : 8;
    return std::clamp(area.columns * cell, 320, kSnapshotWidth);
}

std::string windowPicture(const Window& window, const PictureArea& area, PictureMode mode) {
    // Drawn no larger than the terminal shows it, so libchafa has little to shrink; into the renderer's frame canvas,
    // reused from frame to frame (a picture of the same size each time).
    const int width = windowPictureWidth(area, mode);
    return terminalPicture(renderWindowFrame(window, width, width * kSnapshotHeight / kSnapshotWidth), area, mode);
}

std::string pictureFrame(const std::string& picture, int rows, int columns, const std::vector<std::string>& status) {
    std::string out = "\x1b[?2026h\x1b[H" + picture;
    const int first = std::max(1, rows - static_cast<int>(status.size()) + 1);
    for (std::size_t i = 0; i < status.size() && first + static_cast<int>(i) <= rows; ++i) {
        out += "\x1b[" + std::to_string(first + static_cast<int>(i)) + ";1H\x1b[K\x1b[7m";
        out += cutToColumns(status[i], columns);
        out += "\x1b[0m";
    }
    out += "\x1b[?2026l";
    return out;
}

std::filesystem::path nextScreenFile(const std::filesystem::path& dir) {
    int highest = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() < 8 || name.substr(name.size() - 4) != ".png") continue;
        const std::string stem = name.substr(0, name.size() - 4);
        if (!std::all_of(stem.begin(), stem.end(), [](char c) { return c >= '0' && c <= '9'; }) || stem.size() > 9)
            continue;
        highest = std::max(highest, std::stoi(stem));
    }
    char name[24];
    std::snprintf(name, sizeof name, "%04d.png", highest + 1);
    return dir / name;
}

std::optional<std::string> writeSnapshot(const Window& window, const std::filesystem::path& file) {
    // A saved screen needs room for its own pixels and its whole artwork while it is drawn: what the terminal's
    // pictures keep from frame to frame (their canvas too) goes first, and the next of them draws it again.
    releaseKeptPictures();
    return writePng(renderSnapshot(window), file);
}

}  // namespace ui
