#pragma once
// Tabs. The tab items are focusable views in a row at the top; focus moving onto one selects it and tells the
// delegate; up from the selected content's top reaches the selected item; down returns to the content's preferred
// focus. Setting the selection in code does not tell the delegate. After `setViewControllers` while in a window,
// and when the controller becomes a window's root, the delegate is told once, in the next turn, about the
// selected tab.
//
// The bar slides up out of sight when focus moves from it into the content and comes back when focus returns to it
// (on up from the content's top); while it is away it lies above the window, marked as off screen on purpose. A
// scroll view under the bar's place adds the part of the bar's height it lies under to its top inset
// (ui/toolkit/ScrollView.h), whether the bar is in sight or not, so the content does not jump as the bar comes and
// goes.
#include <memory>
#include <optional>
#include <vector>

#include "ui/toolkit/ViewController.h"

namespace ui {

class TabBarController;
class View;

class TabBarControllerDelegate {
public:
    virtual ~TabBarControllerDelegate() = default;
    virtual void didSelect(TabBarController&, ViewController&) {}
};

class TabBarController : public ViewController {
public:
    std::string typeName() const override { return "TabBarController"; }

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return controllers_; }
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated = false);
    int selectedIndex() const { return selected_; }
    void setSelectedIndex(int index);
    std::shared_ptr<ViewController> selectedViewController() const;
    void setSelectedViewController(const std::shared_ptr<ViewController>& controller);
    std::shared_ptr<TabBarControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<TabBarControllerDelegate>& d) { delegate_ = d; }

    /// The bar's height.
    static constexpr double kTabBarHeight = 140;

    /// The bar holding the tab items.
    std::shared_ptr<View> tabBar();
    /// Whether the bar is away (slid up above the window).
    bool isTabBarHidden() const { return barHidden_; }
    /// Slides the bar away or back (at once, as every animation here).
    void setTabBarHidden(bool hidden);
    /// The item view of tab `index` (null when out of range).
    std::shared_ptr<View> tabItemView(int index);
    /// A tab's title or image changed: each tab takes its new width and the row is centred again.
    void tabBarItemDidChange();

    void loadView() override;
    void viewDidLoad() override;
    std::vector<std::shared_ptr<FocusEnvironment>> preferredFocusEnvironments() const override;
    void didUpdateFocus(const FocusUpdateContext& context, FocusAnimationCoordinator& coordinator) override;
    void didBecomeWindowRoot() override;

private:
    void rebuildBar();
    void layOutItems();
    void showSelected(const std::shared_ptr<ViewController>& previous);
    void tellDelegateNextTurn();

    std::vector<std::shared_ptr<ViewController>> controllers_;
    int selected_ = 0;
    std::weak_ptr<TabBarControllerDelegate> delegate_;
    std::shared_ptr<View> bar_;
    std::shared_ptr<View> content_;
    bool barHidden_ = false;
};

/// The part of a tab bar's height that `view` lies under when it lies in a tab's content and not inside another
/// scroll view's content (a scroll view there adds it to its top inset); 0 elsewhere.
double tabBarOverlap(const View& view);

/// What the tab item `item` shows beside its title: its controller's selected image while the tab is selected and
/// one is set, else its image; none for a tab without one and for a view that is no tab item.
std::optional<Image> tabItemImage(const View& item);

/// Where the on-screen keyboard's band starts for `field`, a field being edited: below its tab's bar while the bar is
/// in sight, so that the bar's focused item is seen; 0 (the window's top) elsewhere.
double keyboardTop(const View& field);

}  // namespace ui
