#pragma once
// The renderer's own header, for its sources only: what its parts share as they paint a picture with Cairo.
//
// Render.cpp paints the window and its presentations (the view tree, focus growth, the video's test picture) and
// hands each view's content to the part that paints it: RenderLayers.cpp (colours, paths, layers' contents and
// gradients, borders, blur), RenderText.cpp (text in its faces), RenderImages.cpp (images, their pixels,
// the plain canvas of ImageRenderer), RenderControls.cpp (the platform's own looks of controls, menu entries, table
// rows, tabs and alerts) and RenderKeyboard.cpp (the on-screen keyboard).
#include <cairo.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

#include "ui/graphics/Color.h"
#include "ui/graphics/Font.h"
#include "ui/graphics/Geometry.h"
#include "ui/graphics/Image.h"
#include "ui/graphics/Text.h"
#include "ui/graphics/TextModel.h"

namespace ui {

class ActivityIndicatorView;
class AttributedString;
class Button;
class ImageView;
class Label;
class Layer;
class MenuItemButton;
class PageControl;
class ProgressView;
class TableViewCell;
class TextField;
class TextView;
class View;
enum class BlurEffectStyle;

namespace painting {

/// One picture being painted: its Cairo context, the focused view, and the colours the platform gives the labels
/// and the template and automatic images it draws on its own platters (a focused button's title turns dark), for
/// this picture only.
struct PaintState {
    cairo_t* cr = nullptr;
    const View* focused = nullptr;
    std::unordered_map<const Label*, Color> labelColours;
    std::unordered_map<const ImageView*, Color> imageTints;
};

// Colours, paths and layers (RenderLayers.cpp) ----------------------------------------------------------------------

struct Rgba {
    double r = 0, g = 0, b = 0, a = 0;
};

Rgba rgbaOf(const Color& color, double alpha = 1);
void setSource(cairo_t* cr, const Color& color, double alpha = 1);
void roundedRectPath(cairo_t* cr, const Rect& r, double radius);
/// Whether `rect` (user space) meets the clip.
bool meetsClip(cairo_t* cr, const Rect& rect);
/// `draw` cut to `rect`: what a view draws stays inside it, as the platform draws it (a glyph's ink may reach past
/// its advance).
void drawClipped(cairo_t* cr, const Rect& rect, const std::function<void()>& draw);

/// A gradient or shape layer's own drawing over `bounds`.
void drawLayerContent(cairo_t* cr, const Layer& layer, const Rect& bounds, double alpha);
void drawBorder(cairo_t* cr, const Layer& layer, const Rect& bounds, double alpha);
/// The layer's sublayers, each with its background, content, border and its own sublayers.
void drawSublayers(cairo_t* cr, const Layer& layer, double alpha);
/// What lies under `bounds` (user space) on the target, blurred (down to 1/`downscale` and back up), then the
/// style's tint over it.
void drawBlur(cairo_t* cr, const Rect& bounds, double cornerRadius, BlurEffectStyle style, double alpha,
              int downscale = 16);

// Text (RenderText.cpp) ---------------------------------------------------------------------------------------------

/// A plain or an attributed text with the font and colour of the view that shows it.
struct TextSource {
    const std::string* plain = nullptr;
    const AttributedString* attributed = nullptr;
    Font font;
    Color color;
};

TextLayout layoutOf(const TextSource& text, TextLayoutOptions options);
/// `text` in one font and colour, at most `lines` lines, centred in `box`'s height; its last line truncated.
void drawPlainText(cairo_t* cr, const std::string& text, const Font& font, const Color& color, const Rect& box,
                   TextAlignment alignment, std::size_t lines, double alpha);
void drawLabel(PaintState& s, const Label& label, const Rect& local, double alpha);
void drawTextView(PaintState& s, const TextView& view, double alpha);
void drawTextField(PaintState& s, const TextField& field, const Rect& local, double alpha);

// Images (RenderImages.cpp) -----------------------------------------------------------------------------------------

/// The surface's pixels into `out` (its storage reused when it is the same size). The surface may draw into `out`'s
/// own storage: each pixel is read before its bytes are written.
void copyPixels(cairo_surface_t* surface, Bitmap& out);
/// The image's pixels stretched over `dest`; in `tint` (keeping only their coverage) when one is given.
void drawImage(cairo_t* cr, const Image& image, const Rect& dest, const std::optional<Color>& tint, double alpha);
void drawImageView(PaintState& s, const ImageView& view, const Rect& local, double alpha);

/// A picture of a whole window begins on this thread: the cached gradients that neither the last picture nor this
/// one draws go (RenderLayers.cpp).
void beginGradientPicture();
/// Whether the artwork and gradients drawn now on this thread may be kept for the pictures that follow: not while a
/// picture taken on its own is drawn (WindowPicture).
bool keepsWhatItDraws();
/// The bytes of the gradients kept for this thread's pictures.
std::size_t keptGradientBytes();
/// Lets go of the gradients this thread keeps.
void forgetGradients();

/// While one lives, a picture of a whole window is being drawn on this thread: the decoded artwork and the cached
/// gradients that neither the last picture nor this one draws are let go, and in a picture smaller than the window
/// artwork is drawn from pixels halved to the size it is drawn at. A picture taken on its own (`single`: a saved
/// screen between the terminal's frames) lets nothing go and keeps nothing: what it finds kept it draws from, what
/// it makes is let go once drawn, so that the frames keep what they draw and nothing of another size.
class WindowPicture {
public:
    WindowPicture(bool smallerThanWindow, bool single);
    ~WindowPicture();
    WindowPicture(const WindowPicture&) = delete;
    WindowPicture& operator=(const WindowPicture&) = delete;
};

// The platform's own looks (RenderControls.cpp) ---------------------------------------------------------------------

/// A button of the system type without a background of its own: the platform draws its rounded platter.
bool hasSystemPlatter(const Button& button);
void drawSystemPlatter(PaintState& s, const Button& button, const Rect& local, double alpha);
/// A focused button of a type registered with `setPlatformFocusPlatter` (Render.h), or of the plain type
/// (rounded by `kPlainPlatterRadius`).
inline constexpr double kPlainPlatterRadius = 12;
void drawFocusPlatter(PaintState& s, const Button& button, const Rect& local, double cornerRadius, double alpha);
/// The focus effect of an image whose ancestor is focused, drawn in its enlarged space over `local` (rounded by
/// `radius`): the shadow it is lifted over, outside its shape, before it; the sheen of light over it and what lies
/// on it, onto the group they were drawn into (where they draw). The sheen's white is this opaque at its
/// brightest, the picture's top-left corner.
inline constexpr double kFocusSheenOpacity = 0.5;
void drawFocusEffectShadow(PaintState& s, const Rect& local, double radius, double alpha);
void drawFocusEffectSheen(PaintState& s, const Rect& local, double radius, double alpha);
/// The check mark of a menu entry whose state is on (nothing for any other entry).
void drawMenuCheckMark(PaintState& s, const MenuItemButton& row, double alpha);
void drawSegment(PaintState& s, const Button& segment, const Rect& local, double alpha);
void drawFocusedRow(PaintState& s, const TableViewCell& cell, const Rect& local, double alpha);
void drawProgress(PaintState& s, const ProgressView& view, const Rect& local, double alpha);
void drawSpinner(PaintState& s, const ActivityIndicatorView& view, const Rect& local, double alpha);
void drawPages(PaintState& s, const PageControl& view, const Rect& local, double alpha);
void drawAlertBackdrop(PaintState& s, const View& view, const Rect& local, double alpha);
void drawAlertButton(PaintState& s, const View& view, const Rect& local, double alpha);
void drawTabBarItem(PaintState& s, const View& view, const Rect& local, double alpha);

// The on-screen keyboard (RenderKeyboard.cpp) -----------------------------------------------------------------------

/// The keyboard over the top of a screen of `screen`'s size; `drawHeader` draws the header its screen gives it
/// (the input accessory view) where the current user space has it.
void drawKeyboard(cairo_t* cr, Size screen, const std::function<void(const View& header)>& drawHeader);

}  // namespace painting

}  // namespace ui
