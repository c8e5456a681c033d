/*
 * Finds positions in lists from a view inside them, filters section reloads, and walks the
 * controller tree to what is in front. The index path lookups convert a point into the list's own
 * coordinates and let the list answer. The front controller search calls itself on each child or
 * presented controller until none is left to follow.
 */
#include "shared/Extensions/UIKitHelpers.h"

#include "ui/toolkit/Application.h"
#include "ui/toolkit/NavigationController.h"
#include "ui/toolkit/TabBarController.h"
#include "ui/toolkit/Window.h"

namespace orvio {

std::optional<ui::IndexPath> indexPathForView(ui::CollectionView& collectionView, const ui::View* view,
                                              ui::Point point) {
    if (!view) return std::nullopt;
    return collectionView.indexPathForItem(view->convert(point, &collectionView));
}

std::optional<ui::IndexPath> indexPathForView(ui::TableView& tableView, const ui::View* view) {
    if (!view) return std::nullopt;
    return tableView.indexPathForRow(view->convert(view->bounds().origin, &tableView));
}

void safeReloadSections(ui::TableView& tableView, const ui::IndexSet& sections) {
    ui::IndexSet kept;
    for (const int section : sections) {
        // Each index is tested against the table's current count: with three sections, {-1, 2, 5}
        // leaves {2}.
        if (section >= 0 && section < tableView.numberOfSections()) kept.insert(section);
    }
    tableView.reloadSections(kept);
}

std::shared_ptr<ui::ViewController> getFrontViewController(std::shared_ptr<ui::ViewController> base) {
    if (auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(base)) {
        return getFrontViewController(navigation->visibleViewController());
    }
    if (auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(base)) {
        // A selected tab is followed before any presentation by the tab bar controller itself is
        // looked at; without a selection the search falls through to the check below.
        if (auto selected = tabs->selectedViewController()) return getFrontViewController(selected);
    }
    if (base) {
        if (auto presented = base->presentedViewController()) return getFrontViewController(presented);
    }
    return base;
}

std::shared_ptr<ui::ViewController> getFrontViewController() {
    const auto window = ui::Application::shared().keyWindow();
    // Without a key window the search starts from null, and the answer is null.
    return getFrontViewController(window ? window->rootViewController() : nullptr);
}

}  // namespace orvio
