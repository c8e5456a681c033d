#pragma once
// Test support: whether a control's focused look shows. The window is drawn three times: with the control focused,
// with the focus on another view (the control's unfocused look), and with the control hidden (the ground behind
// it). A pixel of the control's area shows the focus when it differs by more than a threshold from both of the
// others: a focused look drawn in the ground's colours, or one the same as the unfocused look, has none. What
// changes the look counts, not what moves: each pixel of the focused picture is compared with the unfocused one
// where the view drawn last over it (the control, or a view inside it with a colour, a picture or a text) lies
// there, as the picture draws them both times (`drawnTransform`: a growth, a shift); a pixel drawn between two of
// the unfocused picture's (a picture scaled) matches them. A control that only grows or shifts when focused, or
// whose parts only do, shows no focus.
#include <functional>
#include <memory>
#include <string>

namespace ui {

class View;
class Window;

namespace testing {

struct FocusLook {
    /// The control's area in the window's picture, in pixels.
    int area = 0;
    /// Pixels of that area that differ by more than the threshold from the ground and from the unfocused look.
    int shown = 0;
    /// The largest difference from the ground of a pixel of the area while focused (the channel that moved most).
    int fromGround = 0;
    /// The same from the unfocused look (aligned on what moved).
    int fromUnfocused = 0;
    /// Whether focus reached the control and then the other view.
    bool focusMoved = false;
    /// At least this share of the area shows the focus (and at least a few pixels).
    bool visible(double share = 0.01) const;
};

/// The default threshold: a change a viewer sees at a glance on a television (a channel by a third of its range).
inline constexpr int kFocusLookThreshold = 80;

/// Moves the focus to a view and lets what that sets off run (the harness's `focus` and `settle`); true when the
/// focus is there.
using FocusMover = std::function<bool(const std::shared_ptr<View>&)>;

/// Measures `control`'s focused look in `window` against its look with the focus on `elsewhere` and the ground
/// behind it. The control is left unfocused and shown, the focus on `elsewhere`.
FocusLook measureFocusLook(const Window& window, const FocusMover& focusOn, const std::shared_ptr<View>& control,
                           const std::shared_ptr<View>& elsewhere, int threshold = kFocusLookThreshold);

/// The figures in words, for a failure message.
std::string describe(const FocusLook& look);

}  // namespace testing
}  // namespace ui
