#pragma once
// Reading a json::Value into typed values with the original decoder's strictness, error kinds and coding paths.
//
// Records. A record is a struct with a static `decode(json::Reader&)` next to it. The reader is *sticky*: the
// first failing required or optional read is kept and every later read returns a default, so the order of the
// reads decides which error comes out; soft reads never fail the record.
//
//   struct Image {
//       std::string url;
//       int width = 0;
//       static Image decode(json::Reader& r) {
//           Image i;
//           i.url = r.req<std::string>("url");            // missing/null/wrong kind: the record fails
//           i.width = r.soft<int>("width", 0);            // anything wrong: 0
//           return i;
//       }
//   };
//   struct Show {
//       std::string title;
//       std::optional<Image> image;
//       std::vector<std::string> tags;
//       static Show decode(json::Reader& r) {
//           Show s;
//           s.title = r.req<std::string>("title");
//           s.image = r.soft<Image>("image");                     // a failing image is simply absent
//           s.tags = r.failableList<std::string>("tags");         // bad elements dropped
//           s.deeplink = r.soft<std::string>({"_links", "deeplink", "href"}, "");   // a key path
//           return s;
//       }
//   };
//   auto show = json::decode<Show>(value);          // Result<Show, DecodingError>
//   auto shows = json::decode<std::vector<Show>>(value);
//
// Read styles on a Reader:
//   req<T>(key)                 absent, null or wrong: the record fails (keyNotFound / valueNotFound / ...)
//   opt<T>(key)                 absent or null: none; wrong kind: the record fails
//   soft<T>(key[, fallback])    anything wrong, a failing nested record included: none (or the fallback)
//   obj(key) / softObj(key)     a nested object read in place; required (shares this record's error) or soft
//                               (its failures stay inside it: check `ok()`; absent when missing/null/not an object)
//   list<T>(key)                a required list; one bad element fails it (req<std::vector<T>>)
//   failableList<T>(key)        a required list whose bad elements are dropped (req<json::FailableList<T>>)
//   single<T>() / trySingle<T>() the reader's own value as T (wrappers, mixed items trying several record types)
//   reqWith/optWith/softWith(key, parse)  text read through `parse(std::string_view) -> std::optional<T>`:
//                               the form for dates (a formatter) and any parser the caller supplies
//
// Kinds, exactly: text accepts only strings; bool only true/false; integers accept integers in range and
// exactly integral doubles (5.0), fractional or out-of-range numbers are dataCorrupted and non-numbers
// typeMismatch; double accepts any number; float any number within range; json::Value anything, null included.
//
// Raw values. Enums with raw values and other types read from one string (or integer) specialise
// json::RawValue<T> with `static std::optional<T> fromRaw(std::string_view)` (or `fromRaw(std::int64_t)`):
// another kind is typeMismatch, a value fromRaw refuses is dataCorrupted. URLs do the same with their parser:
//   template <> struct json::RawValue<foundation::URL> {
//       static std::optional<foundation::URL> fromRaw(std::string_view s) { return foundation::URL::parse(s); }
//   };
//
// Containers. Decoder, KeyedContainer, UnkeyedContainer and SingleValueContainer offer the original
// container API with Result-returning operations (decode / decodeIfPresent / tryDecode). An unkeyed
// container's index advances only when an element decodes, so a failed element can be retried as another type
// or skipped explicitly. Containers and readers refer to the Value and to the Decoder (or root Reader) they come
// from: both must outlive them.
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/RawTable.h"
#include "core/Result.h"
#include "json/DecodingError.h"
#include "json/Parse.h"
#include "json/Value.h"

