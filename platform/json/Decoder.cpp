/*
 * Turns parsed JSON values into typed results, or into a DecodingError that says where in the
 * document the read failed. The scalar read functions check kind and range. Above them sit two
 * front ends: Reader, which keeps its first error in a state that nested readers may share, and
 * the containers, which hand back a Result from each operation. Both describe locations with
 * Where, a small value whose settled ancestors are nodes in one shared Context. Going deeper means
 * settling the current location first, so that its children can refer to it by index.
 */
#include "json/Decoder.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace json {
namespace detail {

// Pushes the pending step as a node and returns a location whose parent is that node. From the
// root, settling child "a" into an empty context gives node 0 with parent -1; an element 2 below
// it then carries parent 0. A location without a pending step comes back unchanged, so settling
// twice adds no second node.
Where Where::settle() const {
    if (step == Step::None) return *this;
    ctx->nodes.push_back(PathNode{parent, step == Step::Index, key, index});
    return node(ctx, static_cast<std::int32_t>(ctx->nodes.size() - 1));
}

// Climbs the parent indices to -1, which yields the steps innermost first, hence the reverse. The
// location's own step is not a node yet, so it is appended only after reversing. Keys are copied
// into strings, so the finished path no longer depends on the nodes or the document.
CodingPath Where::path() const {
    CodingPath out;
    for (std::int32_t n = parent; n >= 0; n = ctx->nodes[static_cast<std::size_t>(n)].parent) {
        const PathNode& node = ctx->nodes[static_cast<std::size_t>(n)];
        out.push_back(node.isIndex ? CodingKey::at(node.index) : CodingKey::key(std::string(node.key)));
    }
    std::reverse(out.begin(), out.end());
    if (step == Step::Key) out.push_back(CodingKey::key(std::string(key)));
    if (step == Step::Index) out.push_back(CodingKey::at(index));
    return out;
}

DecodingError typeMismatch(const Where& at, std::string_view expected, const Value& found) {
    return DecodingError{DecodingError::Kind::TypeMismatch, at.path(),
                         "Expected to decode " + std::string(expected) + " but found " +
                             std::string(Value::describe(found.kind())) + " instead."};
}

DecodingError valueNotFound(const Where& at, std::string_view expected) {
    return DecodingError{DecodingError::Kind::ValueNotFound, at.path(),
                         "Expected " + std::string(expected) + " value but found null instead."};
}

// The path ends with the missing key itself. The location must be settled, because child() keeps
// only the parent and would drop a pending step.
DecodingError keyNotFound(const Where& at, std::string_view key) {
    return DecodingError{DecodingError::Kind::KeyNotFound, at.child(key).path(),
                         "No value associated with key \"" + std::string(key) + "\"."};
}

DecodingError dataCorrupted(const Where& at, std::string description) {
    return DecodingError{DecodingError::Kind::DataCorrupted, at.path(), std::move(description)};
}

DecodingError wrongKind(const Where& at, std::string_view expected, const Value& found) {
    return found.isNull() ? valueNotFound(at, expected) : typeMismatch(at, expected, found);
}

// Searches from the hint to the end, then wraps to the slots before it. With 4 members and hint 2
// the order is 2, 3, 0, 1. A hit moves the hint just past itself, possibly to n, in which case the
// next search starts with the wrapped half; a miss leaves the hint alone.
const Member* findMember(const Object& object, std::string_view key, std::size_t& hint) {
    const std::size_t n = object.size();
    if (hint > n) hint = 0;
    for (std::size_t i = hint; i < n; ++i) {
        if (object.at(i).key == key) {
            hint = i + 1;
            return &object.at(i);
        }
    }
    for (std::size_t i = 0; i < hint && i < n; ++i) {
        if (object.at(i).key == key) {
            hint = i + 1;
            return &object.at(i);
        }
    }
    return nullptr;
}

namespace {

// The value must hold a number: otherwise no branch sets r.ptr and the string would be built from
// a null end. 32 bytes are enough, as a 64-bit integer needs at most 20 characters and the
// shortest form of a double at most 24.
std::string numberText(const Value& v) {
    char buf[32];
    std::to_chars_result r{};
    if (const auto* i = v.ifInt64()) r = std::to_chars(buf, buf + sizeof buf, *i);
    if (const auto* u = v.ifUInt64()) r = std::to_chars(buf, buf + sizeof buf, *u);
    if (const auto* d = v.ifDouble()) r = std::to_chars(buf, buf + sizeof buf, *d);
    return std::string(buf, r.ptr);
}

DecodingError doesNotFit(const Where& at, const Value& v, std::string_view typeName) {
    return dataCorrupted(at,
                         "Parsed JSON number <" + numberText(v) + "> does not fit in " + std::string(typeName) + ".");
}

// Both powers of two are exact as doubles, whereas the largest 64-bit integers are not and would
// round up to these values. That is why the upper checks below use >= and exclude the bound.
constexpr double kTwoTo63 = 9223372036854775808.0;
constexpr double kTwoTo64 = 18446744073709551616.0;

}  // namespace

core::Result<std::string, DecodingError> readString(const Value& v, const Where& at) {
    if (const std::string* s = v.ifString()) return *s;
    return core::fail(wrongKind(at, "String", v));
}

core::Result<bool, DecodingError> readBool(const Value& v, const Where& at) {
    if (const bool* b = v.ifBool()) return *b;
    return core::fail(wrongKind(at, "Bool", v));
}

core::Result<std::int64_t, DecodingError> readInt64(const Value& v, const Where& at, std::int64_t min, std::int64_t max,
                                                    std::string_view typeName) {
    if (const auto* i = v.ifInt64()) {
        if (*i < min || *i > max) return core::fail(doesNotFit(at, v, typeName));
        return *i;
    }
    if (const auto* u = v.ifUInt64()) {
        // The minimum needs no check here, since an unsigned value cannot lie below a signed
        // type's minimum. Comparing as unsigned also keeps values above the signed range from
        // wrapping negative first.
        if (*u > static_cast<std::uint64_t>(max)) return core::fail(doesNotFit(at, v, typeName));
        return static_cast<std::int64_t>(*u);
    }
    if (const double* d = v.ifDouble()) {
        // These checks must precede the cast, which is undefined for a double outside the target
        // range. The trunc comparison refuses 5.5 and also NaN, which never equals itself;
        // infinities fail the bounds. -2^63 itself is accepted. The narrower limits come after the
        // cast: 300.0 passes here but is refused for Int8, whose maximum is 127.
        if (v.isIntegerBeyond64Bits() || std::trunc(*d) != *d || *d < -kTwoTo63 || *d >= kTwoTo63)
            return core::fail(doesNotFit(at, v, typeName));
        const auto i = static_cast<std::int64_t>(*d);
        if (i < min || i > max) return core::fail(doesNotFit(at, v, typeName));
        return i;
    }
    return core::fail(wrongKind(at, typeName, v));
}

core::Result<std::uint64_t, DecodingError> readUInt64(const Value& v, const Where& at, std::uint64_t max,
                                                      std::string_view typeName) {
    if (const auto* u = v.ifUInt64()) {
        if (*u > max) return core::fail(doesNotFit(at, v, typeName));
        return *u;
    }
    if (const auto* i = v.ifInt64()) {
        // The sign is tested before the cast, because -1 would otherwise become
        // 18446744073709551615 and pass for a 64-bit maximum.
        if (*i < 0 || static_cast<std::uint64_t>(*i) > max) return core::fail(doesNotFit(at, v, typeName));
        return static_cast<std::uint64_t>(*i);
    }
    if (const double* d = v.ifDouble()) {
        if (v.isIntegerBeyond64Bits() || std::trunc(*d) != *d || *d < 0 || *d >= kTwoTo64)
            return core::fail(doesNotFit(at, v, typeName));
        const auto u = static_cast<std::uint64_t>(*d);
        if (u > max) return core::fail(doesNotFit(at, v, typeName));
        return u;
    }
    return core::fail(wrongKind(at, typeName, v));
}

// Integers beyond 2^53 may be rounded: 9007199254740993 becomes 9007199254740992.
core::Result<double, DecodingError> readDouble(const Value& v, const Where& at) {
    if (const double* d = v.ifDouble()) return *d;
    if (const auto* i = v.ifInt64()) return static_cast<double>(*i);
    if (const auto* u = v.ifUInt64()) return static_cast<double>(*u);
    return core::fail(wrongKind(at, "Double", v));
}

core::Result<float, DecodingError> readFloat(const Value& v, const Where& at) {
    auto d = readDouble(v, at);
    // readDouble fails only for a wrong kind, so the error is rebuilt to name Float instead of
    // Double.
    if (!d) return core::fail(wrongKind(at, "Float", v));
    // Only magnitude is checked, before narrowing; lost precision is accepted, so 0.1 becomes the
    // nearest float.
    if (std::abs(*d) > static_cast<double>(std::numeric_limits<float>::max())) {
        return core::fail(doesNotFit(at, v, "Float"));
    }
    return static_cast<float>(*d);
}

}  // namespace detail

