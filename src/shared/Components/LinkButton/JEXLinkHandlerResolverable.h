#pragma once
// The link (or any value) behind the sender of an action: a link button gives its link, a control or an
// accessibility custom action its `userInfo`, each only when it holds the asked type; anything else gives none.
// A link button without link gives none, whatever its `userInfo` holds.
#include <any>
#include <optional>
#include <type_traits>

#include "shared/Components/LinkButton/JEXLinkButton.h"
#include "ui/toolkit/Control.h"
#include "ui/toolkit/View.h"

namespace orvio {

/// The value of type T behind an object that sent an action: the object itself when it is a T (for object
/// types), a link button's link (T = JEXLink), a control's `userInfo` when it holds a T; none for null.
template <class T>
std::optional<T> resolveSender(const ui::Object* sender) {
    if (!sender) return std::nullopt;
    if constexpr (std::is_pointer_v<T> && std::is_base_of_v<ui::Object, std::remove_pointer_t<T>>) {
        if (auto* same = dynamic_cast<std::remove_pointer_t<T>*>(const_cast<ui::Object*>(sender))) return same;
    }
    if (const auto* button = dynamic_cast<const JEXLinkButton*>(sender)) {
        if constexpr (std::is_same_v<T, JEXLink>) {
            return button->link();
        } else {
            return std::nullopt;
        }
    }
    if (const auto* control = dynamic_cast<const ui::Control*>(sender)) {
        if (const auto* value = std::any_cast<T>(&control->userInfo)) return *value;
    }
    return std::nullopt;
}

/// The value of type T that an accessibility custom action carries; none for null or another type.
template <class T>
std::optional<T> resolveSender(const ui::AccessibilityCustomAction* action) {
    if (!action) return std::nullopt;
    if (const auto* value = std::any_cast<T>(&action->userInfo)) return *value;
    return std::nullopt;
}

inline std::optional<JEXLink> resolveSenderToLink(const ui::Object* sender) {
    return resolveSender<JEXLink>(sender);
}
inline std::optional<JEXLink> resolveSenderToLink(const ui::AccessibilityCustomAction* action) {
    return resolveSender<JEXLink>(action);
}

}  // namespace orvio