namespace json {

class Reader;
class KeyedContainer;
class UnkeyedContainer;

/// Specialise to read T from a JSON string or integer; see the header comment.
template <class T>
struct RawValue {};

/// An enumeration with a raw-value table (core/RawTable.h) reads from its raw text: a text outside the table is
/// dataCorrupted, another kind typeMismatch.
template <core::HasRawValues E>
struct RawValue<E> {
    static std::optional<E> fromRaw(std::string_view s) { return core::fromRaw<E>(s); }
};

/// A list whose elements that fail to decode are dropped; decodes to std::vector<T>.
template <class T>
struct FailableList {};
/// A value that becomes none when it fails to decode (the tolerant wrapper); decodes to std::optional<T>.
template <class T>
struct Failable {};

namespace detail {

/// The coding path as a tree of steps, indices into Context::nodes. Readers and containers name their step;
/// the path text is only built when an error is reported.
struct PathNode {
    std::int32_t parent;
    bool isIndex;
    std::string_view key;
    std::size_t index;
};

struct Context {
    std::vector<PathNode> nodes;
};

/// The location of a value being read: the node of its container plus its own step, not pushed yet.
struct Where {
    enum class Step : std::uint8_t { None, Key, Index };
    Context* ctx = nullptr;
    std::int32_t parent = -1;
    Step step = Step::None;
    std::string_view key;
    std::size_t index = 0;

    static Where root(Context* ctx) { return Where{ctx, -1, Step::None, {}, 0}; }
    static Where node(Context* ctx, std::int32_t n) { return Where{ctx, n, Step::None, {}, 0}; }