namespace {
// Absent readers point here, so value_ is never a null pointer and value(), keys() and contains()
// can dereference it without a check.
const Value kNull;
}  // namespace

// Reader

Reader::Reader(const Value& value) : state_(&ownState_), value_(&value), where_(detail::Where::root(&ownContext_)) {}

// Settling adds a node to the context of the reader it came from, so that context must outlive
// this one. A null value makes the reader absent, and live() then turns its reads into defaults.
Reader::Reader(const Value* value, const detail::Where& where, std::optional<DecodingError>* sharedState)
    : state_(sharedState ? sharedState : &ownState_),
      value_(value ? value : &kNull),
      where_(where.settle()),
      present_(value != nullptr) {}

// Needs at least one name in the path, since key[0] is read before the size is compared. A failed
// or absent reader stops at once, which is what makes errors sticky. On success the location is
// left unsettled, so a scalar read pushes no node for its own step.
const Member* Reader::locate(const KeyPath& key, Style style, detail::Where& at) {
    if (!live()) return nullptr;
    const Object* object = value_->ifObject();
    if (object == nullptr) {
        if (style != Style::Soft) fail(detail::typeMismatch(where_, "Dictionary<String, Any>", *value_));
        return nullptr;
    }
    detail::Where here = where_;
    std::size_t scratchHint = 0;
    for (std::size_t i = 0;; ++i) {
        // The stored hint counts slots of this reader's own object, so only the first name may use
        // it; deeper objects start from a scratch hint.
        const Member* m = detail::findMember(*object, key[i], i == 0 ? hint_ : scratchHint);
        if (m == nullptr) {
            if (style == Style::Required) fail(detail::keyNotFound(here, key[i]));
            return nullptr;
        }
        // Uses the document's copy of the name, not the caller's, because settling stores a view
        // that can outlive the caller's text.
        at = here.child(m->key);
        if (i + 1 == key.size()) return m;
        object = m->value.ifObject();
        if (object == nullptr) {
            // A missing or null intermediate object is "absent" for optional reads; another kind is not.
            if (style == Style::Required || (style == Style::Optional && !m->value.isNull())) {
                fail(detail::wrongKind(at, "Dictionary<String, Any>", m->value));
            }
            return nullptr;
        }
        here = at.settle();
        scratchHint = 0;
    }
}

