#pragma once
// Unicode text operations on UTF-8 strings, with the meanings of the original platform's strings: counts in
// grapheme clusters or UTF-16 units, full Unicode case mapping, Unicode character sets, strict number parsing.
// Ill-formed UTF-8 reads as U+FFFD (one per maximal ill-formed sequence); results are always well-formed.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace foundation::text {

// ---- Encoding --------------------------------------------------------------------------------------------

/// Appends the code point's UTF-8 form (one to four bytes). A surrogate (U+D800-U+DFFF) or a value beyond U+10FFFF
/// has none: it appends U+FFFD, so that `out` stays well-formed.
void appendUtf8(std::string& out, char32_t codePoint);

// ---- Counting and slicing -------------------------------------------------------------------------------

/// Extended grapheme clusters: a flag, a family emoji or a letter with combining marks counts 1.
std::size_t graphemeCount(std::string_view text);
/// Length in UTF-16 code units (the unit of ranges in text input).
std::size_t utf16Length(std::string_view text);
/// The byte offset of a UTF-16 offset; absent beyond the end or between the halves of a surrogate pair.
std::optional<std::size_t> utf8Offset(std::string_view text, std::size_t utf16Offset);
/// The UTF-16 offset of a byte offset; absent beyond the end or inside a UTF-8 sequence.
std::optional<std::size_t> utf16Offset(std::string_view text, std::size_t utf8Offset);
/// Code points, each ill-formed sequence counting as the one U+FFFD it reads as.
std::size_t codePointCount(std::string_view text);
/// The byte offset in `text` itself (not in a well-formed copy) where its first `codePoints` code points end, counted
/// as `codePointCount` counts them; the text's size when it has fewer.
std::size_t codePointPrefixBytes(std::string_view text, std::size_t codePoints);
/// Replaces the UTF-16 range [location, location + length); absent when the range is negative, out of bounds
/// or splits a surrogate pair.
std::optional<std::string> replaceUtf16Range(std::string_view text, std::int64_t location, std::int64_t length,
                                             std::string_view replacement);
/// The first `graphemes` clusters (the whole text when it has fewer).
std::string prefixGraphemes(std::string_view text, std::size_t graphemes);
std::string dropLastGrapheme(std::string_view text);
/// The extended grapheme clusters of the text, in order (ill-formed UTF-8 read as U+FFFD).
std::vector<std::string> graphemes(std::string_view text);
std::string dropFirstGrapheme(std::string_view text);

// ---- Case ------------------------------------------------------------------------------------------------

/// Full Unicode case mappings in the root locale ("ß" upper-cases to "SS", final sigma lower-cases to "ς").
std::string lowercased(std::string_view text);
std::string uppercased(std::string_view text);
/// First character of each word in title case, the other letters lower-case. A word starts at the beginning
/// and after any character that is not a letter, mark or decimal digit: "my-list" → "My-List",
/// "don't" → "Don'T", "3rd" → "3rd".
std::string capitalized(std::string_view text);
/// The canonical caseless form: equal for texts equal without case and up to canonical equivalence.
std::string caseFolded(std::string_view text);
bool caseInsensitiveEqual(std::string_view a, std::string_view b);
/// A hash that agrees with caseInsensitiveEqual.
std::size_t caseInsensitiveHash(std::string_view text);

// ---- Character sets --------------------------------------------------------------------------------------

class CharacterSet {
public:
    /// Unicode White_Space: the Z categories, U+0009...U+000D and U+0085.
    static CharacterSet whitespacesAndNewlines();
    /// Space separators (Zs) and tab.
    static CharacterSet whitespaces();
    /// Every decimal digit (Nd), not only ASCII.
    static CharacterSet decimalDigits();
    /// Letters, marks and numbers in the Unicode sense (the L, M and N categories).
    static CharacterSet alphanumerics();
    /// Exactly the code points of `characters` (UTF-8).
    static CharacterSet characters(std::string_view characters);

    CharacterSet inverted() const;
    bool contains(char32_t codePoint) const;

private:
    enum class Kind { whitespacesAndNewlines, whitespaces, decimalDigits, alphanumerics, explicitList };
    explicit CharacterSet(Kind kind) : kind_(kind) {}
    Kind kind_;
    bool inverted_ = false;
    std::u32string list_;
};

/// Removes leading and trailing code points in `set`.
std::string trim(std::string_view text, const CharacterSet& set);

/// Keeps the code points for which `keep` holds and replaces every other one by the percent escapes of its UTF-8
/// bytes (upper-case hex). Absent when the text is not valid UTF-8.
std::optional<std::string> percentEncodingKeeping(std::string_view text, const std::function<bool(char32_t)>& keep);

// ---- Splitting and replacing -----------------------------------------------------------------------------

/// The texts between occurrences of `separator`, empties kept: "a//b" → "a", "", "b"; "" → one empty text.
/// An empty separator gives the whole text.
std::vector<std::string> components(std::string_view text, std::string_view separator);
/// The texts between code points in `separators`, empties kept.
std::vector<std::string> components(std::string_view text, const CharacterSet& separators);
/// As components, without the empty texts: "a//b" → "a", "b"; "" → none.
std::vector<std::string> split(std::string_view text, std::string_view separator);
/// Replaces every occurrence of `target`, left to right, without overlaps ("aaa", "aa" → "b" gives "ba"). An
/// empty target changes nothing.
std::string replacingOccurrences(std::string_view text, std::string_view target, std::string_view replacement);
bool contains(std::string_view text, std::string_view needle);  // false for an empty needle

// ---- Normalisation ---------------------------------------------------------------------------------------

/// Canonical composition (NFC): compare user text with stored text in this form.
std::string nfc(std::string_view text);

// ---- Parsing numbers -------------------------------------------------------------------------------------

/// Optional "+" or "-", then ASCII digits, nothing else; absent on overflow: "007" → 7, "7a", " 7", "" → none.
std::optional<std::int64_t> parseInt64(std::string_view text);
/// Optional "+", then ASCII digits; "-0" and overflow give none.
std::optional<std::uint64_t> parseUInt64(std::string_view text);
/// The whole text as a double: optional sign, decimal digits with an optional point and exponent, hexadecimal
/// ("0x1p-2"), "inf"/"infinity"/"nan" in any case. Too large gives ±inf, too small ±0. No white space.
std::optional<double> parseDouble(std::string_view text);
/// Skips leading white space and newlines, an optional "0x"/"0X", then reads hex digits up to the first other
/// character; 0 when there are none, UINT64_MAX on overflow.
std::uint64_t scanHexInt64(std::string_view text);

// ---- Checked numeric conversions (where Swift would trap) ------------------------------------------------

/// Truncates toward zero, like Swift's Int(x); NaN, ±inf and values outside Int64 give none.
std::optional<std::int64_t> toInt64(double x);
/// a - b, or none when b > a.
std::optional<std::uint64_t> checkedSub(std::uint64_t a, std::uint64_t b);
/// The element at index i, or null when i is negative or past the end.
template <class T>
const T* safe(const std::vector<T>& v, std::int64_t i) {
    if (i < 0 || static_cast<std::uint64_t>(i) >= v.size()) return nullptr;
    return &v[static_cast<std::size_t>(i)];
}

}  // namespace foundation::text