    // On a settled location (step None): the location of a member or an element inside it.
    Where child(std::string_view k) const { return Where{ctx, parent, Step::Key, k, 0}; }
    Where element(std::size_t i) const { return Where{ctx, parent, Step::Index, {}, i}; }
    /// Records this location as a node and returns the settled location for containers made at it. The
    /// key must outlive the node: keys pushed are the document's own member names.
    Where settle() const;
    CodingPath path() const;
};

/// Drops the nodes pushed during one read once it is over.
class Mark {
public:
    explicit Mark(Context* ctx) : ctx_(ctx), size_(ctx->nodes.size()) {}
    ~Mark() { ctx_->nodes.resize(size_); }
    Mark(const Mark&) = delete;
    Mark& operator=(const Mark&) = delete;

private:
    Context* ctx_;
    std::size_t size_;
};

DecodingError typeMismatch(const Where& at, std::string_view expected, const Value& found);
DecodingError valueNotFound(const Where& at, std::string_view expected);
DecodingError keyNotFound(const Where& at, std::string_view key);
DecodingError dataCorrupted(const Where& at, std::string description);
/// valueNotFound for null, typeMismatch for any other kind.
DecodingError wrongKind(const Where& at, std::string_view expected, const Value& found);

/// Member lookup starting at `hint` (the slot after the previous hit), so reading a record's members in
/// document order costs one comparison each.
const Member* findMember(const Object& object, std::string_view key, std::size_t& hint);

core::Result<std::string, DecodingError> readString(const Value& v, const Where& at);
core::Result<bool, DecodingError> readBool(const Value& v, const Where& at);
core::Result<std::int64_t, DecodingError> readInt64(const Value& v, const Where& at, std::int64_t min, std::int64_t max,
                                                    std::string_view typeName);
core::Result<std::uint64_t, DecodingError> readUInt64(const Value& v, const Where& at, std::uint64_t max,
                                                      std::string_view typeName);
core::Result<double, DecodingError> readDouble(const Value& v, const Where& at);
core::Result<float, DecodingError> readFloat(const Value& v, const Where& at);

template <class T>
concept Record = requires(Reader& r) {
    { T::decode(r) } -> std::convertible_to<T>;
};
template <class T>
concept TextRaw = requires(std::string_view s) {
    { RawValue<T>::fromRaw(s) } -> std::same_as<std::optional<T>>;
};
template <class T>
concept IntegerRaw = requires(std::int64_t i) {
    { RawValue<T>::fromRaw(i) } -> std::same_as<std::optional<T>>;
};

}  // namespace detail

/// How T is read. Specialisations exist for the built-in kinds, containers, raw values and records;
/// `Output` is what reading T produces (T itself except for the Failable markers).
template <class T>
struct Decode;

template <class T>
using Decoded = typename Decode<T>::Output;

template <>
struct Decode<std::string> {
    using Output = std::string;
    static core::Result<Output, DecodingError> read(const Value& v, const detail::Where& at) {
        return detail::readString(v, at);
    }
};

template <>
struct Decode<bool> {
    using Output = bool;
    static core::Result<Output, DecodingError> read(const Value& v, const detail::Where& at) {
        return detail::readBool(v, at);
    }
};

template <class I>
requires(std::integral<I> && !std::same_as<I, bool> && !std::same_as<I, char>) struct Decode<I> {
    using Output = I;
    static constexpr std::string_view name() {
        if constexpr (std::is_signed_v<I>) {
            return sizeof(I) == 1 ? "Int8" : sizeof(I) == 2 ? "Int16" : sizeof(I) == 4 ? "Int32" : "Int";
        } else {
            return sizeof(I) == 1 ? "UInt8" : sizeof(I) == 2 ? "UInt16" : sizeof(I) == 4 ? "UInt32" : "UInt";
        }
    }
    static core::Result<Output, DecodingError> read(const Value& v, const detail::Where& at) {
        if constexpr (std::is_signed_v<I>) {
            return detail::readInt64(v, at, std::numeric_limits<I>::min(), std::numeric_limits<I>::max(), name())
                .map([](std::int64_t i) { return static_cast<I>(i); });
        } else {
            return detail::readUInt64(v, at, std::numeric_limits<I>::max(), name()).map([](std::uint64_t u) {
                return static_cast<I>(u);
            });
        }
    }
};

template <>
struct Decode<double> {
    using Output = double;
    static core::Result<Output, DecodingError> read(const Value& v, const detail::Where& at) {
        return detail::readDouble(v, at);
    }
};

template <>
struct Decode<float> {
    using Output = float;
    static core::Result<Output, DecodingError> read(const Value& v, const detail::Where& at) {
        return detail::readFloat(v, at);
    }
};

/// Any value, null included.
template <>
struct Decode<Value> {
    using Output = Value;
    static core::Result<Output, DecodingError> read(const Value& v, const detail::Where&) { return v; }
};

template <class T>
struct Decode<std::optional<T>> {
    using Output = std::optional<Decoded<T>>;
    static core::Result<Output, DecodingError> read(const Value& v, const detail::Where& at) {
        if (v.isNull()) return Output();
        return Decode<T>::read(v, at).map([](Decoded<T>&& x) { return Output(std::move(x)); });
    }
};

template <class T>
struct Decode<Failable<T>> {
    using Output = std::optional<Decoded<T>>;
    static core::Result<Output, DecodingError> read(const Value& v, const detail::Where& at) {
        if (v.isNull()) return Output();
        auto r = Decode<T>::read(v, at);
        if (!r) return Output();
        return Output(std::move(*r));
    }
};

/// All or nothing: the first element that fails fails the list.
template <class T>
struct Decode<std::vector<T>> {
    using Output = std::vector<Decoded<T>>;
    static core::Result<Output, DecodingError> read(const Value& v, const detail::Where& at) {
        const Array* array = v.ifArray();
        if (array == nullptr) return core::fail(detail::wrongKind(at, "Array<Any>", v));
        Output out;
        out.reserve(array->size());
        const detail::Where inside = at.settle();
        for (std::size_t i = 0; i < array->size(); ++i) {
            auto r = Decode<T>::read((*array)[i], inside.element(i));
            if (!r) return core::fail(std::move(r.error()));
            out.push_back(std::move(*r));
        }
        return out;
    }
};

/// Elements that fail are dropped; the value itself must still be an array.
template <class T>
struct Decode<FailableList<T>> {
    using Output = std::vector<Decoded<T>>;
    static core::Result<Output, DecodingError> read(const Value& v, const detail::Where& at) {
        const Array* array = v.ifArray();
        if (array == nullptr) return core::fail(detail::wrongKind(at, "Array<Any>", v));
        Output out;
        out.reserve(array->size());
        const detail::Where inside = at.settle();
        for (std::size_t i = 0; i < array->size(); ++i) {
            auto r = Decode<T>::read((*array)[i], inside.element(i));
            if (r) out.push_back(std::move(*r));
        }
        return out;
    }
};

/// A dynamic-key object whose every value reads as T.
template <class T>
struct Decode<std::map<std::string, T>> {
    using Output = std::map<std::string, Decoded<T>>;
    static core::Result<Output, DecodingError> read(const Value& v, const detail::Where& at) {
        const Object* object = v.ifObject();
        if (object == nullptr) return core::fail(detail::wrongKind(at, "Dictionary<String, Any>", v));
        Output out;
        const detail::Where inside = at.settle();
        for (const Member& m : *object) {
            auto r = Decode<T>::read(m.value, inside.child(m.key));
            if (!r) return core::fail(std::move(r.error()));
            out.emplace(m.key, std::move(*r));
        }
        return out;
    }
};

template <class T>
requires(detail::TextRaw<T> || detail::IntegerRaw<T>) struct Decode<T> {
    using Output = T;
    static core::Result<Output, DecodingError> read(const Value& v, const detail::Where& at) {
        if constexpr (detail::TextRaw<T>) {
            if (const std::string* s = v.ifString()) {
                if (auto x = RawValue<T>::fromRaw(std::string_view(*s))) return std::move(*x);
                return core::fail(detail::dataCorrupted(at, "Cannot initialize from invalid String value " + *s));
            }
        }
        if constexpr (detail::IntegerRaw<T>) {
            if (v.isNumber()) {
                auto i = detail::readInt64(v, at, std::numeric_limits<std::int64_t>::min(),
                                           std::numeric_limits<std::int64_t>::max(), "Int");
                if (!i) return core::fail(std::move(i.error()));
                if (auto x = RawValue<T>::fromRaw(*i)) return std::move(*x);
                return core::fail(
                    detail::dataCorrupted(at, "Cannot initialize from invalid Int value " + std::to_string(*i)));
            }
        }
        return core::fail(detail::wrongKind(at, detail::TextRaw<T> ? "String" : "Int", v));
    }
};

namespace detail {
template <class T>
core::Result<T, DecodingError> readRecord(const Value& v, const Where& at);
}  // namespace detail

// Records: see the header comment. Read after Reader is defined (a free function: some compilers do not match an
// out-of-line member of a constrained partial specialisation).
template <detail::Record T>
struct Decode<T> {
    using Output = T;
    static core::Result<Output, DecodingError> read(const Value& v, const detail::Where& at) {
        return detail::readRecord<T>(v, at);
    }
};

/// A dotted way into nested objects: "key", or {"_links", "deeplink", "href"}.
class KeyPath {
public:
    KeyPath(const char* key) : single_(key), first_(&single_), size_(1) {}
    KeyPath(std::string_view key) : single_(key), first_(&single_), size_(1) {}
    KeyPath(const std::string& key) : single_(key), first_(&single_), size_(1) {}
    // The list lives until the end of the caller's full expression, which is as long as a read takes.
    KeyPath(std::initializer_list<std::string_view> keys) : first_(std::data(keys)), size_(keys.size()) {}
    KeyPath(const KeyPath& other)
        : single_(other.single_),
          first_(other.size_ == 1 && other.first_ == &other.single_ ? &single_ : other.first_),
          size_(other.size_) {}
    KeyPath& operator=(const KeyPath&) = delete;

