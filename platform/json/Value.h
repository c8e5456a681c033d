#pragma once
// The JSON document model: null, bool, signed and unsigned 64-bit integers, doubles, strings, arrays and
// objects. Integers and doubles stay apart ("30" is an integer, "30.0" and "3e1" are doubles) and a bool is
// never a number. Objects keep their members in document (insertion) order with unique keys.
//
//   json::Value body = json::Object{{"event", "play"}, {"position", 12.5}, {"tags", json::Array{"a", "b"}}};
//   body.asObject().set("profile", 3);          // appends, or replaces an existing member in place
//   if (const json::Value* v = body.find("event")) ...
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace json {

class Value;
struct Member;
using Array = std::vector<Value>;

/// Members in insertion order, keys unique. Lookup is linear: JSON records are small.
class Object {
public:
    using const_iterator = std::vector<Member>::const_iterator;
    using iterator = std::vector<Member>::iterator;

    Object() = default;
    // Special members are defined below `Member` too.
    Object(const Object&);
    Object(Object&&) noexcept;
    Object& operator=(const Object&);
    Object& operator=(Object&&) noexcept;
    ~Object();
    /// A later member with an already used key replaces the earlier one's value.
    Object(std::initializer_list<Member> members);

    // Defined below `Member`: a compiler may instantiate the vector's members where they are defined, and Member
    // is incomplete here.
    std::size_t size() const;
    bool empty() const;
    const_iterator begin() const;
    const_iterator end() const;
    iterator begin();
    iterator end();
    const Member& at(std::size_t index) const;

    const Value* find(std::string_view key) const;
    Value* find(std::string_view key);
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    /// The member's value; a null member is appended first when the key is new.
    Value& operator[](std::string_view key);
    /// Replaces the value of an existing member in place, or appends a new member.
    void set(std::string key, Value value);
    bool erase(std::string_view key);
    void reserve(std::size_t n);

    /// Appends without checking for an existing key: the caller guarantees uniqueness.
    void appendUnchecked(std::string key, Value value);

    friend bool operator==(const Object& a, const Object& b);  // same members, in any order

private:
    std::vector<Member> members_;
};

class Value {
public:
    enum class Kind : std::uint8_t { Null, Boolean, Int64, UInt64, Double, String, Array, Object };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : v_(b) {}
    template <std::integral I>
    requires(!std::same_as<I, bool> && !std::same_as<I, char>) Value(I i) {
        if constexpr (std::is_signed_v<I>) {
            v_.template emplace<std::int64_t>(i);
        } else {
            v_.template emplace<std::uint64_t>(i);
        }
    }
    Value(double d) : v_(d) {}
    Value(float f) : v_(static_cast<double>(f)) {}
    Value(const char* s) : v_(std::in_place_type<std::string>, s) {}
    Value(std::string_view s) : v_(std::in_place_type<std::string>, s) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(json::Array a) : v_(std::move(a)) {}
    Value(json::Object o) : v_(std::move(o)) {}

    /// A double read from an integer literal beyond the 64-bit range ("-9223372036854775809"): it holds the
    /// nearest double (kind `Double`), and integer reads refuse it even where that double itself would fit.
    static Value integerBeyond64Bits(double nearest) {
        Value v;
        v.v_.template emplace<WideInteger>(WideInteger{nearest});
        return v;
    }
    bool isIntegerBeyond64Bits() const { return std::holds_alternative<WideInteger>(v_); }

    Kind kind() const { return isIntegerBeyond64Bits() ? Kind::Double : static_cast<Kind>(v_.index()); }
    bool isNull() const { return kind() == Kind::Null; }
    bool isBool() const { return kind() == Kind::Boolean; }
    /// An integer of either signedness (never a bool, never a double).
    bool isInteger() const { return kind() == Kind::Int64 || kind() == Kind::UInt64; }
    bool isNumber() const { return isInteger() || kind() == Kind::Double; }
    bool isString() const { return kind() == Kind::String; }
    bool isArray() const { return kind() == Kind::Array; }
    bool isObject() const { return kind() == Kind::Object; }

    // Pointer access: nullptr when the value is of another kind.
    const bool* ifBool() const { return std::get_if<bool>(&v_); }
    const std::int64_t* ifInt64() const { return std::get_if<std::int64_t>(&v_); }
    const std::uint64_t* ifUInt64() const { return std::get_if<std::uint64_t>(&v_); }
    const double* ifDouble() const {
        if (const auto* wide = std::get_if<WideInteger>(&v_)) return &wide->nearest;
        return std::get_if<double>(&v_);
    }
    const std::string* ifString() const { return std::get_if<std::string>(&v_); }
    const json::Array* ifArray() const { return std::get_if<json::Array>(&v_); }
    json::Array* ifArray() { return std::get_if<json::Array>(&v_); }
    const json::Object* ifObject() const { return std::get_if<json::Object>(&v_); }
    json::Object* ifObject() { return std::get_if<json::Object>(&v_); }

    // Checked access: asking for the wrong kind is a programming error and aborts.
    bool asBool() const;
    std::int64_t asInt64() const;
    std::uint64_t asUInt64() const;
    double asDouble() const;
    const std::string& asString() const;
    const json::Array& asArray() const;
    json::Array& asArray();
    const json::Object& asObject() const;
    json::Object& asObject();

    /// The member named `key` of an object; nullptr when absent or when this is not an object.
    const Value* find(std::string_view key) const;

    /// A short English name of the kind ("a string", "an array"...), for error descriptions.
    static std::string_view describe(Kind kind);

    /// Structural equality; an int64 and a uint64 holding the same number are equal, an integer and a double
    /// never are. Objects compare as sets of members.
    friend bool operator==(const Value& a, const Value& b);

private:
    struct WideInteger {
        double nearest;
        friend bool operator==(const WideInteger&, const WideInteger&) = default;
    };
    // The alternatives follow `Kind`, with the wide integer last.
    std::variant<std::monostate, bool, std::int64_t, std::uint64_t, double, std::string, json::Array, json::Object,
                 WideInteger>
        v_;
};

struct Member {
    std::string key;
    Value value;
};

inline Object::Object(const Object&) = default;
inline Object::Object(Object&&) noexcept = default;
inline Object& Object::operator=(const Object&) = default;
inline Object& Object::operator=(Object&&) noexcept = default;
inline Object::~Object() = default;

inline std::size_t Object::size() const {
    return members_.size();
}
inline bool Object::empty() const {
    return members_.empty();
}
inline Object::const_iterator Object::begin() const {
    return members_.begin();
}
inline Object::const_iterator Object::end() const {
    return members_.end();
}
inline Object::iterator Object::begin() {
    return members_.begin();
}
inline Object::iterator Object::end() {
    return members_.end();
}
inline const Member& Object::at(std::size_t index) const {
    return members_[index];
}
inline void Object::reserve(std::size_t n) {
    members_.reserve(n);
}

inline Object::Object(std::initializer_list<Member> members) {
    members_.reserve(members.size());
    for (const Member& m : members) set(m.key, m.value);
}

inline void Object::appendUnchecked(std::string key, Value value) {
    members_.push_back(Member{std::move(key), std::move(value)});
}

}  // namespace json
