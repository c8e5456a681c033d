#pragma once
// The window drawn as a picture, as the platform would draw it: each visible view in tree order with its layer's
// background colour, corner radius and `masksToBounds` clip, border, opacity (multiplied down the tree) and
// transform (about its centre: the focus growth); gradient and shape layers; images in their view's content mode
// (template images in the tint); labels, text views and text fields as the text model lays them out (TextModel.h),
// each run drawn in its font's face (Font.h) and fitted into the room the model gives it; blur effect views as a
// blurred, tinted copy of what lies beneath; the video surface as a test picture of the stream's name and position;
// an alert as its panel over a dimmed screen. Hidden views and views at alpha 0 draw nothing.
//
// What the platform draws itself: presentations composed by their style (a full-screen one that has appeared hides
// everything under it; over full screen keeps it; blur over full screen blurs and dims it); the focused looks of
// system buttons without a background of their own (a translucent grey platter, white with a dark title and image
// and a little larger when focused), of table rows (a white rounded background lifted by a shadow, the built-in
// title dark), of segments (`setPlatformSegment`), of the controls that show only their focus
// (`setPlatformFocusPlatter`, and any plain button: a light platter when focused) and of focused text fields (a light
// platter, the text dark); the check mark before the title of a menu entry that is on (`MenuItemButton`, in the
// title's colour); a system button's automatic image as a template; an image with the focus effect cut to its
// view's bounds and, while an ancestor is focused, lifted: larger, over a soft shadow, a light sheen across its
// upper part; the on-screen keyboard over the top of the screen with the header its screen gives it (the
// input accessory view, laid out at the width it asks for and the height its content needs), what is typed and its
// keys (digits for a number pad).
//
// Main thread (it reads the views). The engine is Cairo; `ImageRenderer` draws with the same one.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "ui/graphics/Geometry.h"
#include "ui/graphics/Image.h"

namespace ui {

class View;
class Window;
enum class BlurEffectStyle;

/// What a video surface shows: the stream's name and the playback position.
struct VideoFrame {
    std::string name;
    double position = 0;
    /// Absent for a live stream.
    std::optional<double> duration;
    bool paused = false;
    /// The player's transport bar shows over the lower part of the picture (with the times and the scrubber): the
    /// test picture then draws its bars shorter and its name higher, clear of the bar and of a subtitle raised above
    /// it, and leaves out its own position line and progress bar.
    bool controlsShown = false;
};

/// Views of the type named `typeName` draw the test picture of what `source` answers (nothing when it answers
/// nothing). The player registers its video surface.
void setVideoFrameSource(const std::string& typeName, std::function<std::optional<VideoFrame>(const View&)> source);

/// Views of the type named `typeName` draw as one of the platform's own panels (the player's info panel, an open
/// menu of its transport bar): a blur of `style` with rounded corners under their subviews, reaching `outset` points
/// past their bounds on every side (a menu's panel holds its rows that far in from its edges). What lies behind the
/// blur cannot be read: the panel is marked so for the layout check too (`setBlurredPanel`, ui/toolkit/ShownViews.h).
void setPlatformPanel(const std::string& typeName, BlurEffectStyle style, double cornerRadius, double outset = 0);

/// Buttons of the type named `typeName` draw nothing of their own until focused (or highlighted: held down, or a
/// menu's button while its menu is open), then the platform's light platter (rounded by `cornerRadius`, at most half
/// its height) under their title and image drawn dark (the player's transport-bar menus, the entries of an open
/// menu); an image that asks for its own colours keeps them.
void setPlatformFocusPlatter(const std::string& typeName, double cornerRadius);

/// Buttons of the type named `typeName` draw as segments of one of the platform's segmented controls (the player's
/// info tabs): the focused one white with a dark title, the selected one on a faint pill.
void setPlatformSegment(const std::string& typeName);

/// The size of a snapshot: the television's screen.
inline constexpr int kSnapshotWidth = 1920;
inline constexpr int kSnapshotHeight = 1080;

/// The window drawn into `width` × `height` opaque pixels (its bounds scaled to fit, black around them).
Bitmap renderWindow(const Window& window, int width = kSnapshotWidth, int height = kSnapshotHeight);
/// The same into `into`, whose storage is reused when it has the size already (a picture a frame).
void renderWindow(const Window& window, Bitmap& into, int width = kSnapshotWidth, int height = kSnapshotHeight);
/// The window at the snapshot size as a picture taken on its own (a saved screen, a script's snapshot), between the
/// frames of a picture of another size (the terminal's): the same pixels as `renderWindow`, but the artwork and
/// backdrops it draws are let go once drawn and what the frames keep stays, so that it adds only while it is drawn.
Bitmap renderSnapshot(const Window& window);
/// Where the window's picture draws `view`: the map from its drawing space (its frame's size, from 0, 0) to the
/// window's points, through the frames, bounds origins and transforms of it and its superviews and the focus growth
/// the platform gives them.
AffineTransform drawnTransform(const View& view);
/// One view and its subtree at its own bounds' size × `scale` (transparent where nothing is drawn).
Bitmap renderView(const View& view, double scale = 1.0);

/// The window drawn into a canvas the renderer keeps for pictures drawn again and again (the terminal's frames), its
/// storage reused while the size stays: valid until the next call on this thread.
const Bitmap& renderWindowFrame(const Window& window, int width, int height);

/// The bytes the renderer keeps between pictures of the window: the artwork's pixels as drawn (for every thread),
/// and the large gradients and the frames' canvas drawn on this thread (tests read it).
std::size_t keptPictureBytes();
/// Lets go of all of that (`keptPictureBytes()` is then 0): the next picture of the window draws it afresh.
void releaseKeptPictures();

/// Writes `bitmap` as PNG to `file` (its folder is made); the reason when it could not.
std::optional<std::string> writePng(const Bitmap& bitmap, const std::filesystem::path& file);
/// Whether every pixel has the same colour (an empty bitmap too).
bool isOneColour(const Bitmap& bitmap);

}  // namespace ui
