/*
 * Writes a Value as JSON text by walking it recursively and appending to one output string.
 * Serializer carries the text, the path to the current value and the first error; a false return
 * climbs straight through all levels, and serialize() then returns the error and drops the partial
 * text. Numbers go through std::to_chars, and strings are checked as UTF-8 in the same pass that
 * escapes them.
 */
#include "json/Serialize.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

namespace json {

std::string EncodingError::localizedDescription() const {
    return "The data couldn\u2019t be written because it isn\u2019t in the correct format.";
}

namespace {

// Up to 2^53 a double holds each integer exactly, so an integral value can be printed through
// int64_t without loss.
constexpr double kTwoTo53 = 9007199254740992.0;

// Picks one of three spellings: plain integer, scientific for very large or very small numbers,
// fixed for the rest. The value must be finite; write() checks that before calling.
void appendDouble(std::string& out, double value) {
    char buf[64];
    std::to_chars_result r;
    const double magnitude = std::abs(value);
    if (magnitude <= kTwoTo53 && std::trunc(value) == value) {
        r = std::to_chars(buf, buf + sizeof buf, static_cast<std::int64_t>(value));
        // The cast to an integer loses the sign of negative zero, so it is put back and -0.0 is
        // written as -0.
        if (value == 0 && std::signbit(value)) out += '-';
    } else if (magnitude >= kTwoTo53 || magnitude < 1e-4) {
        // 2^54 becomes 1.8014398509481984e+16 and 0.00001 becomes 1e-05, while 0.0001 is not below
        // the limit and stays fixed. Without a precision argument, to_chars gives the shortest
        // digits that read back as the same double.
        r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    } else {
        r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    }
    out.append(buf, r.ptr);
}

// The length of the well-formed UTF-8 sequence that starts at s[i] (a byte of 0x80 or more), 0 when there is
// none: no stray continuation bytes, overlong forms, encoded surrogates or code points beyond U+10FFFF.
std::size_t utf8SequenceLength(std::string_view s, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII characters.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // After 0xE0 a second byte below 0xA0 would be an overlong form; after 0xED one above 0x9F
        // would encode a surrogate.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // After 0xF0 a second byte below 0x90 would be overlong; after 0xF4 one above 0x8F would
        // pass U+10FFFF.
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // Must come before the bytes after the lead are read, as the text may end in the middle of a
    // sequence.
    if (s.size() - i < length) return 0;
    if (byte(i + 1) < low || byte(i + 1) > high) return 0;
    for (std::size_t k = 2; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
    }
    return length;
}

// Appends the quoted, escaped text; false (nothing useful appended) when it is not valid UTF-8.
bool appendString(std::string& out, std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    std::size_t run = 0;  // start of the current run of bytes that need no escaping
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        const char* escape = nullptr;
        switch (c) {
            case '"':
                escape = "\\\"";
                break;
            case '\\':
                escape = "\\\\";
                break;
            case '/':
                escape = "\\/";
                break;
            case '\n':
                escape = "\\n";
                break;
            case '\r':
                escape = "\\r";
                break;
            case '\t':
                escape = "\\t";
                break;
            case '\b':
                escape = "\\b";
                break;
            case '\f':
                escape = "\\f";
                break;
            default:
                if (c >= 0x80) {
                    const std::size_t length = utf8SequenceLength(s, i);
                    // The opening quote and earlier runs stay in out, so a caller that gets false
                    // has to give up the whole output.
                    if (length == 0) return false;
                    // Moves to the last byte of the sequence; the loop's own step then passes it.
                    // The bytes stay in the current run and are copied raw.
                    i += length - 1;
                    continue;
                }
                if (c >= 0x20) continue;
        }
        // Copies the pending run before writing the escape. For a/b this appends "a", then \/, and
        // the "b" is left to the append after the loop.
        out.append(s.data() + run, i - run);
        run = i + 1;
        if (escape) {
            out += escape;
        } else {
            const char u[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xf]};
            out.append(u, sizeof u);
        }
    }
    out.append(s.data() + run, s.size() - run);
    out += '"';
    return true;
}

class Serializer {
public:
    explicit Serializer(const WriteOptions& options) : options_(options) {}

