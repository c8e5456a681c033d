#pragma once
// Test support: short forms for building event contexts and reading texts back out of contexts and JSON.
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "analytics/Core/Context/ContextValue.h"
#include "analytics/Core/Events/Event.h"
#include "json/Value.h"

namespace analytics::testing_support {

inline ContextValue text(std::string value) {
    return ContextValue::text(std::move(value));
}

/// A context of the given event family with the given entries.
inline ContextDict context(std::string_view family,
                           std::initializer_list<std::pair<const std::string, ContextValue>> entries) {
    ContextDict dict;
    dict.set(Event::eventFamilyNameKey, text(std::string(family)));
    for (const auto& [key, value] : entries) dict.set(key, value);
    return dict;
}

/// The text under `key`, or none when it is absent or another kind.
inline std::optional<std::string> textAt(const json::Object& object, std::string_view key) {
    const json::Value* value = object.find(key);
    if (!value || !value->isString()) return std::nullopt;
    return value->asString();
}

/// The text under `key` in a context, or "<missing>".
inline const std::string& textIn(const ContextDict& dict, std::string_view key) {
    static const std::string missing = "<missing>";
    const auto* value = get_as<std::string>(dict, key);
    return value ? *value : missing;
}

}  // namespace analytics::testing_support
