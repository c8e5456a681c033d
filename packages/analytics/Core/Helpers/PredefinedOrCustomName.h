#pragma once
// A predefined value of a closed list or any custom text: the words of module events, content types and content
// sources.
//
//   PredefinedOrCustomName<ModuleLabel>::predefined(ModuleLabel::view_content).value();   // "view_content"
//   PredefinedOrCustomName<ModuleAction>::custom("switch").value();                     // "switch"
#include <concepts>
#include <string>
#include <variant>

#include "analytics/Core/RawTable.h"

namespace analytics {

/// The text of a predefined value. By default the raw value; a type with a text of its own specialises this.
template <class T>
struct PredefinedValueOf {
    static std::string value(T v) { return std::string(toRaw(v)); }
};

template <class T>
concept PredefinedValue = requires(T v) {
    { PredefinedValueOf<T>::value(v) } -> std::convertible_to<std::string>;
};

/// A predefined name or a custom text. No equality of its own.
template <PredefinedValue T>
class PredefinedOrCustomName {
public:
    struct Predefined {
        T name;
    };
    struct Custom {
        std::string text;
    };

    static PredefinedOrCustomName predefined(T name) { return PredefinedOrCustomName(Predefined{name}); }
    static PredefinedOrCustomName custom(std::string text) { return PredefinedOrCustomName(Custom{std::move(text)}); }

    /// The custom text unchanged, or the predefined value's text.
    std::string value() const {
        if (const auto* p = std::get_if<Predefined>(&value_)) return PredefinedValueOf<T>::value(p->name);
        return std::get<Custom>(value_).text;
    }
    const std::variant<Predefined, Custom>& kind() const { return value_; }
    const T* predefinedName() const {
        const auto* p = std::get_if<Predefined>(&value_);
        return p ? &p->name : nullptr;
    }
    const std::string* customText() const {
        const auto* c = std::get_if<Custom>(&value_);
        return c ? &c->text : nullptr;
    }

protected:
    explicit PredefinedOrCustomName(std::variant<Predefined, Custom> v) : value_(std::move(v)) {}

private:
    std::variant<Predefined, Custom> value_;
};

}  // namespace analytics
