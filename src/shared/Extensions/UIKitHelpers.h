#pragma once
// Small view helpers: adding a subview and configuring it in one expression, the item or row under a view,
// reloading only the table sections that exist, and the view controller at the front of the screen.
#include <memory>
#include <optional>
#include <utility>

#include "ui/graphics/Geometry.h"
#include "ui/toolkit/CollectionView.h"
#include "ui/toolkit/StackView.h"
#include "ui/toolkit/TableView.h"
#include "ui/toolkit/View.h"
#include "ui/toolkit/ViewController.h"

namespace orvio {

/// Adds `view` as the last subview of `parent`, then runs `then` on it (it already has its superview), and
/// answers it.
template <class T, class Then>
std::shared_ptr<T> add(ui::View& parent, std::shared_ptr<T> view, Then&& then) {
    parent.addSubview(view);
    std::forward<Then>(then)(*view);
    return view;
}

/// Appends `view` to the stack view's arranged subviews, then runs `then` on it, and answers it.
template <class T, class Then>
std::shared_ptr<T> addArranged(ui::StackView& stack, std::shared_ptr<T> view, Then&& then) {
    stack.addArrangedSubview(view);
    std::forward<Then>(then)(*view);
    return view;
}

/// The index path of the collection view's item at `point` of `view` (default: its origin); none without a view or
/// an item there.
std::optional<ui::IndexPath> indexPathForView(ui::CollectionView& collectionView, const ui::View* view,
                                              ui::Point point = {});
/// The index path of the table's row at the view's origin; none without a view or a row there.
std::optional<ui::IndexPath> indexPathForView(ui::TableView& tableView, const ui::View* view);

/// Reloads those of `sections` that the table has (each index is checked against its section count); the reload is
/// asked for even when none remains. Sections beyond the count are left out instead of reaching the table.
void safeReloadSections(ui::TableView& tableView, const ui::IndexSet& sections);

/// The controller at the front, from `base` (default: the key window's root): a navigation controller answers
/// for its visible controller (none without one), a tab bar controller for its selected one, a presenting
/// controller for the presented one; otherwise the base itself.
std::shared_ptr<ui::ViewController> getFrontViewController(std::shared_ptr<ui::ViewController> base);
std::shared_ptr<ui::ViewController> getFrontViewController();

}  // namespace orvio
