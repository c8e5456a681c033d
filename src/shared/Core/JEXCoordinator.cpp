#include "shared/Core/JEXCoordinator.h"

#include <algorithm>

namespace orvio {

void JEXCoordinator::add(const std::shared_ptr<JEXCoordinator>& child) {
    if (!child) return;
    const auto root = child->rootViewController();
    Children children = children_;
    const bool shown = std::any_of(children.begin(), children.end(), [&](const std::shared_ptr<JEXCoordinator>& c) {
        return c->rootViewController() == root;
    });
    if (shown) return;
    children.push_back(child);
    children_ = std::move(children);
}

void JEXCoordinator::remove(const JEXCoordinator& child) {
    Children children = children_;
    std::erase_if(children, [&](const std::shared_ptr<JEXCoordinator>& c) { return c.get() == &child; });
    // The old list goes when this function returns, so a child released here ends after the list is consistent.
    children_.swap(children);
}

void JEXCoordinator::remove(const Children& children) {
    for (const auto& child : children) {
        if (child) remove(*child);
    }
}

void JEXCoordinator::removeAllChildCoordinators() {
    const Children children = children_;
    for (const auto& child : children) child->removeAllChildCoordinators();
    Children none;
    children_.swap(none);
}

std::shared_ptr<JEXCoordinator> JEXCoordinator::findCoordinator(const ui::ViewController& controller) {
    if (rootViewController().get() == &controller) return shared_from_this();
    std::shared_ptr<JEXCoordinator> found;
    const Children children = children_;
    for (const auto& child : children) {
        if (auto match = child->findCoordinator(controller)) found = std::move(match);
    }
    return found;
}

void JEXCoordinator::removeExpiredChildCoordinators(const ViewControllers& removed) {
    Children expired;
    for (const auto& child : children_) {
        const auto root = child->rootViewController();
        if (std::find(removed.begin(), removed.end(), root) != removed.end()) expired.push_back(child);
    }
    remove(expired);
}

void JEXCoordinator::didRequestDismiss(const std::shared_ptr<JEXCoordinator>& coordinator) {
    if (coordinator) remove(*coordinator);
}

void JEXCoordinator::setAsDismissalDelegate(JEXScreenCoordinator& coordinator) {
    if (dynamic_cast<JEXAcceptsDismissalDelegate*>(&coordinator) == nullptr) return;
    coordinator.setDelegate(std::static_pointer_cast<JEXCoordinatorDismissable>(shared_from_this()));
}

void JEXScreenCoordinator::requestDismissalFromDelegate() {
    const auto self = weak_from_this().lock();  // the delegate may drop the last owner
    if (!self) return;                          // ending already
    if (auto delegate = delegate_.lock()) delegate->didRequestDismiss(self);
}

}  // namespace orvio