// Takes no Mark, unlike req: the node pushed for the nested reader has to stay while that reader
// is in use. On failure the returned reader is absent but still shares this state, so its ok() is
// false too.
Reader Reader::obj(const KeyPath& key) {
    detail::Where at;
    const Member* m = locate(key, Style::Required, at);
    if (m != nullptr && !m->value.isObject()) {
        fail(detail::wrongKind(at, "Dictionary<String, Any>", m->value));
        m = nullptr;
    }
    if (m == nullptr) return Reader(nullptr, where_, state_);
    return Reader(&m->value, at, state_);
}

Reader Reader::softObj(const KeyPath& key) {
    detail::Where at;
    const Member* m = locate(key, Style::Soft, at);
    // A null state makes the new reader use its own ownState_. That internal pointer stays valid
    // because the reader is constructed directly in the caller's object, never copied.
    if (m == nullptr || !m->value.isObject()) return Reader(nullptr, where_, nullptr);
    return Reader(&m->value, at, nullptr);
}

bool Reader::contains(std::string_view key) const {
    const Object* object = value_->ifObject();
    // A local hint leaves the reader's own search position untouched, so checking for a member
    // does not disturb reads in document order.
    std::size_t hint = 0;
    return object != nullptr && detail::findMember(*object, key, hint) != nullptr;
}

