#pragma once
// Focus environments (views, controllers, focus guides), the context of a focus update and the coordinator of the
// animations that run with it.
#include <functional>
#include <memory>
#include <vector>

namespace ui {

class View;
class Window;

enum class FocusHeading { none = 0, up = 1, down = 2, left = 4, right = 8, next = 16, previous = 32 };

struct FocusUpdateContext {
    std::shared_ptr<View> previouslyFocusedView;
    std::shared_ptr<View> nextFocusedView;
    FocusHeading focusHeading = FocusHeading::none;
    /// The item ids the same as the views here (cells and buttons are views).
    std::shared_ptr<View> previouslyFocusedItem() const { return previouslyFocusedView; }
    std::shared_ptr<View> nextFocusedItem() const { return nextFocusedView; }
};

/// Collects the animations to run with a focus update; the engine runs them, in the order added, once every
/// environment has been told.
class FocusAnimationCoordinator {
public:
    enum class Kind { plain, focusing, unfocusing };
    struct Entry {
        Kind kind;
        std::function<void()> animations;
        std::function<void()> completion;
    };

    void addCoordinatedAnimations(std::function<void()> animations, std::function<void()> completion = {}) {
        entries_.push_back({Kind::plain, std::move(animations), std::move(completion)});
    }
    void addCoordinatedFocusingAnimations(std::function<void()> animations, std::function<void()> completion = {}) {
        entries_.push_back({Kind::focusing, std::move(animations), std::move(completion)});
    }
    void addCoordinatedUnfocusingAnimations(std::function<void()> animations, std::function<void()> completion = {}) {
        entries_.push_back({Kind::unfocusing, std::move(animations), std::move(completion)});
    }
    std::vector<Entry>& entries() { return entries_; }

private:
    std::vector<Entry> entries_;
};

class FocusEnvironment {
public:
    virtual ~FocusEnvironment() = default;

    /// Where focus should go inside this environment, in order of preference.
    virtual std::vector<std::shared_ptr<FocusEnvironment>> preferredFocusEnvironments() const { return {}; }
    /// Any environment on the old or new chain may refuse an update.
    virtual bool shouldUpdateFocus(const FocusUpdateContext&) { return true; }
    virtual void didUpdateFocus(const FocusUpdateContext&, FocusAnimationCoordinator&) {}
    /// The environment this one sits in.
    virtual std::shared_ptr<FocusEnvironment> parentFocusEnvironment() const = 0;
    /// This environment in shared ownership.
    virtual std::shared_ptr<FocusEnvironment> focusEnvironment() = 0;
    /// The window the environment is in, if any.
    virtual std::shared_ptr<Window> focusWindow() const = 0;

    /// Asks for focus to move to this environment's preferred focus at the end of the turn (when the focused
    /// item lies inside this environment, or nothing usable is focused).
    void setNeedsFocusUpdate();
    /// Runs a pending focus update now.
    void updateFocusIfNeeded();
};

}  // namespace ui
