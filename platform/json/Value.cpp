/*
 * Implements member lookup and editing for Object, and checked access and comparison for Value.
 * Object searches its members one after another, which keeps their order and makes each lookup
 * linear. The as... accessors build on the if... ones: they return the content when the kind
 * matches and otherwise end in core::fatal, so they are for callers who already know the kind.
 */
#include "json/Value.h"

#include <algorithm>

#include "core/Misuse.h"

namespace json {

// Returns the first match. The pointer leads into members_, so don't keep it while members are
// added or erased.
const Value* Object::find(std::string_view key) const {
    for (const Member& m : members_) {
        if (m.key == key) return &m.value;
    }
    return nullptr;
}

Value* Object::find(std::string_view key) {
    for (Member& m : members_) {
        if (m.key == key) return &m.value;
    }
    return nullptr;
}

// An absent key is appended with a null value, so even a mere read through this operator can grow
// the object.
Value& Object::operator[](std::string_view key) {
    if (Value* v = find(key)) return *v;
    members_.push_back(Member{std::string(key), Value()});
    return members_.back().value;
}

// An existing key keeps its position and only its value changes; a new one goes to the end.
void Object::set(std::string key, Value value) {
    if (Value* v = find(key)) {
        *v = std::move(value);
        return;
    }
    members_.push_back(Member{std::move(key), std::move(value)});
}

bool Object::erase(std::string_view key) {
    auto it = std::find_if(members_.begin(), members_.end(), [&](const Member& m) { return m.key == key; });
    if (it == members_.end()) return false;
    members_.erase(it);
    return true;
}

// Order does not matter. Equal sizes plus finding each member of a in b is enough as long as keys
// are unique within an object.
bool operator==(const Object& a, const Object& b) {
    if (a.size() != b.size()) return false;
    for (const Member& m : a) {
        const Value* other = b.find(m.key);
        if (other == nullptr || !(*other == m.value)) return false;
    }
    return true;
}

namespace {

// Being noreturn, it lets the accessors end with this call and no return value.
[[noreturn]] void wrongKind(Value::Kind wanted, Value::Kind actual) {
    core::fatal(std::string("json::Value: asked for ") + std::string(Value::describe(wanted)) + " but holds " +
                std::string(Value::describe(actual)));
}

}  // namespace

bool Value::asBool() const {
    if (const bool* b = ifBool()) return *b;
    wrongKind(Kind::Boolean, kind());
}

// No conversion takes place: a value held as UInt64 is refused even when it would fit.
std::int64_t Value::asInt64() const {
    if (const auto* i = ifInt64()) return *i;
    wrongKind(Kind::Int64, kind());
}

std::uint64_t Value::asUInt64() const {
    if (const auto* u = ifUInt64()) return *u;
    wrongKind(Kind::UInt64, kind());
}

double Value::asDouble() const {
    if (const double* d = ifDouble()) return *d;
    wrongKind(Kind::Double, kind());
}

const std::string& Value::asString() const {
    if (const auto* s = ifString()) return *s;
    wrongKind(Kind::String, kind());
}

const Array& Value::asArray() const {
    if (const auto* a = ifArray()) return *a;
    wrongKind(Kind::Array, kind());
}

Array& Value::asArray() {
    if (auto* a = ifArray()) return *a;
    wrongKind(Kind::Array, kind());
}

const Object& Value::asObject() const {
    if (const auto* o = ifObject()) return *o;
    wrongKind(Kind::Object, kind());
}

Object& Value::asObject() {
    if (auto* o = ifObject()) return *o;
    wrongKind(Kind::Object, kind());
}

// A missing key and a value that is not an object both give nullptr; a member that holds null
// gives a valid pointer.
const Value* Value::find(std::string_view key) const {
    const Object* o = ifObject();
    return o ? o->find(key) : nullptr;
}

std::string_view Value::describe(Kind kind) {
    switch (kind) {
        case Kind::Null:
            return "null";
        case Kind::Boolean:
            return "a bool";
        case Kind::Int64:
        case Kind::UInt64:
        case Kind::Double:
            return "a number";
        case Kind::String:
            return "a string";
        case Kind::Array:
            return "an array";
        case Kind::Object:
            return "a dictionary";
    }
    return "a value";
}

bool operator==(const Value& a, const Value& b) {
    // Signed and unsigned integers are compared by number, so an Int64 30 equals a UInt64 30.
    if (a.isInteger() && b.isInteger()) {
        if (a.kind() == b.kind()) return a.v_ == b.v_;
        // The kinds differ here, so one side is signed and the other unsigned, whichever way round
        // they came.
        const std::int64_t s = a.ifInt64() ? *a.ifInt64() : *b.ifInt64();
        const std::uint64_t u = a.ifUInt64() ? *a.ifUInt64() : *b.ifUInt64();
        // The sign is tested before the cast, or -1 would turn into 18446744073709551615 and match
        // that number.
        return s >= 0 && static_cast<std::uint64_t>(s) == u;
    }
    // Compares the numbers themselves, so 0.0 equals -0.0 and NaN does not equal itself.
    if (a.kind() == Value::Kind::Double && b.kind() == Value::Kind::Double) return *a.ifDouble() == *b.ifDouble();
    return a.v_ == b.v_;
}

}  // namespace json
