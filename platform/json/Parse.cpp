/*
 * Turns JSON text into a Value in a single pass, with Boost.JSON's basic_parser doing the lexing
 * and Builder receiving its events. Scalars and finished containers go on one stack and member
 * names on another; when a container closes, its n newest entries are folded into one value, so
 * the root is what remains at the end. Tokens that arrive in pieces are gathered in text_ or
 * number_ and must be emptied before the next token. parse() then turns the parser's error code,
 * or leftover text, into a DecodingError with an offset.
 */
#include "json/Parse.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <iterator>
#include <string>

#include <boost/json/basic_parser_impl.hpp>

namespace json {
namespace {

using boost::system::error_code;

// Members whose keys differ in length or in their first or last byte cannot be equal: comparing these packed
// signatures first keeps the duplicate check of a 50-member object to a few hundred integer comparisons.
std::uint32_t signature(const std::string& key) {
    // front() and back() are undefined on an empty string, so the empty key gets its own
    // signature.
    if (key.empty()) return 0;
    // "key" gives 0x00036b79: length 3, then 'k' and 'y'. Different keys may share a signature, so
    // a match still needs the full comparison.
    return (static_cast<std::uint32_t>(key.size()) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(key.front())) << 8) |
           static_cast<unsigned char>(key.back());
}

bool hasDuplicateKeys(const Member* members, std::size_t n) {
    if (n < 2) return false;
    // Up to 64 members, comparing all pairs costs at most 2016 integer comparisons and no
    // allocation; beyond that, sorting wins.
    if (n <= 64) {
        std::array<std::uint32_t, 64> sig;
        for (std::size_t i = 0; i < n; ++i) sig[i] = signature(members[i].key);
        for (std::size_t i = 1; i < n; ++i) {
            for (std::size_t j = 0; j < i; ++j) {
                if (sig[i] == sig[j] && members[i].key == members[j].key) return true;
            }
        }
        return false;
    }
    // The views point into the members' keys, so the members must stay put until the search ends.
    // Sorting brings equal keys next to each other.
    std::vector<std::string_view> keys;
    keys.reserve(n);
    for (std::size_t i = 0; i < n; ++i) keys.emplace_back(members[i].key);
    std::sort(keys.begin(), keys.end());
    return std::adjacent_find(keys.begin(), keys.end()) != keys.end();
}

// Builds our DOM straight from the parser's events: values wait on a stack until their container closes.
class Builder {
public:
    // basic_parser requires these four limits from its handler; the largest size_t means that none
    // of them rejects a document.
    static constexpr std::size_t max_object_size = std::size_t(-1);
    static constexpr std::size_t max_array_size = std::size_t(-1);
    static constexpr std::size_t max_key_size = std::size_t(-1);
    static constexpr std::size_t max_string_size = std::size_t(-1);

    Value result;
    bool numberOutOfRange = false;

    bool on_document_begin(error_code&) { return true; }
    bool on_document_end(error_code&) {
        // The root is the one value left, since each closed container has replaced its elements on
        // the stack.
        result = std::move(values_.back());
        values_.pop_back();
        return true;
    }

    bool on_array_begin(error_code&) { return true; }
    // Nested containers have already collapsed to one value each, so the top n entries are exactly
    // this array's elements. For [1,[2,3]] the inner call folds 2 and 3 into an array, and the
    // outer one, again with n = 2, folds 1 and that array.
    bool on_array_end(std::size_t n, error_code&) {
        Array array;
        array.reserve(n);
        auto first = values_.end() - static_cast<std::ptrdiff_t>(n);
        std::move(first, values_.end(), std::back_inserter(array));
        // The moved-from elements must go before the new array is pushed, or the enclosing
        // container would count them as its own.
        values_.erase(first, values_.end());
        values_.emplace_back(std::move(array));
        return true;
    }

    bool on_object_begin(error_code&) { return true; }
    bool on_object_end(std::size_t n, error_code&) {
        Object object;
        object.reserve(n);
        const auto firstValue = values_.end() - static_cast<std::ptrdiff_t>(n);
        // Inner objects have removed their own keys by now, so the last n keys pair up in order
        // with the last n values.
        const auto firstKey = keys_.end() - static_cast<std::ptrdiff_t>(n);
        auto key = firstKey;
        for (auto value = firstValue; value != values_.end(); ++value, ++key) {
            object.appendUnchecked(std::move(*key), std::move(*value));
        }
        values_.erase(firstValue, values_.end());
        keys_.erase(firstKey, keys_.end());
        // Duplicates are looked for once per object, after it is filled, instead of at each
        // append. The n > 1 test also keeps at(0) away from an empty object.
        if (n > 1 && hasDuplicateKeys(&object.at(0), n)) object = keepLastOfEachKey(std::move(object));
        values_.emplace_back(std::move(object));
        return true;
    }

