/*
 * Derives an address, a label and an action name from whichever of three element kinds is held,
 * testing the kinds in turn.
 */
#include "analytics/Core/ModuleEvents/InteractedElement.h"

namespace analytics {

std::string InteractedElement::uri() const {
    if (const auto* b = std::get_if<Button>(&value_)) return "app://button/" + b->name;
    if (const auto* c = std::get_if<Custom>(&value_)) return "app://" + c->kind + "/" + c->label;
    // Only the selection remains once the other two are ruled out; a fourth kind would need its
    // own branch in each method here, or std::get would throw.
    const auto& s = std::get<ContentSelection>(value_);
    return s.source.asString() + "://" + s.path + "/" + s.label;
}

std::string InteractedElement::elementLabel() const {
    if (const auto* b = std::get_if<Button>(&value_)) return b->name;
    if (const auto* c = std::get_if<Custom>(&value_)) return c->label;
    return std::get<ContentSelection>(value_).label;
}

PredefinedOrCustomName<ModuleAction> InteractedElement::moduleActionType() const {
    using Action = PredefinedOrCustomName<ModuleAction>;
    if (std::holds_alternative<Button>(value_)) return Action::custom("click");
    if (const auto* c = std::get_if<Custom>(&value_)) return Action::custom(c->action);
    return Action::custom(std::get<ContentSelection>(value_).action);
}

}  // namespace analytics