    std::size_t size() const { return size_; }
    std::string_view operator[](std::size_t i) const { return first_[i]; }
    std::string_view last() const { return first_[size_ - 1]; }

private:
    std::string_view single_;
    const std::string_view* first_;
    std::size_t size_;
};

/// The sticky record reader; see the header comment.
class Reader {
public:
    /// A root reader over `value` (which must outlive it).
    explicit Reader(const Value& value);
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    template <class T>
    Decoded<T> req(const KeyPath& key) {
        detail::Mark mark(where_.ctx);
        detail::Where at;
        const Member* m = locate(key, Style::Required, at);
        if (m == nullptr) return Decoded<T>{};
        return keep(Decode<T>::read(m->value, at));
    }

    template <class T>
    std::optional<Decoded<T>> opt(const KeyPath& key) {
        detail::Mark mark(where_.ctx);
        detail::Where at;
        const Member* m = locate(key, Style::Optional, at);
        if (m == nullptr || m->value.isNull()) return std::nullopt;
        auto r = Decode<T>::read(m->value, at);
        if (!r) {
            fail(std::move(r.error()));
            return std::nullopt;
        }
        return std::optional<Decoded<T>>(std::move(*r));
    }

    template <class T>
    std::optional<Decoded<T>> soft(const KeyPath& key) {
        detail::Mark mark(where_.ctx);
        detail::Where at;
        const Member* m = locate(key, Style::Soft, at);
        if (m == nullptr || m->value.isNull()) return std::nullopt;
        auto r = Decode<T>::read(m->value, at);
        if (!r) return std::nullopt;
        return std::optional<Decoded<T>>(std::move(*r));
    }

