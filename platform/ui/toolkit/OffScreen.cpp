/*
 * Keeps a process-wide list of weak references to marked objects, so a mark never extends a view's
 * life.
 */
#include "ui/toolkit/OffScreen.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "ui/toolkit/Object.h"

namespace ui {

namespace {

std::vector<std::weak_ptr<Object>>& offScreenOnPurpose() {
    static std::vector<std::weak_ptr<Object>> views;
    return views;
}

}  // namespace

void setIntentionallyOffScreen(Object& view, bool offScreen) {
    detail::requireMainThread("ui::setIntentionallyOffScreen");
    auto& views = offScreenOnPurpose();
    // Drops expired entries along with any earlier mark of this view, so marking twice leaves one
    // entry and passing false simply leaves it unlisted.
    std::erase_if(views, [&](const auto& weak) {
        auto object = weak.lock();
        return !object || object.get() == &view;
    });
    if (offScreen) views.push_back(view.shared_from_this());
}

bool isIntentionallyOffScreen(const Object& view) {
    for (const auto& weak : offScreenOnPurpose())
        if (auto object = weak.lock(); object && object.get() == &view) return true;
    return false;
}

}  // namespace ui
