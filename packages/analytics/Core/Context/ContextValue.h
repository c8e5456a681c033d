#pragma once
// The payload of every analytics event: a dictionary from text keys to values of one closed set of kinds.
//
// A `ContextValue` is exactly one of: text, 64-bit integer, double, Boolean, list of texts, date, nested
// dictionary, or a typed value (`TypedValue`: any copyable, equatable, hashable C++ value such as a
// `ContentSource`, a `LinkReferrer` or a list of experiments, which reporters read back by its exact type).
// Values are built through the named factories, so a literal never lands on the wrong kind:
//
//   ContextDict d{{"URI", ContextValue::text("orvio://home")}, {"Position", ContextValue::int64(3)}};
//   d.set("MediaSource", ContextValue::typed(ContentSource::Orvio));
//   if (const auto* s = get_as<ContentSource>(d, "MediaSource")) ...   // exact type, else nullptr
//
// Reads are exact: no widening between integers and doubles and no text-to-number. Equality and hashing cover
// the whole dictionary; `isJSONRepresentable` tells whether a value (or dictionary) can be written as JSON
// (dates, typed values and non-finite doubles cannot).
//
// Typed values hash through `hashValue(const T&)` found by argument-dependent lookup when it exists, else
// `std::hash<T>`; they compare with `operator==`.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <variant>
#include <vector>

#include "foundation/Date.h"
#include "json/Value.h"

namespace analytics {

template <class T>
concept HasHashValue = requires(const T& t) {
    { hashValue(t) } -> std::convertible_to<std::size_t>;
};

template <class T>
concept StdHashable = requires(const T& t) {
    { std::hash<T>{}(t) } -> std::convertible_to<std::size_t>;
};

template <class T>
concept ContextTypeable = std::copy_constructible<T> && std::equality_comparable<T> &&
    (HasHashValue<T> || StdHashable<T>);

/// A typed value in a context dictionary: holds one value of any `ContextTypeable` type. Copies share the
/// (immutable) value. Two boxes are equal when they hold the same type and equal values.
class TypedValue {
public:
    template <ContextTypeable T>
    static TypedValue make(T value) {
        return TypedValue(std::make_shared<const Model<T>>(std::move(value)));
    }

    /// The value when it is of type T exactly, else nullptr.
    template <class T>
    const T* get() const {
        if (model_->type() != typeid(T)) return nullptr;
        return static_cast<const T*>(model_->address());
    }
    std::type_index type() const { return model_->type(); }
    std::size_t hash() const { return model_->hash(); }

    friend bool operator==(const TypedValue& a, const TypedValue& b) {
        return a.model_ == b.model_ || a.model_->equals(*b.model_);
    }

private:
    struct Concept {
        virtual ~Concept() = default;
        virtual const std::type_info& type() const = 0;
        virtual const void* address() const = 0;
        virtual std::size_t hash() const = 0;
        virtual bool equals(const Concept& other) const = 0;
    };
    template <class T>
    struct Model final : Concept {
        explicit Model(T v) : value(std::move(v)) {}
        const std::type_info& type() const override { return typeid(T); }
        const void* address() const override { return &value; }
        std::size_t hash() const override {
            if constexpr (HasHashValue<T>) {
                return static_cast<std::size_t>(hashValue(value));
            } else {
                return std::hash<T>{}(value);
            }
        }
        bool equals(const Concept& other) const override {
            return other.type() == typeid(T) && static_cast<const Model&>(other).value == value;
        }
        T value;
    };

    explicit TypedValue(std::shared_ptr<const Concept> model) : model_(std::move(model)) {}
    std::shared_ptr<const Concept> model_;
};

struct ContextDict;

class ContextValue {
public:
    using Storage = std::variant<std::string, std::int64_t, double, bool, std::vector<std::string>, foundation::Date,
                                 std::shared_ptr<const ContextDict>, TypedValue>;

    static ContextValue text(std::string value) { return ContextValue(Storage(std::move(value))); }
    static ContextValue int64(std::int64_t value) { return ContextValue(Storage(value)); }
    static ContextValue number(double value) { return ContextValue(Storage(value)); }
    static ContextValue boolean(bool value) { return ContextValue(Storage(value)); }
    static ContextValue textList(std::vector<std::string> value) { return ContextValue(Storage(std::move(value))); }
    static ContextValue date(foundation::Date value) { return ContextValue(Storage(value)); }
    static ContextValue dict(ContextDict value);
    template <ContextTypeable T>
    static ContextValue typed(T value) {
        return ContextValue(Storage(TypedValue::make(std::move(value))));
    }