    template <class T>
    Decoded<T> soft(const KeyPath& key, Decoded<T> fallback) {
        auto r = soft<T>(key);
        return r ? std::move(*r) : std::move(fallback);
    }

    template <class T>
    std::vector<Decoded<T>> list(const KeyPath& key) {
        return req<std::vector<T>>(key);
    }
    template <class T>
    std::vector<Decoded<T>> failableList(const KeyPath& key) {
        return req<FailableList<T>>(key);
    }

    /// Text read through `parse(std::string_view) -> std::optional<T>`; a string it refuses is dataCorrupted.
    template <class Parse>
    auto reqWith(const KeyPath& key, Parse&& parse) ->
        typename std::invoke_result_t<Parse, std::string_view>::value_type {
        using T = typename std::invoke_result_t<Parse, std::string_view>::value_type;
        detail::Mark mark(where_.ctx);
        detail::Where at;
        const Member* m = locate(key, Style::Required, at);
        if (m == nullptr) return T{};
        return keep(parseText<T>(m->value, at, parse));
    }
    template <class Parse>
    auto optWith(const KeyPath& key, Parse&& parse) -> std::invoke_result_t<Parse, std::string_view> {
        using T = typename std::invoke_result_t<Parse, std::string_view>::value_type;
        detail::Mark mark(where_.ctx);
        detail::Where at;
        const Member* m = locate(key, Style::Optional, at);
        if (m == nullptr || m->value.isNull()) return std::nullopt;
        auto r = parseText<T>(m->value, at, parse);
        if (!r) {
            fail(std::move(r.error()));
            return std::nullopt;
        }
        return std::move(*r);
    }
    template <class Parse>
    auto softWith(const KeyPath& key, Parse&& parse) -> std::invoke_result_t<Parse, std::string_view> {
        detail::Mark mark(where_.ctx);
        detail::Where at;
        const Member* m = locate(key, Style::Soft, at);
        const std::string* s = m ? m->value.ifString() : nullptr;
        if (s == nullptr) return std::nullopt;
        return parse(std::string_view(*s));
    }

    /// A required nested object, read in place; its failures are this record's.
    Reader obj(const KeyPath& key);
    /// A soft nested object: absent (`present()` false, every read a default) when missing, null or not an
    /// object; failures inside stay inside it (`ok()`), never reaching this record.
    Reader softObj(const KeyPath& key);

    /// This reader's own value as T (sticky like req).
    template <class T>
    Decoded<T> single() {
        if (!live()) return Decoded<T>{};
        return keep(Decode<T>::read(*value_, where_));
    }
    /// This reader's own value as T, none when it does not decode; never fails the record.
    template <class T>
    std::optional<Decoded<T>> trySingle() {
        if (!live()) return std::nullopt;
        auto r = Decode<T>::read(*value_, where_);
        if (!r) return std::nullopt;
        return std::optional<Decoded<T>>(std::move(*r));
    }

    /// Whether the object has the member (null members included).
    bool contains(std::string_view key) const;
    /// The member names in document order; empty when the value is not an object.
    std::vector<std::string_view> keys() const;
    /// The value read; null for an absent reader.
    const Value& value() const { return *value_; }
    bool present() const { return present_; }

    /// Fails the record with dataCorrupted at this reader's path (a check of the record's own).
    void failCorrupted(std::string description);
    /// Fails the record unless it has already failed.
    void fail(DecodingError error);
    bool ok() const { return !state_->has_value(); }
    const std::optional<DecodingError>& error() const { return *state_; }

