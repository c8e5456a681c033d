#pragma once
// The element a user interacted with in a module: a button, a custom element (kind, label, action name) or a
// content selection (source, path, label, action name). Its action is always a custom action name, also when
// the text equals a predefined one. Texts are joined without escaping or trimming.
#include <string>
#include <variant>

#include "analytics/Core/Content/ContentSource.h"
#include "analytics/Core/ModuleEvents/PredefinedOrCustomName.h"

namespace analytics {

class InteractedElement {
public:
    struct Button {
        std::string name;
    };
    struct Custom {
        std::string kind;
        std::string label;
        std::string action;
    };
    struct ContentSelection {
        ContentSourceType source;
        std::string path;
        std::string label;
        std::string action;
    };

    static InteractedElement button(std::string name) { return InteractedElement(Button{std::move(name)}); }
    static InteractedElement custom(std::string kind, std::string label, std::string action) {
        return InteractedElement(Custom{std::move(kind), std::move(label), std::move(action)});
    }
    static InteractedElement contentSelection(ContentSourceType source, std::string path, std::string label,
                                              std::string action) {
        return InteractedElement(
            ContentSelection{std::move(source), std::move(path), std::move(label), std::move(action)});
    }

    /// "app://button/<name>", "app://<kind>/<label>" or "<source>://<path>/<label>".
    std::string uri() const;
    std::string elementLabel() const;
    /// custom("click") for a button, else custom(<action name>).
    PredefinedOrCustomName<ModuleAction> moduleActionType() const;

    const std::variant<Button, Custom, ContentSelection>& value() const { return value_; }

private:
    explicit InteractedElement(std::variant<Button, Custom, ContentSelection> v) : value_(std::move(v)) {}
    std::variant<Button, Custom, ContentSelection> value_;
};

}  // namespace analytics
