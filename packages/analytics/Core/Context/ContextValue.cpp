/*
 * Compares, hashes, converts to JSON and describes context values and the dictionaries that hold
 * them. Most operations visit the value's variant with one branch per kind, and a nested
 * dictionary goes back through the dictionary overload, so value and dictionary functions call
 * each other down to the leaves. Equality and hashing must stay in step, as must the JSON check
 * and the JSON conversion. A new kind of value needs a decision in each visit.
 */
#include "analytics/Core/Context/ContextValue.h"

#include <cmath>
#include <ostream>
#include <string_view>
#include <typeindex>
#include <unordered_map>

#include "analytics/Core/Content/ContentSource.h"
#include "analytics/Core/Content/MediaType.h"
#include "analytics/Core/Context/UserConsent.h"
#include "analytics/Core/Context/UserDetails.h"
#include "core/Hash.h"
#include "core/Overloaded.h"
#include "core/RawTable.h"
#include "json/Serialize.h"

namespace analytics {

// Nested dictionaries sit behind shared pointers, and the variant's own comparison would compare
// addresses. They are compared by content instead, so two separately built dictionaries with equal
// entries are equal.
bool operator==(const ContextValue& a, const ContextValue& b) {
    // Kinds are never converted: int64(3) and number(3.0) differ. Past this line both sides hold
    // the same kind, so the dereference of b's dictionary is valid whenever a has one.
    if (a.storage_.index() != b.storage_.index()) return false;
    if (const ContextDict* da = a.asDict()) return *da == *b.asDict();
    return a.storage_ == b.storage_;
}

// Follows equality: a nested dictionary is hashed by content, not by pointer. A typed value mixes
// in its type's hash code, which may change from one run of the program to the next, so the result
// must not be stored or sent.
std::size_t ContextValue::hash() const {
    const std::size_t valueHash =
        std::visit(core::Overloaded{
                       [](const std::string& s) { return std::hash<std::string>{}(s); },
                       [](std::int64_t i) { return std::hash<std::int64_t>{}(i); },
                       [](double d) { return std::hash<double>{}(d); },
                       [](bool b) { return std::hash<bool>{}(b); },
                       [](const std::vector<std::string>& list) {
                           // Seeded with the length and combined in sequence, because lists with
                           // the same texts in another order are not equal.
                           std::size_t seed = list.size();
                           for (const auto& s : list) seed = core::hashCombine(seed, std::hash<std::string>{}(s));
                           return seed;
                       },
                       [](foundation::Date d) { return std::hash<double>{}(d.timeIntervalSince1970()); },
                       [](const std::shared_ptr<const ContextDict>& d) { return hashValue(*d); },
                       [](const TypedValue& t) { return core::hashCombine(t.type().hash_code(), t.hash()); },
                   },
                   storage_);
    // Mixing in the kind's index helps to keep equal-looking values of different kinds apart, such
    // as int64(1) and boolean(true).
    return core::hashCombine(storage_.index(), valueHash);
}

// Must accept exactly what toJSON can convert. The last branch takes text, integers, Booleans and
// text lists. The namespace is spelled out for nested dictionaries because this member's name
// hides the free function.
bool ContextValue::isJSONRepresentable() const {
    return std::visit(
        core::Overloaded{
            [](double d) { return std::isfinite(d); },
            [](foundation::Date) { return false; },
            [](const TypedValue&) { return false; },
            [](const std::shared_ptr<const ContextDict>& d) { return analytics::isJSONRepresentable(*d); },
            [](const auto&) { return true; },
        },
        storage_);
}

// Combining in sequence is sound because the map is ordered by key: equal dictionaries iterate
// alike, whatever the order of insertion.
std::size_t hashValue(const ContextDict& dict) {
    std::size_t seed = dict.size();
    for (const auto& [key, value] : dict) {
        seed = core::hashCombine(seed, std::hash<std::string>{}(key));
        seed = core::hashCombine(seed, value.hash());
    }
    return seed;
}

// One unrepresentable value at any depth rejects the whole dictionary; an empty one is accepted.
bool isJSONRepresentable(const ContextDict& dict) {
    for (const auto& [key, value] : dict) {
        if (!value.isJSONRepresentable()) return false;
    }
    return true;
}

std::optional<json::Value> toJSON(const ContextValue& value) {
    return std::visit(core::Overloaded{
                          [](const std::string& s) -> std::optional<json::Value> { return json::Value(s); },
                          [](std::int64_t i) -> std::optional<json::Value> { return json::Value(i); },
                          [](double d) -> std::optional<json::Value> {
                              // JSON has no form for NaN or the infinities.
                              if (!std::isfinite(d)) return std::nullopt;
                              return json::Value(d);
                          },
                          [](bool b) -> std::optional<json::Value> { return json::Value(b); },
                          [](const std::vector<std::string>& list) -> std::optional<json::Value> {
                              json::Array array;
                              array.reserve(list.size());
                              for (const auto& s : list) array.emplace_back(s);
                              return json::Value(std::move(array));
                          },
                          [](foundation::Date) -> std::optional<json::Value> { return std::nullopt; },
                          [](const TypedValue&) -> std::optional<json::Value> { return std::nullopt; },
                          [](const std::shared_ptr<const ContextDict>& d) { return toJSON(*d); },
                      },
                      value.storage());
}

namespace {

// Requires a box that holds exactly E, since the pointer is dereferenced unchecked; the lookup by
// type in describeTypedContextValue ensures it. A case without a name falls back to its raw text.
template <class E>
std::string contextCaseNameOf(const TypedValue& value) {
    const E* e = value.get<E>();
    const std::string_view name = core::caseName(*e);
    return std::string(name.empty() ? core::toRaw(*e) : name);
}

/// How a typed value reads in diagnostics: the enumerations contexts carry by their case name, anything else as
/// "<value>". Never the C++ type name, which means nothing to whoever reads the console.
std::string describeTypedContextValue(const TypedValue& value) {
    using Describe = std::string (*)(const TypedValue&);
    // Built once, on first use. Each key must name the same type as its function's template
    // argument, or that function would dereference null. A type not listed here still works and
    // reads as "<value>".
    static const std::unordered_map<std::type_index, Describe> known{
        {typeid(ConsentStatus), &contextCaseNameOf<ConsentStatus>},
        {typeid(AccountDetails::AccountType), &contextCaseNameOf<AccountDetails::AccountType>},
        {typeid(ContentSource), &contextCaseNameOf<ContentSource>},
        {typeid(MediaType), &contextCaseNameOf<MediaType>},
    };
    const auto found = known.find(value.type());
    return found == known.end() ? std::string("<value>") : found->second(value);
}

}  // namespace

// Kinds stay distinguishable in the output: doubles carry a "(double)" suffix and texts are
// quoted, so int64(3) gives 3 and text("3") gives "3". Quotes inside a text are not escaped, so
// the result is for reading, not for parsing.
std::string describe(const ContextValue& value) {
    return std::visit(
        core::Overloaded{
            [](const std::string& s) { return "\"" + s + "\""; },
            [](std::int64_t i) { return std::to_string(i); },
            [](double d) { return std::isfinite(d) ? json::formatDouble(d) + "(double)" : std::string("non-finite"); },
            [](bool b) { return std::string(b ? "true" : "false"); },
            [](const std::vector<std::string>& list) {
                std::string out = "[";
                // The separator and the opening quote are added together: a and b give ["a", "b"],
                // and an empty list gives [].
                for (std::size_t i = 0; i < list.size(); ++i) out += (i ? ", \"" : "\"") + list[i] + "\"";
                return out + "]";
            },
            [](foundation::Date d) { return "date(" + json::formatDouble(d.timeIntervalSince1970()) + ")"; },
            [](const std::shared_ptr<const ContextDict>& d) { return describe(*d); },
            [](const TypedValue& t) { return describeTypedContextValue(t); },
        },
        value.storage());
}

// Entries come out in key order, for example {"a": 1, "b": "x"}, so equal dictionaries read the
// same.
std::string describe(const ContextDict& dict) {
    std::string out = "{";
    bool first = true;
    for (const auto& [key, value] : dict) {
        out += first ? "" : ", ";
        first = false;
        out += "\"" + key + "\": " + describe(value);
    }
    return out + "}";
}

// GoogleTest finds PrintTo by argument-dependent lookup, so it must stay in the namespace of the
// type it prints.
void PrintTo(const ContextValue& value, std::ostream* os) {
    *os << describe(value);
}
void PrintTo(const ContextDict& dict, std::ostream* os) {
    *os << describe(dict);
}

// All or nothing: {"a": 1, "b": a date} gives none, not an object without "b". Nested dictionaries
// pass through here too, so a failure deep inside reaches the top.
std::optional<json::Value> toJSON(const ContextDict& dict) {
    json::Object object;
    object.reserve(dict.size());
    for (const auto& [key, value] : dict) {
        auto converted = toJSON(value);
        if (!converted) return std::nullopt;
        // Map keys are unique, so no key is appended twice.
        object.appendUnchecked(key, std::move(*converted));
    }
    return json::Value(std::move(object));
}

}  // namespace analytics