    /// The record, or the first error.
    template <class T>
    core::Result<T, DecodingError> finish(T value) const {
        if (*state_) return core::fail(**state_);
        return value;
    }

private:
    template <class T>
    friend struct Decode;
    template <class T>
    friend core::Result<T, DecodingError> detail::readRecord(const Value& v, const detail::Where& at);

    // A reader at `where` (not settled yet): sharing `sharedState`, or with a state of its own when null.
    Reader(const Value* value, const detail::Where& where, std::optional<DecodingError>* sharedState);

    bool live() const { return present_ && !state_->has_value(); }
    enum class Style { Required, Optional, Soft };
    // Walks the key path to its last member; nullptr means "stop" (a failure is recorded unless soft, and a
    // missing member is only a failure when required). `at` receives the member's location.
    const Member* locate(const KeyPath& key, Style style, detail::Where& at);

    template <class T>
    T keep(core::Result<T, DecodingError>&& r) {
        if (r) return std::move(*r);
        fail(std::move(r.error()));
        return T{};
    }

    template <class T, class Parse>
    static core::Result<T, DecodingError> parseText(const Value& v, const detail::Where& at, Parse& parse) {
        const std::string* s = v.ifString();
        if (s == nullptr) return core::fail(detail::wrongKind(at, "String", v));
        std::optional<T> x = parse(std::string_view(*s));
        if (!x) return core::fail(detail::dataCorrupted(at, "Cannot read a value from the string \"" + *s + "\"."));
        return std::move(*x);
    }

    detail::Context ownContext_;
    std::optional<DecodingError> ownState_;
    std::optional<DecodingError>* state_;
    const Value* value_;
    detail::Where where_;  // settled
    std::size_t hint_ = 0;
    bool present_ = true;
};

template <class T>
core::Result<T, DecodingError> detail::readRecord(const Value& v, const detail::Where& at) {
    if (!v.isObject()) return core::fail(detail::wrongKind(at, "Dictionary<String, Any>", v));
    // Steps pushed while reading the record are dropped when it is done: nothing made inside outlives it.
    detail::Mark mark(at.ctx);
    Reader r(&v, at, nullptr);
    T out = T::decode(r);
    if (r.state_->has_value()) return core::fail(std::move(**r.state_));
    return out;
}

class KeyedContainer {
public:
    template <class T>
    core::Result<Decoded<T>, DecodingError> decode(std::string_view key) const {
        detail::Mark mark(where_.ctx);
        const Member* m = detail::findMember(*object_, key, hint_);
        if (m == nullptr) return core::fail(detail::keyNotFound(where_, key));
        return Decode<T>::read(m->value, where_.child(m->key));
    }

    /// Missing or null: none; a present value of the wrong kind still fails.
    template <class T>
    core::Result<std::optional<Decoded<T>>, DecodingError> decodeIfPresent(std::string_view key) const {
        using Out = std::optional<Decoded<T>>;
        detail::Mark mark(where_.ctx);
        const Member* m = detail::findMember(*object_, key, hint_);
        if (m == nullptr || m->value.isNull()) return Out();
        return Decode<T>::read(m->value, where_.child(m->key)).map([](Decoded<T>&& x) { return Out(std::move(x)); });
    }

    /// Any failure, a failing nested record included: none.
    template <class T>
    std::optional<Decoded<T>> tryDecode(std::string_view key) const {
        auto r = decode<T>(key);
        if (!r) return std::nullopt;
        return std::optional<Decoded<T>>(std::move(*r));
    }

    bool contains(std::string_view key) const { return detail::findMember(*object_, key, hint_) != nullptr; }
    /// Whether the member is null; keyNotFound when it is missing.
    core::Result<bool, DecodingError> decodeNil(std::string_view key) const;
    std::vector<std::string_view> allKeys() const;
    core::Result<KeyedContainer, DecodingError> nestedKeyed(std::string_view key) const;
    core::Result<UnkeyedContainer, DecodingError> nestedUnkeyed(std::string_view key) const;
    CodingPath codingPath() const { return where_.path(); }

private:
    friend class Decoder;
    friend class UnkeyedContainer;
    friend class SingleValueContainer;
    KeyedContainer(const Object& object, detail::Where where) : object_(&object), where_(where) {}