    // Appends one value; depth counts the enclosing containers and matters only for indentation.
    // On false, error is set and out holds an unfinished text.
    bool write(const Value& value, int depth) {
        switch (value.kind()) {
            case Value::Kind::Null:
                out += "null";
                return true;
            case Value::Kind::Boolean:
                out += value.asBool() ? "true" : "false";
                return true;
            case Value::Kind::Int64:
                appendInteger(value.asInt64());
                return true;
            case Value::Kind::UInt64:
                appendInteger(value.asUInt64());
                return true;
            case Value::Kind::Double: {
                const double d = value.asDouble();
                // JSON has no spelling for NaN or infinity.
                if (!std::isfinite(d)) {
                    error = EncodingError{EncodingError::Kind::InvalidValue, path_,
                                          std::string("Unable to encode Double.") +
                                              (std::isnan(d) ? "nan"
                                               : d > 0       ? "infinity"
                                                             : "-infinity") +
                                              " directly in JSON."};
                    return false;
                }
                appendDouble(out, d);
                return true;
            }
            case Value::Kind::String:
                if (!appendString(out, value.asString())) return notUtf8();
                return true;
            case Value::Kind::Array:
                return writeArray(value.asArray(), depth);
            case Value::Kind::Object:
                return writeObject(value.asObject(), depth);
        }
        return true;
    }

    std::string out;
    std::optional<EncodingError> error;

private:
    bool notUtf8() {
        error = EncodingError{EncodingError::Kind::InvalidValue, path_,
                              "Unable to encode a string that is not valid UTF-8."};
        return false;
    }

    template <class I>
    void appendInteger(I i) {
        // The longest 64-bit integers take 20 characters, sign included.
        char buf[24];
        out.append(buf, std::to_chars(buf, buf + sizeof buf, i).ptr);
    }

    void newline(int depth) {
        if (!options_.prettyPrinted) return;
        out += '\n';
        out.append(static_cast<std::size_t>(depth) * 2, ' ');
    }

    bool writeArray(const Array& array, int depth) {
        out += '[';
        // Returning before any newline keeps an empty array as [] in pretty output too.
        if (array.empty()) {
            out += ']';
            return true;
        }
        for (std::size_t i = 0; i < array.size(); ++i) {
            if (i > 0) out += ',';
            newline(depth + 1);
            // The step is pushed before the element is written, so that an error inside it records
            // the full path. It is popped only on success, as nothing is written after a failure.
            path_.push_back(CodingKey::at(i));
            if (!write(array[i], depth + 1)) return false;
            path_.pop_back();
        }
        newline(depth);
        out += ']';
        return true;
    }

    bool writeObject(const Object& object, int depth) {
        out += '{';
        if (object.empty()) {
            out += '}';
            return true;
        }
        // Sorting pointers leaves the const object untouched and copies no members.
        std::vector<const Member*> members;
        members.reserve(object.size());
        for (const Member& m : object) members.push_back(&m);
        if (options_.sortedKeys) {
            std::sort(members.begin(), members.end(), [](const Member* a, const Member* b) { return a->key < b->key; });
        }
        bool first = true;
        for (const Member* m : members) {
            if (!first) out += ',';
            first = false;
            newline(depth + 1);
            // The key is written before its step joins the path, so a malformed key is reported at
            // the object that contains it.
            if (!appendString(out, m->key)) return notUtf8();
            out += options_.prettyPrinted ? " : " : ":";
            path_.push_back(CodingKey::key(m->key));
            if (!write(m->value, depth + 1)) return false;
            path_.pop_back();
        }
        newline(depth);
        out += '}';
        return true;
    }

    // Held by reference: the options must outlive the Serializer, as serialize()'s own parameter
    // does.
    const WriteOptions& options_;
    CodingPath path_;
};

}  // namespace

std::string formatDouble(double value) {
    std::string out;
    appendDouble(out, value);
    return out;
}

core::Result<std::string, EncodingError> serialize(const Value& value, const WriteOptions& options) {
    Serializer s(options);
    // Each way for write() to return false sets error first, so the dereference holds.
    if (!s.write(value, 0)) return core::fail(std::move(*s.error));
    return std::move(s.out);
}

}  // namespace json
