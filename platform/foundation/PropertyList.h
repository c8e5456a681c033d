#pragma once
// Property lists: a recursive value (text, int64, double, bool, date, data, array, dictionary) with XML and
// binary ("bplist00") readers and writers. Malformed input gives a PropertyListError, never a crash.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "core/Result.h"
#include "foundation/Data.h"
#include "foundation/Date.h"

namespace foundation {

class PlistValue;
using PlistArray = std::vector<PlistValue>;
using PlistDictionary = std::map<std::string, PlistValue>;

enum class PlistKind { Text, Integer, Real, Boolean, Date, Data, Array, Dictionary };

/// One property-list value. Construction is explicit about kinds: a string literal is text (never a bool), any
/// integer type other than bool is an int64, floating-point types are reals.
class PlistValue {
public:
    using Storage = std::variant<std::string, std::int64_t, double, bool, Date, Data, PlistArray, PlistDictionary>;

    /// An empty text.
    PlistValue() = default;
    PlistValue(std::string text) : storage_(std::move(text)) {}         // NOLINT(google-explicit-constructor)
    PlistValue(std::string_view text) : storage_(std::string(text)) {}  // NOLINT
    PlistValue(const char* text) : storage_(std::string(text)) {}       // NOLINT
    template <class I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>, int> = 0>
    PlistValue(I integer) : storage_(static_cast<std::int64_t>(integer)) {}  // NOLINT
    PlistValue(double real) : storage_(real) {}                              // NOLINT
    PlistValue(float real) : storage_(static_cast<double>(real)) {}          // NOLINT
    template <class B, std::enable_if_t<std::is_same_v<B, bool>, int> = 0>
    PlistValue(B boolean) : storage_(boolean) {}                                 // NOLINT
    PlistValue(Date date) : storage_(date) {}                                    // NOLINT
    PlistValue(Data data) : storage_(std::move(data)) {}                         // NOLINT
    PlistValue(PlistArray array) : storage_(std::move(array)) {}                 // NOLINT
    PlistValue(PlistDictionary dictionary) : storage_(std::move(dictionary)) {}  // NOLINT

    PlistKind kind() const { return static_cast<PlistKind>(storage_.index()); }
    const Storage& storage() const { return storage_; }
    Storage& storage() { return storage_; }

    /// Exact accessors: null unless the value is of that kind.
    const std::string* text() const { return std::get_if<std::string>(&storage_); }
    const std::int64_t* integer() const { return std::get_if<std::int64_t>(&storage_); }
    const double* real() const { return std::get_if<double>(&storage_); }
    const bool* boolean() const { return std::get_if<bool>(&storage_); }
    const Date* date() const { return std::get_if<Date>(&storage_); }
    const Data* data() const { return std::get_if<Data>(&storage_); }
    const PlistArray* array() const { return std::get_if<PlistArray>(&storage_); }
    const PlistDictionary* dictionary() const { return std::get_if<PlistDictionary>(&storage_); }
    /// An integer or a real, as a double.
    std::optional<double> number() const;

    /// Dictionary member by key; null when this is not a dictionary or the key is missing.
    const PlistValue* find(const std::string& key) const;

    friend bool operator==(const PlistValue& a, const PlistValue& b);

private:
    Storage storage_;
};

/// "text", "integer", "real", "boolean", "date", "data", "array", "dictionary".
std::string_view kindName(PlistKind kind);

struct PropertyListError {
    enum class Kind {
        /// Neither an XML nor a binary property list.
        UnknownFormat,
        /// The XML is not well formed (expat's message and line).
        MalformedXml,
        /// Well-formed XML that is not a property list (unknown element, bad integer, bad date...).
        InvalidXmlContent,
        /// A binary property list with a bad trailer, offset, reference, length or marker.
        MalformedBinary,
        /// Nesting too deep, a reference cycle or too many values.
        LimitExceeded,
        /// A value that cannot be written (text that is not UTF-8, a character XML cannot carry).
        UnrepresentableValue,
        /// Decoding a record: a missing key or a value of another kind.
        TypeMismatch,
        /// Reading or writing a file failed.
        Io,
    };
    Kind kind;
    std::string detail;

