#include "analytics/Core/Content/ContentSource.h"

#include <functional>

namespace analytics {

std::string ContentSourceType::asString() const {
    if (const auto* p = std::get_if<Predefined>(&value_)) return std::string(toRaw(p->source));
    return std::get<Custom>(value_).text;
}

const ContentSource* ContentSourceType::predefinedSource() const {
    const auto* p = std::get_if<Predefined>(&value_);
    return p ? &p->source : nullptr;
}

std::size_t ContentSourceType::hashValue() const {
    std::string tag;
    if (const auto* p = std::get_if<Predefined>(&value_)) {
        tag = "predefined_";
        tag += caseName(p->source);
    } else {
        tag = "custom_";
        tag += std::get<Custom>(value_).text;
    }
    return std::hash<std::string>{}(tag);
}

}  // namespace analytics