    // Pieces of a key collect in text_ until on_key brings the last one. Strings share the buffer,
    // as a key and a string are never open at the same time.
    bool on_key_part(std::string_view s, std::size_t, error_code&) {
        text_.append(s);
        return true;
    }
    bool on_key(std::string_view s, std::size_t, error_code&) {
        keys_.push_back(take(s));
        return true;
    }
    bool on_string_part(std::string_view s, std::size_t, error_code&) {
        text_.append(s);
        return true;
    }
    bool on_string(std::string_view s, std::size_t, error_code&) {
        values_.emplace_back(take(s));
        return true;
    }

    bool on_number_part(std::string_view s, error_code&) {
        number_.append(s);
        return true;
    }
    bool on_int64(std::int64_t i, std::string_view, error_code&) {
        // The parser has already converted the digits; pieces left in number_ would become a
        // prefix of the next double's text.
        number_.clear();
        values_.emplace_back(i);
        return true;
    }
    bool on_uint64(std::uint64_t u, std::string_view, error_code&) {
        number_.clear();
        values_.emplace_back(u);
        return true;
    }
    bool on_double(double d, std::string_view s, error_code& ec) {
        // Re-read the text with from_chars: correctly rounded, and it tells an overflow apart.
        std::string_view text = s;
        if (!number_.empty()) {
            number_.append(s);
            text = number_;
        }
        double exact = d;
        const auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), exact);
        // Only an integer beyond 64 bits comes here without a fraction or an exponent.
        const bool integerLiteral = text.find_first_of(".eE") == std::string_view::npos;
        // Clear only after the search for a fraction, because text may be a view of number_.
        // Below, text serves just for its end address.
        number_.clear();
        if (err == std::errc::result_out_of_range) {
            // Underflow rounds to zero like every reader does; overflow has no double to stand for it.
            if (std::isinf(d) || std::abs(d) > 1.0) {
                numberOutOfRange = true;
                ec = make_error_code(boost::json::error::exponent_overflow);
                return false;
            }
            exact = d;
        } else if (err != std::errc() || end != text.data() + text.size()) {
            exact = d;
        }
        // 18446744073709551616 has neither '.' nor an exponent and is marked as an integer
        // literal; 1e20 becomes a plain double.
        values_.push_back(integerLiteral ? Value::integerBeyond64Bits(exact) : Value(exact));
        return true;
    }
    bool on_bool(bool b, error_code&) {
        values_.emplace_back(b);
        return true;
    }
    bool on_null(error_code&) {
        values_.emplace_back(nullptr);
        return true;
    }
    bool on_comment_part(std::string_view, error_code&) { return true; }
    bool on_comment(std::string_view, error_code&) { return true; }

private:
    // Joins the last piece to those before it. An empty text_ means that the token came whole;
    // otherwise the buffer is left empty for the next key or string.
    std::string take(std::string_view last) {
        if (text_.empty()) return std::string(last);
        text_.append(last);
        std::string out = std::move(text_);
        text_.clear();
        return out;
    }

    // A survivor takes the place of its last occurrence: a:1, b:2, a:3 becomes b:2, a:3. The
    // search looks only forward, so it never reads a key that has been moved out.
    static Object keepLastOfEachKey(Object object) {
        Object out;
        out.reserve(object.size());
        for (auto it = object.begin(); it != object.end(); ++it) {
            // Skip a member when a later one has the same key.
            const bool repeatedLater =
                std::any_of(std::next(it), object.end(), [&](const Member& m) { return m.key == it->key; });
            if (!repeatedLater) out.appendUnchecked(std::move(it->key), std::move(it->value));
        }
        return out;
    }

    std::vector<Value> values_;
    std::vector<std::string> keys_;
    std::string text_;
    std::string number_;
};

DecodingError corrupted(std::string detail) {
    return DecodingError{DecodingError::Kind::DataCorrupted, {}, "The given data was not valid JSON. " + detail};
}

}  // namespace

core::Result<Value, DecodingError> parse(std::string_view text) {
    if (text.empty()) return core::fail(corrupted("(The data is empty.)"));
    boost::json::parse_options options;
    options.max_depth = 512;
    boost::json::basic_parser<Builder> parser(options);
    error_code ec;
    // The false says that no more text will follow, so an unfinished document such as "{" is an
    // error instead of a pause.
    const std::size_t consumed = parser.write_some(false, text.data(), text.size(), ec);
    // The parser stops after one complete value and the whitespace behind it. For "[1] [2]" it
    // consumes 4 of 7 bytes, and the rest is reported as extra data.
    if (!ec && consumed < text.size()) ec = make_error_code(boost::json::error::extra_data);
    if (ec) {
        std::string detail = "(";
        detail += parser.handler().numberOutOfRange ? std::string("A number is out of range") : ec.message();
        detail += " at offset ";
        detail += std::to_string(consumed);
        detail += ".)";
        return core::fail(corrupted(std::move(detail)));
    }
    return std::move(parser.handler().result);
}

core::Result<Value, DecodingError> parse(std::span<const std::uint8_t> bytes) {
    return parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace json