    /// English: "Malformed binary property list: object offset out of bounds".
    std::string description() const;
};

class PropertyList {
public:
    enum class Format { Xml, Binary };

    /// Reads either format (binary when the bytes start with "bplist00").
    static core::Result<PlistValue, PropertyListError> read(const Data& bytes);
    static core::Result<PlistValue, PropertyListError> readXml(const Data& bytes);
    static core::Result<PlistValue, PropertyListError> readBinary(const Data& bytes);

    static core::Result<Data, PropertyListError> write(const PlistValue& value, Format format);
    /// The standard XML form with declaration, DOCTYPE and <plist version="1.0">, tab-indented. Dates are
    /// written to the whole second in UTC.
    static core::Result<Data, PropertyListError> writeXml(const PlistValue& value);
    static core::Result<Data, PropertyListError> writeBinary(const PlistValue& value);

    /// Reads a file of either format.
    static core::Result<PlistValue, PropertyListError> readFile(const std::filesystem::path& path);

    /// Maximum nesting of arrays and dictionaries accepted by the readers.
    static constexpr int kMaxDepth = 512;
    /// Maximum number of values a binary property list may expand to (shared references count each time).
    static constexpr std::size_t kMaxValues = 1 << 20;
};

// MARK: - Records
//
// Encoding records to and from dictionaries: a record type provides
//     PlistValue toPlist(const Record&);                           (found by argument-dependent lookup)
//     core::Result<Record, PropertyListError> fromPlist(const PlistValue&, PlistTag<Record>);
// and builds its dictionary with PlistRecordWriter / reads it with PlistRecordReader. Absent optionals are
// omitted when writing and read back as absent.

template <class T>
struct PlistTag {};

namespace plist_detail {
inline PropertyListError mismatch(std::string_view expected, const PlistValue& v) {
    return {PropertyListError::Kind::TypeMismatch,
            "expected " + std::string(expected) + ", found " + std::string(kindName(v.kind()))};
}
}  // namespace plist_detail

/// Scalars and plist values themselves (integers of any width are int64, string literals are text).
inline PlistValue toPlist(PlistValue v) {
    return v;
}
template <class T>
PlistValue toPlist(const std::vector<T>& v) {
    PlistArray out;
    out.reserve(v.size());
    for (const auto& e : v) out.push_back(toPlist(e));
    return PlistValue(std::move(out));
}
template <class T>
PlistValue toPlist(const std::map<std::string, T>& v) {
    PlistDictionary out;
    for (const auto& [k, e] : v) out.emplace(k, toPlist(e));
    return PlistValue(std::move(out));
}

#define ORVIO_PLIST_SCALAR(Type, accessor, name)                                                  \
    inline core::Result<Type, PropertyListError> fromPlist(const PlistValue& v, PlistTag<Type>) { \
        if (auto p = v.accessor()) return *p;                                                     \
        return core::fail(plist_detail::mismatch(name, v));                                       \
    }
ORVIO_PLIST_SCALAR(std::string, text, "text")
ORVIO_PLIST_SCALAR(std::int64_t, integer, "integer")
ORVIO_PLIST_SCALAR(bool, boolean, "boolean")
ORVIO_PLIST_SCALAR(Date, date, "date")
ORVIO_PLIST_SCALAR(Data, data, "data")
#undef ORVIO_PLIST_SCALAR
inline core::Result<double, PropertyListError> fromPlist(const PlistValue& v, PlistTag<double>) {
    if (auto n = v.number()) return *n;
    return core::fail(plist_detail::mismatch("number", v));
}
inline core::Result<PlistValue, PropertyListError> fromPlist(const PlistValue& v, PlistTag<PlistValue>) {
    return v;
}
template <class T>
core::Result<std::vector<T>, PropertyListError> fromPlist(const PlistValue& v, PlistTag<std::vector<T>>) {
    const auto* a = v.array();
    if (!a) return core::fail(plist_detail::mismatch("array", v));
    std::vector<T> out;
    out.reserve(a->size());
    for (const auto& e : *a) {
        auto r = fromPlist(e, PlistTag<T>{});
        if (!r) return core::fail(std::move(r.error()));
        out.push_back(std::move(*r));
    }
    return out;
}
template <class T>
core::Result<std::map<std::string, T>, PropertyListError> fromPlist(const PlistValue& v,
                                                                    PlistTag<std::map<std::string, T>>) {
    const auto* d = v.dictionary();
    if (!d) return core::fail(plist_detail::mismatch("dictionary", v));
    std::map<std::string, T> out;
    for (const auto& [k, e] : *d) {
        auto r = fromPlist(e, PlistTag<T>{});
        if (!r) return core::fail(std::move(r.error()));
        out.emplace(k, std::move(*r));
    }
    return out;
}

/// Encodes any supported value or record.
template <class T>
PlistValue plistEncode(const T& value) {
    return toPlist(value);
}
/// Decodes any supported value or record.
template <class T>
core::Result<T, PropertyListError> plistDecode(const PlistValue& value) {
    return fromPlist(value, PlistTag<T>{});
}

/// Builds a record's dictionary; absent optionals are left out.
class PlistRecordWriter {
public:
    template <class T>
    PlistRecordWriter& field(const std::string& key, const T& value) {
        dict_.insert_or_assign(key, toPlist(value));
        return *this;
    }
    template <class T>
    PlistRecordWriter& field(const std::string& key, const std::optional<T>& value) {
        if (value) dict_.insert_or_assign(key, toPlist(*value));
        return *this;
    }
    /// Hands over the dictionary (the writer is empty afterwards).
    PlistValue finish() { return PlistValue(std::exchange(dict_, {})); }

private:
    PlistDictionary dict_;
};

/// Reads a record's dictionary; the first problem is kept and reported by `finish`.
class PlistRecordReader {
public:
    explicit PlistRecordReader(const PlistValue& value) : dict_(value.dictionary()) {
        if (!dict_) error_ = plist_detail::mismatch("dictionary", value);
    }

