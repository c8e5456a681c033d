/*
 * Runs animation blocks at once and records what was asked for. Both animate forms and transition
 * go through run, which logs the call, runs the block and queues the completion on the main queue.
 * The durations stack tells code inside a block, through inheritedAnimationDuration, which
 * duration applies; performWithoutAnimation and the focus animations push onto the same stack.
 * Each push needs its pop after the block.
 */
#include "ui/toolkit/Animation.h"

#include "dispatch/Queue.h"
#include "ui/toolkit/Object.h"

namespace ui {

namespace {
bool enabled = true;
// A depth and not a flag, so that leaving a nested performWithoutAnimation does not turn
// animations on again inside the outer one.
int withoutAnimationDepth = 0;
std::vector<double> durations;  // the blocks running now, innermost last

AnimationCurve curveOf(unsigned options) {
    // The curve sits in bits 16 to 19: curveLinear is 3 << 16, which shifts down to 3. Zero and
    // values above 3 give easeInOut.
    switch ((options >> 16) & 0xF) {
        case 1:
            return AnimationCurve::easeIn;
        case 2:
            return AnimationCurve::easeOut;
        case 3:
            return AnimationCurve::linear;
        default:
            return AnimationCurve::easeInOut;
    }
}

void run(const std::string& kind, double duration, double delay, unsigned options,
         const std::function<void()>& animations, AnimationCompletion completion) {
    detail::requireMainThread("ui::animate");
    const bool animated = enabled && withoutAnimationDepth == 0;
    // Recorded before the block runs, so an outer animation stands before those started inside it.
    recordedAnimations().push_back({kind, duration, delay, curveOf(options), options, animated});
    // With animations off a 0 is pushed, which hides any outer duration and keeps the pop below in
    // balance.
    durations.push_back(animated ? duration : 0);
    if (animations) animations();
    durations.pop_back();
    if (completion) dispatch::Queue::main().async([completion = std::move(completion)] { completion(true); });
}
}  // namespace

std::vector<RecordedAnimation>& recordedAnimations() {
    static std::vector<RecordedAnimation> list;
    return list;
}

void animate(double duration, double delay, unsigned options, const std::function<void()>& animations,
             AnimationCompletion completion) {
    run("animate", duration, delay, options, animations, std::move(completion));
}

void animate(double duration, const std::function<void()>& animations, AnimationCompletion completion) {
    run("animate", duration, 0, 0, animations, std::move(completion));
}

void transition(View&, double duration, unsigned options, const std::function<void()>& animations,
                AnimationCompletion completion) {
    run("transition", duration, 0, options, animations, std::move(completion));
}

void performWithoutAnimation(const std::function<void()>& actions) {
    ++withoutAnimationDepth;
    // Inside an outer animate of 0.5 seconds, the actions inherit 0 here, and 0.5 applies again
    // after the pop.
    durations.push_back(0);
    if (actions) actions();
    durations.pop_back();
    --withoutAnimationDepth;
}

void setAnimationsEnabled(bool value) {
    detail::requireMainThread("ui::setAnimationsEnabled");
    enabled = value;
}

bool areAnimationsEnabled() {
    return enabled && withoutAnimationDepth == 0;
}

double inheritedAnimationDuration() {
    return durations.empty() ? 0 : durations.back();
}

namespace detail {
void runCoordinatedFocusAnimation(const std::string& kind, const std::function<void()>& block) {
    recordedAnimations().push_back({kind, 0.3, 0, AnimationCurve::easeInOut, 0, true});
    durations.push_back(0.3);
    if (block) block();
    durations.pop_back();
}
}  // namespace detail

}  // namespace ui
