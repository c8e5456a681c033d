#pragma once
// Small view helpers: adding a subview and configuring it in one expression, and the view controller at the front
// of the screen.
#include <memory>
#include <utility>

#include "ui/View.h"
#include "ui/ViewController.h"

namespace orvio {

/// Adds `view` as the last subview of `parent`, then runs `then` on it (it already has its superview), and
/// answers it.
template <class T, class Then>
std::shared_ptr<T> add(ui::View& parent, std::shared_ptr<T> view, Then&& then) {
    parent.addSubview(view);
    std::forward<Then>(then)(*view);
    return view;
}

/// The controller at the front, from `base` (default: the key window's root): a navigation controller answers
/// for its visible controller (none without one), a tab bar controller for its selected one, a presenting
/// controller for the presented one; otherwise the base itself.
std::shared_ptr<ui::ViewController> getFrontViewController(std::shared_ptr<ui::ViewController> base);
std::shared_ptr<ui::ViewController> getFrontViewController();

}  // namespace orvio