    // Exact reads: nullptr when the value is of another kind.
    const std::string* asText() const { return std::get_if<std::string>(&storage_); }
    const std::int64_t* asInt64() const { return std::get_if<std::int64_t>(&storage_); }
    const double* asDouble() const { return std::get_if<double>(&storage_); }
    const bool* asBool() const { return std::get_if<bool>(&storage_); }
    const std::vector<std::string>* asTextList() const { return std::get_if<std::vector<std::string>>(&storage_); }
    const foundation::Date* asDate() const { return std::get_if<foundation::Date>(&storage_); }
    const ContextDict* asDict() const;
    const TypedValue* asTypedValue() const { return std::get_if<TypedValue>(&storage_); }
    /// A typed value of type T exactly (nullptr for any other type or kind).
    template <class T>
    const T* asTyped() const {
        const TypedValue* box = asTypedValue();
        return box ? box->get<T>() : nullptr;
    }

    const Storage& storage() const { return storage_; }

    friend bool operator==(const ContextValue& a, const ContextValue& b);
    std::size_t hash() const;
    /// Text, integers, Booleans, lists of text, finite doubles and dictionaries of such values.
    bool isJSONRepresentable() const;

private:
    explicit ContextValue(Storage storage) : storage_(std::move(storage)) {}
    Storage storage_;
};

/// A context dictionary. Ordered by key, so iteration, output and tests are deterministic.
struct ContextDict : std::map<std::string, ContextValue, std::less<>> {
    using map::map;

    /// Inserts or replaces the value under `key`.
    void set(std::string_view key, ContextValue value) { insert_or_assign(std::string(key), std::move(value)); }
    const ContextValue* find(std::string_view key) const {
        auto it = map::find(key);
        return it == end() ? nullptr : &it->second;
    }
    bool contains(std::string_view key) const { return map::find(key) != end(); }
};

inline ContextValue ContextValue::dict(ContextDict value) {
    return ContextValue(Storage(std::make_shared<const ContextDict>(std::move(value))));
}

inline const ContextDict* ContextValue::asDict() const {
    const auto* p = std::get_if<std::shared_ptr<const ContextDict>>(&storage_);
    return p ? p->get() : nullptr;
}

std::size_t hashValue(const ContextDict& dict);
bool isJSONRepresentable(const ContextDict& dict);

/// Readable forms for diagnostics and test failures: text quoted, the enumerations contexts carry by their case
/// name, other typed values as "<value>" (never a C++ type name).
std::string describe(const ContextValue& value);
std::string describe(const ContextDict& dict);
void PrintTo(const ContextValue& value, std::ostream* os);
void PrintTo(const ContextDict& dict, std::ostream* os);

/// The dictionary as a JSON object; absent when any value is not JSON-representable.
std::optional<json::Value> toJSON(const ContextDict& dict);
std::optional<json::Value> toJSON(const ContextValue& value);

/// The value under `key` when it is of type T exactly: one of the kinds of `ContextValue::Storage` (with
/// `ContextDict` for a nested dictionary) or the type of a typed value. nullptr when absent or of another type.
template <class T>
const T* get_as(const ContextDict& dict, std::string_view key) {
    const ContextValue* value = dict.find(key);
    if (!value) return nullptr;
    if constexpr (std::is_same_v<T, std::string>) {
        return value->asText();
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        return value->asInt64();
    } else if constexpr (std::is_same_v<T, double>) {
        return value->asDouble();
    } else if constexpr (std::is_same_v<T, bool>) {
        return value->asBool();
    } else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
        return value->asTextList();
    } else if constexpr (std::is_same_v<T, foundation::Date>) {
        return value->asDate();
    } else if constexpr (std::is_same_v<T, ContextDict>) {
        return value->asDict();
    } else {
        return value->asTyped<T>();
    }
}

}  // namespace analytics

template <>
struct std::hash<analytics::ContextValue> {
    std::size_t operator()(const analytics::ContextValue& v) const noexcept { return v.hash(); }
};
