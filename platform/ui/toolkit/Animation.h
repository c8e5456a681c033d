#pragma once
// View animations: the block runs at once and its values apply at once; the completion (finished = true) runs in
// the next turn whatever the duration, delay or the enabled flag. Every call is recorded (duration, delay, curve,
// options), and so are the coordinated focus animations (with their kind).
#include <functional>
#include <string>
#include <vector>

namespace ui {

class View;

/// Animation option bits (curves in bits 16-19, transitions in bits 20-23).
namespace AnimationOptions {
inline constexpr unsigned none = 0;
inline constexpr unsigned layoutSubviews = 1 << 0;
inline constexpr unsigned allowUserInteraction = 1 << 1;
inline constexpr unsigned beginFromCurrentState = 1 << 2;
inline constexpr unsigned repeat = 1 << 3;
inline constexpr unsigned autoreverse = 1 << 4;
inline constexpr unsigned curveEaseInOut = 0 << 16;
inline constexpr unsigned curveEaseIn = 1 << 16;
inline constexpr unsigned curveEaseOut = 2 << 16;
inline constexpr unsigned curveLinear = 3 << 16;
inline constexpr unsigned transitionCrossDissolve = 5 << 20;
}  // namespace AnimationOptions

enum class AnimationCurve { easeInOut, easeIn, easeOut, linear };

struct RecordedAnimation {
    /// "animate", "transition", "focus", "focusing" or "unfocusing".
    std::string kind;
    double duration = 0;
    double delay = 0;
    AnimationCurve curve = AnimationCurve::easeInOut;
    unsigned options = 0;
    /// False when animations were disabled (the block still ran).
    bool animated = true;
};

using AnimationCompletion = std::function<void(bool finished)>;

void animate(double duration, double delay, unsigned options, const std::function<void()>& animations,
             AnimationCompletion completion = {});
void animate(double duration, const std::function<void()>& animations, AnimationCompletion completion = {});
/// A transition of `view` (cross-dissolve and the like).
void transition(View& view, double duration, unsigned options, const std::function<void()>& animations,
                AnimationCompletion completion = {});
/// Runs `actions` with animations off (nothing inside is recorded as animated).
void performWithoutAnimation(const std::function<void()>& actions);
void setAnimationsEnabled(bool enabled);
bool areAnimationsEnabled();
/// The duration of the animation block running now (a coordinated focus animation's included), else 0.
double inheritedAnimationDuration();

/// Every animation recorded so far in this process, oldest first (tests clear it).
std::vector<RecordedAnimation>& recordedAnimations();

namespace detail {
/// Runs `block` as a coordinated focus animation of `kind`, recorded (the focus engine).
void runCoordinatedFocusAnimation(const std::string& kind, const std::function<void()>& block);
}  // namespace detail

}  // namespace ui
