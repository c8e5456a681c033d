#pragma once
// Encoding typed values as JSON with the original encoder's rules: members in insertion order (or sorted with
// WriteOptions::sortedKeys), encodeIfPresent omits absent optionals (never writes null), "", [] and false are
// written, encodeNil writes null, and the bytes follow json::serialize (so "/" becomes "\/" and a NaN or
// infinite double fails the whole encoding with invalidValue).
//
// Records encode themselves through a member `void encode(json::KeyedWriter&) const`:
//
//   struct Event {
//       std::string name;
//       std::optional<double> position;
//       std::vector<std::string> tags;
//       void encode(json::KeyedWriter& w) const {
//           w.encode("name", name);
//           w.encodeIfPresent("position", position);
//           w.encode("tags", tags);
//       }
//   };
//   auto body = json::encode(event);                         // Result<std::string, EncodingError>
//
//   json::Writer w({.sortedKeys = true});
//   auto root = w.keyed();
//   root.encode("id", 7);
//   auto items = root.nestedUnkeyed("items");
//   items.encode("a");
//   auto bytes = w.finish();
//
// Types with raw values write `json::RawValue<T>::toRaw(value)` (text or integer) when they provide it.
// Containers refer to their Writer, which must outlive them; any container may be written to at any time.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/Result.h"
#include "json/Decoder.h"
#include "json/Serialize.h"
#include "json/Value.h"

namespace json {

class Writer;
class KeyedWriter;
class UnkeyedWriter;

namespace detail {

template <class T>
concept EncodableRecord = requires(const T& t, KeyedWriter& w) {
    t.encode(w);
};
template <class T>
concept RawEncodable = requires(const T& t) {
    RawValue<T>::toRaw(t);
};

}  // namespace detail

class Writer {
public:
    explicit Writer(WriteOptions options = {});
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    /// Makes the top-level value an object (once; later calls return the same object).
    KeyedWriter keyed();
    /// Makes the top-level value an array (once; later calls return the same array).
    UnkeyedWriter unkeyed();
    /// Makes the top-level value `value`.
    template <class T>
    void single(const T& value) {
        nodes_[0] = Node{};
        const std::size_t id = add(value);
        nodes_[0] = std::move(nodes_[id]);
    }

    /// The document as a value.
    Value value() const { return build(0); }
    /// The document's bytes, or invalidValue for a non-finite double.
    core::Result<std::string, EncodingError> finish() const { return serialize(value(), options_); }

private:
    friend class KeyedWriter;
    friend class UnkeyedWriter;

    struct Node {
        enum class Kind : std::uint8_t { Leaf, Object, Array } kind = Kind::Leaf;
        Value leaf;
        std::vector<std::pair<std::string, std::size_t>> members;
        std::vector<std::size_t> elements;
    };

    std::size_t make(Node::Kind kind) {
        nodes_.push_back(Node{kind, {}, {}, {}});
        return nodes_.size() - 1;
    }
    std::size_t leaf(Value v) {
        const std::size_t id = make(Node::Kind::Leaf);
        nodes_[id].leaf = std::move(v);
        return id;
    }
    void setMember(std::size_t object, std::string_view key, std::size_t child);
    std::size_t rootAs(Node::Kind kind);
    Value build(std::size_t id) const;

    template <class T>
    std::size_t add(const T& value);

    WriteOptions options_;
    std::vector<Node> nodes_;
};

class KeyedWriter {
public:
    template <class T>
    void encode(std::string_view key, const T& value) {
        const std::size_t child = writer_->add(value);
        writer_->setMember(node_, key, child);
    }
    /// Writes the member only when the optional holds a value.
    template <class T>
    void encodeIfPresent(std::string_view key, const std::optional<T>& value) {
        if (value) encode(key, *value);
    }
    void encodeNil(std::string_view key) { writer_->setMember(node_, key, writer_->leaf(Value())); }
    KeyedWriter nestedKeyed(std::string_view key);
    UnkeyedWriter nestedUnkeyed(std::string_view key);

private:
    friend class Writer;
    friend class UnkeyedWriter;
    KeyedWriter(Writer* writer, std::size_t node) : writer_(writer), node_(node) {}

    Writer* writer_;
    std::size_t node_;
};

class UnkeyedWriter {
public:
    template <class T>
    void encode(const T& value) {
        const std::size_t child = writer_->add(value);
        writer_->nodes_[node_].elements.push_back(child);
    }
    void encodeNil() { writer_->nodes_[node_].elements.push_back(writer_->leaf(Value())); }
    KeyedWriter nestedKeyed();
    UnkeyedWriter nestedUnkeyed();
    std::size_t count() const { return writer_->nodes_[node_].elements.size(); }

private:
    friend class Writer;
    friend class KeyedWriter;
    UnkeyedWriter(Writer* writer, std::size_t node) : writer_(writer), node_(node) {}

    Writer* writer_;
    std::size_t node_;
};

template <class T>
std::size_t Writer::add(const T& value) {
    if constexpr (std::is_same_v<T, Value> || std::is_same_v<T, bool> || std::is_same_v<T, std::string> ||
                  std::is_same_v<T, std::string_view> || std::is_floating_point_v<T> ||
                  (std::is_integral_v<T> && !std::is_same_v<T, char>)) {
        return leaf(Value(value));
    } else if constexpr (std::is_convertible_v<T, const char*>) {
        return leaf(Value(static_cast<const char*>(value)));
    } else if constexpr (detail::EncodableRecord<T>) {
        const std::size_t id = make(Node::Kind::Object);
        KeyedWriter w(this, id);
        value.encode(w);
        return id;
    } else if constexpr (detail::RawEncodable<T>) {
        return leaf(Value(RawValue<T>::toRaw(value)));
    } else if constexpr (requires {
                             typename T::value_type;
                             value.has_value();
                         }) {
        // An optional written with encode() is null when empty; use encodeIfPresent to omit it.
        if (!value) return leaf(Value());
        return add(*value);
    } else if constexpr (requires {
                             typename T::mapped_type;
                             value.begin()->first;
                         }) {
        const std::size_t id = make(Node::Kind::Object);
        for (const auto& [k, v] : value) {
            const std::size_t child = add(v);
            setMember(id, k, child);
        }
        return id;
    } else {
        static_assert(
            requires {
                value.begin();
                value.end();
            },
            "json::Writer cannot encode this type");
        const std::size_t id = make(Node::Kind::Array);
        for (const auto& element : value) {
            const std::size_t child = add(element);
            nodes_[id].elements.push_back(child);
        }
        return id;
    }
}

/// Encodes one value (a record, a list, a scalar) as the whole document.
template <class T>
core::Result<std::string, EncodingError> encode(const T& value, const WriteOptions& options = {}) {
    Writer w(options);
    w.single(value);
    return w.finish();
}

}  // namespace json