    /// A required member: a missing key or a wrong kind is an error.
    template <class T>
    PlistRecordReader& field(const std::string& key, T& out) {
        if (error_) return *this;
        const PlistValue* v = dict_->count(key) ? &dict_->at(key) : nullptr;
        if (!v) {
            error_ = PropertyListError{PropertyListError::Kind::TypeMismatch, "missing key \"" + key + "\""};
            return *this;
        }
        assign(key, *v, out);
        return *this;
    }
    /// An optional member: a missing key leaves it absent; a wrong kind is an error.
    template <class T>
    PlistRecordReader& field(const std::string& key, std::optional<T>& out) {
        if (error_) return *this;
        out.reset();
        auto it = dict_->find(key);
        if (it == dict_->end()) return *this;
        T value{};
        if (assign(key, it->second, value)) out = std::move(value);
        return *this;
    }
    core::Result<core::Void, PropertyListError> finish() const {
        if (error_) return core::fail(*error_);
        return core::Void{};
    }

private:
    template <class T>
    bool assign(const std::string& key, const PlistValue& v, T& out) {
        auto r = fromPlist(v, PlistTag<T>{});
        if (!r) {
            error_ = PropertyListError{r.error().kind, "\"" + key + "\": " + r.error().detail};
            return false;
        }
        out = std::move(*r);
        return true;
    }

    const PlistDictionary* dict_;
    std::optional<PropertyListError> error_;
};

}  // namespace foundation