std::vector<std::string_view> Reader::keys() const {
    std::vector<std::string_view> out;
    if (const Object* object = value_->ifObject()) {
        out.reserve(object->size());
        for (const Member& m : *object) out.emplace_back(m.key);
    }
    return out;
}

void Reader::failCorrupted(std::string description) {
    fail(detail::dataCorrupted(where_, std::move(description)));
}

void Reader::fail(DecodingError error) {
    // Later errors are dropped, including those from readers made by obj(), which write to the
    // same state.
    if (!state_->has_value()) *state_ = std::move(error);
}

// Containers

core::Result<bool, DecodingError> KeyedContainer::decodeNil(std::string_view key) const {
    // The hint is mutable, so even const lookups modify the container and must not run
    // concurrently on one instance.
    const Member* m = detail::findMember(*object_, key, hint_);
    if (m == nullptr) return core::fail(detail::keyNotFound(where_, key));
    return m->value.isNull();
}

std::vector<std::string_view> KeyedContainer::allKeys() const {
    std::vector<std::string_view> out;
    out.reserve(object_->size());
    for (const Member& m : *object_) out.emplace_back(m.key);
    return out;
}

core::Result<KeyedContainer, DecodingError> KeyedContainer::nestedKeyed(std::string_view key) const {
    const Member* m = detail::findMember(*object_, key, hint_);
    if (m == nullptr) return core::fail(detail::keyNotFound(where_, key));
    return SingleValueContainer(m->value, where_.child(m->key)).keyed();
}

core::Result<UnkeyedContainer, DecodingError> KeyedContainer::nestedUnkeyed(std::string_view key) const {
    const Member* m = detail::findMember(*object_, key, hint_);
    if (m == nullptr) return core::fail(detail::keyNotFound(where_, key));
    return SingleValueContainer(m->value, where_.child(m->key)).unkeyed();
}

bool UnkeyedContainer::decodeNil() {
    // The end check must come first, as it guards the element access.
    if (isAtEnd() || !(*array_)[index_].isNull()) return false;
    ++index_;
    return true;
}

// The path names the index one past the last element: 2 for an array of two.
DecodingError UnkeyedContainer::atEnd() const {
    return DecodingError{DecodingError::Kind::ValueNotFound, where_.element(index_).path(),
                         "Unkeyed container is at end."};
}

core::Result<KeyedContainer, DecodingError> UnkeyedContainer::nestedKeyed() {
    if (isAtEnd()) return core::fail(atEnd());
    auto r = SingleValueContainer((*array_)[index_], where_.element(index_)).keyed();
    // A wrong kind leaves the index in place, so the same element can be tried again as something
    // else.
    if (r) ++index_;
    return r;
}

core::Result<UnkeyedContainer, DecodingError> UnkeyedContainer::nestedUnkeyed() {
    if (isAtEnd()) return core::fail(atEnd());
    auto r = SingleValueContainer((*array_)[index_], where_.element(index_)).unkeyed();
    if (r) ++index_;
    return r;
}

core::Result<KeyedContainer, DecodingError> SingleValueContainer::keyed() const {
    const Object* object = value_->ifObject();
    if (object == nullptr) return core::fail(detail::wrongKind(where_, "Dictionary<String, Any>", *value_));
    // Settles only after the kind check, so a failed attempt leaves no node behind. A successful
    // one keeps its node, which the container's children use as their parent.
    return KeyedContainer(*object, where_.settle());
}

core::Result<UnkeyedContainer, DecodingError> SingleValueContainer::unkeyed() const {
    const Array* array = value_->ifArray();
    if (array == nullptr) return core::fail(detail::wrongKind(where_, "Array<Any>", *value_));
    return UnkeyedContainer(*array, where_.settle());
}

}  // namespace json
