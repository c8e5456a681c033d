/*
 * Hashes a tagged text: predefined `JexBexil` becomes "predefined_jexBexil", from its case name,
 * while a custom text "a" becomes "custom_a".
 */
#include "analytics/Core/Content/ContentSource.h"

#include <functional>

namespace analytics {

std::size_t ContentSourceType::hashValue() const {
    std::string tag;
    if (const ContentSource* source = predefinedSource()) {
        tag = "predefined_";
        tag += caseName(*source);
    } else {
        tag = "custom_";
        tag += *customText();
    }
    return std::hash<std::string>{}(tag);
}

}  // namespace analytics