    const Object* object_;
    detail::Where where_;  // a pushed node: step None, parent = the container's node
    mutable std::size_t hint_ = 0;
};

class UnkeyedContainer {
public:
    std::size_t count() const { return array_->size(); }
    bool isAtEnd() const { return index_ >= array_->size(); }
    std::size_t currentIndex() const { return index_; }

    /// Decodes the current element; the index advances only on success.
    template <class T>
    core::Result<Decoded<T>, DecodingError> decode() {
        if (isAtEnd()) return core::fail(atEnd());
        detail::Mark mark(where_.ctx);
        const Value& v = (*array_)[index_];
        auto r = Decode<T>::read(v, where_.element(index_));
        if (r) ++index_;
        return r;
    }
    /// A null element gives none and advances; a wrong kind fails without advancing.
    template <class T>
    core::Result<std::optional<Decoded<T>>, DecodingError> decodeIfPresent() {
        using Out = std::optional<Decoded<T>>;
        if (isAtEnd()) return Out();
        if ((*array_)[index_].isNull()) {
            ++index_;
            return Out();
        }
        return decode<T>().map([](Decoded<T>&& x) { return Out(std::move(x)); });
    }
    /// None (without advancing) when the element does not decode.
    template <class T>
    std::optional<Decoded<T>> tryDecode() {
        auto r = decode<T>();
        if (!r) return std::nullopt;
        return std::optional<Decoded<T>>(std::move(*r));
    }
    /// True and advances when the current element is null.
    bool decodeNil();
    /// Steps over the current element whatever it holds.
    void skip() {
        if (!isAtEnd()) ++index_;
    }
    core::Result<KeyedContainer, DecodingError> nestedKeyed();
    core::Result<UnkeyedContainer, DecodingError> nestedUnkeyed();
    CodingPath codingPath() const { return where_.path(); }

private:
    friend class Decoder;
    friend class KeyedContainer;
    friend class SingleValueContainer;
    friend class Reader;
    UnkeyedContainer(const Array& array, detail::Where where) : array_(&array), where_(where) {}
    DecodingError atEnd() const;

    const Array* array_;
    detail::Where where_;
    std::size_t index_ = 0;
};

class SingleValueContainer {
public:
    template <class T>
    core::Result<Decoded<T>, DecodingError> decode() const {
        detail::Mark mark(where_.ctx);
        return Decode<T>::read(*value_, where_);
    }
    bool decodeNil() const { return value_->isNull(); }
    core::Result<KeyedContainer, DecodingError> keyed() const;
    core::Result<UnkeyedContainer, DecodingError> unkeyed() const;
    CodingPath codingPath() const { return where_.path(); }

private:
    friend class Decoder;
    friend class KeyedContainer;
    friend class UnkeyedContainer;
    SingleValueContainer(const Value& value, detail::Where where) : value_(&value), where_(where) {}

    const Value* value_;
    detail::Where where_;
};

/// The root of a decoding: holds the coding-path bookkeeping that its containers share.
class Decoder {
public:
    explicit Decoder(const Value& value) : value_(&value) {}
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    core::Result<KeyedContainer, DecodingError> keyed() { return single().keyed(); }
    core::Result<UnkeyedContainer, DecodingError> unkeyed() { return single().unkeyed(); }
    SingleValueContainer single() { return SingleValueContainer(*value_, detail::Where::root(&context_)); }

    template <class T>
    core::Result<Decoded<T>, DecodingError> decode() {
        return single().decode<T>();
    }

private:
    const Value* value_;
    detail::Context context_;
};

/// Reads the whole value as T.
template <class T>
core::Result<Decoded<T>, DecodingError> decode(const Value& value) {
    detail::Context context;
    return Decode<T>::read(value, detail::Where::root(&context));
}

/// Parses the text, then reads it as T.
template <class T>
core::Result<Decoded<T>, DecodingError> decode(std::string_view text) {
    auto value = parse(text);
    if (!value) return core::fail(std::move(value.error()));
    return decode<T>(*value);
}

}  // namespace json
