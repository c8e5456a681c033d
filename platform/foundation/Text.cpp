/*
 * Implements operations on UTF-8 text: counting and slicing in several units, case mapping,
 * character sets, splitting, replacing and number parsing. Many functions first replace ill-formed
 * sequences with U+FFFD and then work on that copy, which ICU can take without further checks.
 * Code point work goes through one decoding loop that hands out each character with its byte
 * range, and user-visible characters come from a list of boundaries computed by ICU. Byte offsets
 * taken from a repaired copy do not fit the original text, because a repair can change its length.
 * Case mapping and number parsing do not depend on the user's locale.
 */
#include "foundation/Text.h"

#include "foundation/Ascii.h"
#include "foundation/Data.h"

#include <unicode/brkiter.h>
#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <locale.h>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>

#include "core/Misuse.h"

namespace foundation::text {

namespace {

// U+FFFD, the Unicode replacement character, which stands in for input that cannot be decoded.
constexpr char32_t kReplacement = 0xFFFD;

// Calls f(codePoint, startByte, endByte) for each code point; ill-formed sequences read as U+FFFD.
template <class F>
void forEachCodePoint(std::string_view text, F&& f) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int64_t>(text.size());
    std::int64_t i = 0;
    while (i < length) {
        const std::int64_t start = i;
        UChar32 c = 0;
        // Moves i past the sequence and sets c negative when it is ill-formed. A bad sequence
        // still advances i by at least one byte, so the loop ends. For the bytes C3 28 the
        // callback gets U+FFFD for range 0 to 1 and then an opening parenthesis for 1 to 2.
        U8_NEXT(bytes, i, length, c);
        if (c < 0) c = static_cast<UChar32>(kReplacement);
        f(static_cast<char32_t>(c), static_cast<std::size_t>(start), static_cast<std::size_t>(i));
    }
}

bool isWellFormed(std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int64_t>(text.size());
    std::int64_t i = 0;
    while (i < length) {
        // Bytes below 0x80 are complete characters, so plain ASCII text passes without the
        // decoder.
        if (bytes[i] < 0x80) {
            ++i;
            continue;
        }
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        if (c < 0) return false;
    }
    return true;
}

// The text with each ill-formed sequence replaced by U+FFFD.
std::string wellFormed(std::string_view text) {
    if (isWellFormed(text)) return std::string(text);
    std::string out;
    out.reserve(text.size() + 8);
    forEachCodePoint(text, [&](char32_t c, std::size_t start, std::size_t end) {
        // A genuine U+FFFD in the input also lands here and is written back as the same three
        // bytes, so it need not be told apart from a repair. A single bad byte grows to three,
        // which is why the reserve adds a little room.
        if (c == kReplacement) {
            appendUtf8(out, c);
        } else {
            out.append(text.substr(start, end - start));
        }
    });
    return out;
}

// ICU takes 32-bit lengths, so a longer text stops here instead of being cut by the cast. The
// result refers to the caller's bytes without owning them, which is why callers keep the string in
// a local variable during the ICU call.
icu::StringPiece icuView(std::string_view text) {
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        core::fatal("text: a text over 2 GiB cannot be handed to ICU");
    }
    return icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size()));
}

// Byte offsets of the grapheme-cluster boundaries of well-formed text, 0 and size() included.
std::vector<std::size_t> graphemeBoundaries(std::string_view text) {
    // There is one more boundary than there are clusters, and callers rely on this. An "e"
    // followed by the combining accent U+0301 takes three bytes but forms one cluster, so the list
    // is 0 and 3.
    std::vector<std::size_t> boundaries{0};
    if (text.empty()) return boundaries;
    // A break iterator holds its current text and position, so each thread keeps its own and
    // reuses it, which avoids loading the rules on every call. The root locale gives every user
    // the same boundaries.
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> it(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status) || !it) core::fatal("text: ICU has no character break rules");
        return it;
    }();
    UErrorCode status = U_ZERO_ERROR;
    // Opening the text as UTF-8 makes the iterator report byte offsets. With a UTF-16 string they
    // would count units and could not be used for slicing here.
    UText* ut = utext_openUTF8(nullptr, text.data(), static_cast<std::int64_t>(text.size()), &status);
    if (U_FAILURE(status)) core::fatal("text: cannot open UTF-8 text");
    iterator->setText(ut, status);
    for (std::int32_t b = iterator->next(); b != icu::BreakIterator::DONE; b = iterator->next()) {
        boundaries.push_back(static_cast<std::size_t>(b));
    }
    // Detach the iterator from the text before closing it.
    icu::UnicodeString empty;
    iterator->setText(empty);
    utext_close(ut);
    return boundaries;
}

// Shared frame for the ICU case functions: it repairs the text, lets the callback write into the
// sink, which appends to the result, and checks the status once. The reserved size is only a
// guess, as mapping can lengthen text, for example when an upper-cased sharp s becomes SS.
template <class Map>
std::string caseMapped(std::string_view text, Map&& map) {
    const std::string input = wellFormed(text);
    std::string out;
    out.reserve(input.size());
    icu::StringByteSink<std::string> sink(&out);
    UErrorCode status = U_ZERO_ERROR;
    map(icuView(input), sink, status);
    if (U_FAILURE(status)) core::fatal("text: ICU case mapping failed");
    return out;
}

std::string normalized(const icu::Normalizer2& normalizer, std::string_view text) {
    const std::string input = wellFormed(text);
    std::string out;
    out.reserve(input.size());
    icu::StringByteSink<std::string> sink(&out);
    UErrorCode status = U_ZERO_ERROR;
    normalizer.normalizeUTF8(0, icuView(input), sink, nullptr, status);
    if (U_FAILURE(status)) core::fatal("text: ICU normalisation failed");
    return out;
}

// ICU owns the returned object and shares it, so callers take a reference and must not delete it.
const icu::Normalizer2& nfdInstance() {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* n = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status) || !n) core::fatal("text: ICU has no NFD data");
    return *n;
}

const icu::Normalizer2& nfcInstance() {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* n = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status) || !n) core::fatal("text: ICU has no NFC data");
    return *n;
}

bool isWordCharacter(char32_t c) {
    // Marks count as part of a word, so a combining accent does not split it. Among numbers only
    // decimal digits qualify, which is narrower than the alphanumerics character set below.
    const auto mask = U_GET_GC_MASK(static_cast<UChar32>(c));
    return (mask & (U_GC_L_MASK | U_GC_M_MASK | U_GC_ND_MASK)) != 0;
}

}  // namespace

// ---- Encoding --------------------------------------------------------------------------------------------

void appendUtf8(std::string& out, char32_t codePoint) {
    // Surrogates and values above 0x10FFFF have no UTF-8 form, so they are swapped before the
    // length is chosen and the output stays well-formed.
    if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) codePoint = kReplacement;
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        // The first byte states the length and holds the top bits, and each following byte holds
        // six more. U+1F3AC becomes F0 9F 8E AC.
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// ---- Counting and slicing -------------------------------------------------------------------------------

std::size_t graphemeCount(std::string_view text) {
    // The boundary list includes offset 0, so one is subtracted. Empty text has that single
    // boundary and gives 0.
    return graphemeBoundaries(wellFormed(text)).size() - 1;
}

std::size_t utf16Length(std::string_view text) {
    std::size_t units = 0;
    // Code points above U+FFFF need a surrogate pair in UTF-16 and count as two units. An
    // ill-formed sequence counts as one, like the U+FFFD it reads as.
    forEachCodePoint(text, [&](char32_t c, std::size_t, std::size_t) { units += c > 0xFFFF ? 2 : 1; });
    return units;
}

std::optional<std::size_t> utf8Offset(std::string_view text, std::size_t utf16Offset) {
    std::size_t units = 0;
    std::optional<std::size_t> found;
    // The loop looks only at the ends of characters, so offset 0 has to be answered beforehand.
    if (utf16Offset == 0) return 0;
    forEachCodePoint(text, [&](char32_t c, std::size_t, std::size_t end) {
        if (found || units >= utf16Offset) return;
        units += c > 0xFFFF ? 2 : 1;
        // Only an exact hit counts. In "a🎬b" unit 1 is byte 1 and unit 3 is byte 5, but unit 2
        // falls inside the surrogate pair: the count jumps from 1 to 3 and the result stays empty.
        // An offset past the end is also never hit.
        if (units == utf16Offset) found = end;
    });
    return found;
}

std::optional<std::size_t> utf16Offset(std::string_view text, std::size_t utf8Offset) {
    if (utf8Offset == 0) return 0;
    std::size_t units = 0;
    std::optional<std::size_t> found;
    forEachCodePoint(text, [&](char32_t c, std::size_t, std::size_t end) {
        // The reverse of utf8Offset, with the same strictness: in "a🎬b" byte 5 gives unit 3, while
        // byte 3 lies inside the emoji and gives no result.
        if (found || end > utf8Offset) return;
        units += c > 0xFFFF ? 2 : 1;
        if (end == utf8Offset) found = units;
    });
    return found;
}

std::size_t codePointCount(std::string_view text) {
    std::size_t count = 0;
    forEachCodePoint(text, [&](char32_t, std::size_t, std::size_t) { ++count; });
    return count;
}

std::size_t codePointPrefixBytes(std::string_view text, std::size_t codePoints) {
    std::size_t seen = 0;
    std::size_t bytes = 0;
    forEachCodePoint(text, [&](char32_t, std::size_t, std::size_t end) {
        // The decoding loop cannot be stopped early, so later characters are ignored once enough
        // have been seen. Text with fewer code points than requested yields its full length.
        if (seen == codePoints) return;
        ++seen;
        bytes = end;
    });
    return bytes;
}

std::optional<std::string> replaceUtf16Range(std::string_view text, std::int64_t location, std::int64_t length,
                                             std::string_view replacement) {
    // Negative values are refused before the casts below, which would turn them into huge offsets.
    if (location < 0 || length < 0) return std::nullopt;
    const auto start = utf8Offset(text, static_cast<std::size_t>(location));
    if (!start) return std::nullopt;
    // Both ends are looked up in the original text, so the range must not split a surrogate pair
    // or run past the end. With "a🎬b", location 1 and length 2, the bytes 1 to 5 are replaced,
    // whereas length 1 returns nullopt.
    const auto end = utf8Offset(text, static_cast<std::size_t>(location) + static_cast<std::size_t>(length));
    if (!end) return std::nullopt;
    // The pieces are cut from the original and repaired afterwards. Repairing first could move
    // bytes and make the two offsets wrong.
    std::string out = wellFormed(text.substr(0, *start));
    out += wellFormed(replacement);
    out += wellFormed(text.substr(*end));
    return out;
}

std::string prefixGraphemes(std::string_view text, std::size_t graphemes) {
    const std::string input = wellFormed(text);
    const auto boundaries = graphemeBoundaries(input);
    // Three clusters have four boundaries, so asking for three or more returns the whole text, and
    // asking for two cuts at the third boundary. Asking for none cuts at 0 and gives an empty
    // string.
    if (graphemes + 1 >= boundaries.size()) return input;
    return input.substr(0, boundaries[graphemes]);
}

std::vector<std::string> graphemes(std::string_view text) {
    const std::string input = wellFormed(text);
    const auto boundaries = graphemeBoundaries(input);
    std::vector<std::string> clusters;
    clusters.reserve(boundaries.size() - 1);
    for (std::size_t i = 0; i + 1 < boundaries.size(); ++i) {
        clusters.push_back(input.substr(boundaries[i], boundaries[i + 1] - boundaries[i]));
    }
    return clusters;
}

std::string dropLastGrapheme(std::string_view text) {
    const std::string input = wellFormed(text);
    const auto boundaries = graphemeBoundaries(input);
    // Two boundaries mean a single cluster and one means empty text, so nothing remains in either
    // case. Otherwise the next-to-last boundary is where the last cluster starts.
    if (boundaries.size() <= 2) return {};
    return input.substr(0, boundaries[boundaries.size() - 2]);
}

std::string dropFirstGrapheme(std::string_view text) {
    const std::string input = wellFormed(text);
    const auto boundaries = graphemeBoundaries(input);
    if (boundaries.size() <= 2) return {};
    return input.substr(boundaries[1]);
}

// ---- Case ------------------------------------------------------------------------------------------------

std::string lowercased(std::string_view text) {
    return caseMapped(text, [](icu::StringPiece in, icu::ByteSink& sink, UErrorCode& status) {
        // The empty locale name selects ICU's root rules, so "I" becomes "i" even for a user whose
        // own language maps it differently.
        icu::CaseMap::utf8ToLower("", 0, in, sink, nullptr, status);
    });
}

std::string uppercased(std::string_view text) {
    return caseMapped(text, [](icu::StringPiece in, icu::ByteSink& sink, UErrorCode& status) {
        icu::CaseMap::utf8ToUpper("", 0, in, sink, nullptr, status);
    });
}

std::string capitalized(std::string_view text) {
    const std::string input = wellFormed(text);
    std::string out;
    out.reserve(input.size());
    // Start of the word being read, or npos between words. Words are gathered first and mapped as
    // a unit, while the characters between them are copied unchanged, so "hELLO big-day" becomes
    // "Hello Big-Day".
    std::size_t wordStart = std::string::npos;
    auto flushWord = [&](std::size_t end) {
        if (wordStart == std::string::npos) return;
        // The whole word as one title-case unit: its first character (whatever it is) in title case, the rest
        // lower-case, so "3rd" stays "3rd".
        out += caseMapped(std::string_view(input).substr(wordStart, end - wordStart),
                          [](icu::StringPiece in, icu::ByteSink& sink, UErrorCode& status) {
                              icu::CaseMap::utf8ToTitle("", U_TITLECASE_WHOLE_STRING | U_TITLECASE_NO_BREAK_ADJUSTMENT,
                                                        nullptr, in, sink, nullptr, status);
                          });
        wordStart = std::string::npos;
    };
    forEachCodePoint(input, [&](char32_t c, std::size_t start, std::size_t end) {
        if (isWordCharacter(c)) {
            if (wordStart == std::string::npos) wordStart = start;
            return;
        }
        // The pending word has to be written before the separator that ended it, or the two would
        // change places.
        flushWord(start);
        out.append(input, start, end - start);
    });
    // Text that ends in a word has no separator after it to trigger the flush.
    flushWord(input.size());
    return out;
}

std::string caseFolded(std::string_view text) {
    // Decomposing first gives a precomposed letter and its base letter plus accent the same form.
    // Folding can upset that form again, hence the second pass. The result is a key for
    // comparison, not text to display, since a sharp s, for example, turns into "ss".
    const std::string decomposed = normalized(nfdInstance(), text);
    const std::string folded = caseMapped(decomposed, [](icu::StringPiece in, icu::ByteSink& sink, UErrorCode& status) {
        icu::CaseMap::utf8Fold(U_FOLD_CASE_DEFAULT, in, sink, nullptr, status);
    });
    return normalized(nfdInstance(), folded);
}

bool caseInsensitiveEqual(std::string_view a, std::string_view b) {
    // Equal bytes fold to equal keys, so this skips the costly folding for identical texts.
    if (a == b) return true;
    return caseFolded(a) == caseFolded(b);
}

std::size_t caseInsensitiveHash(std::string_view text) {
    // Hashes the same folded form that caseInsensitiveEqual compares, so texts that are equal
    // there share a hash. The two have to change together, or hashed lookups would miss entries.
    return std::hash<std::string>{}(caseFolded(text));
}

// ---- Character sets --------------------------------------------------------------------------------------

CharacterSet CharacterSet::whitespacesAndNewlines() {
    return CharacterSet(Kind::whitespacesAndNewlines);
}
CharacterSet CharacterSet::whitespaces() {
    return CharacterSet(Kind::whitespaces);
}
CharacterSet CharacterSet::decimalDigits() {
    return CharacterSet(Kind::decimalDigits);
}

CharacterSet CharacterSet::alphanumerics() {
    return CharacterSet(Kind::alphanumerics);
}

CharacterSet CharacterSet::characters(std::string_view characters) {
    // The code points are kept as a plain list that contains searches from the front, so long sets
    // are slow and duplicates do no harm. An empty list matches nothing and, once inverted,
    // everything.
    CharacterSet set(Kind::explicitList);
    forEachCodePoint(characters, [&](char32_t c, std::size_t, std::size_t) { set.list_.push_back(c); });
    return set;
}

CharacterSet CharacterSet::inverted() const {
    CharacterSet copy = *this;
    // Flips the flag instead of setting it, so inverting twice restores the original set.
    copy.inverted_ = !inverted_;
    return copy;
}

bool CharacterSet::contains(char32_t codePoint) const {
    const auto c = static_cast<UChar32>(codePoint);
    bool member = false;
    switch (kind_) {
        case Kind::whitespacesAndNewlines:
            // Tab, line feed, carriage return and U+0085 are control characters in Unicode, not
            // separators, so the category test misses them and they are listed by value.
            member = (U_GET_GC_MASK(c) & U_GC_Z_MASK) != 0 || (c >= 0x09 && c <= 0x0D) || c == 0x85;
            break;
        case Kind::whitespaces:
            // Leaves out the line and paragraph separators, which the set above accepts through
            // its wider mask.
            member = u_charType(c) == U_SPACE_SEPARATOR || c == 0x09;
            break;
        case Kind::decimalDigits:
            // Accepts decimal digits of any script, not just 0 to 9, so a character in this set
            // need not be accepted by the number parsers below.
            member = u_charType(c) == U_DECIMAL_DIGIT_NUMBER;
            break;
        case Kind::alphanumerics:
            member = (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
            break;
        case Kind::explicitList:
            member = list_.find(codePoint) != std::u32string::npos;
            break;
    }
    // Comparing with the flag acts as an exclusive or: a set that is not inverted returns the test
    // result, an inverted one its opposite.
    return member != inverted_;
}

std::string trim(std::string_view text, const CharacterSet& set) {
    std::size_t first = std::string::npos;
    std::size_t last = 0;
    forEachCodePoint(text, [&](char32_t c, std::size_t start, std::size_t end) {
        if (set.contains(c)) return;
        if (first == std::string::npos) first = start;
        // One pass finds both ends: the start of the first kept character and the end of the last
        // one. Set members between them stay, so trimming spaces from "  a b " keeps bytes 2 to 5,
        // "a b".
        last = end;
    });
    if (first == std::string::npos) return {};
    return wellFormed(text.substr(first, last - first));
}

std::optional<std::string> percentEncodingKeeping(std::string_view text, const std::function<bool(char32_t)>& keep) {
    // Ill-formed text is refused, not repaired, so the encoded result stands for exactly the bytes
    // that were passed in.
    if (!isValidUtf8(text)) return std::nullopt;
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    forEachCodePoint(text, [&](char32_t c, std::size_t start, std::size_t end) {
        if (keep(c)) {
            out.append(text.substr(start, end - start));
            return;
        }
        // A rejected character is escaped byte by byte in its UTF-8 form, so é becomes %C3%A9. The
        // percent sign gets no special treatment: it is escaped only if keep turns it down.
        for (std::size_t i = start; i < end; ++i) {
            const auto byte = static_cast<unsigned char>(text[i]);
            out.push_back('%');
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 0x0F]);
        }
    });
    return out;
}

// ---- Splitting and replacing -----------------------------------------------------------------------------

std::vector<std::string> components(std::string_view text, std::string_view separator) {
    const std::string input = wellFormed(text);
    const std::string sep = wellFormed(separator);
    std::vector<std::string> items;
    // An empty separator would be found at the current position again and again without moving
    // forward, so the text is returned as one item.
    if (sep.empty()) {
        items.push_back(input);
        return items;
    }
    std::size_t start = 0;
    for (std::size_t found = input.find(sep); found != std::string::npos; found = input.find(sep, start)) {
        items.push_back(input.substr(start, found - start));
        start = found + sep.size();
    }
    // The rest is added even when it is empty, so the result has at least one item, and "a,,b,"
    // split at commas gives "a", "", "b" and "".
    items.push_back(input.substr(start));
    return items;
}

std::vector<std::string> components(std::string_view text, const CharacterSet& separators) {
    const std::string input = wellFormed(text);
    std::vector<std::string> items;
    std::size_t itemStart = 0;
    forEachCodePoint(input, [&](char32_t c, std::size_t start, std::size_t end) {
        // Each separator ends an item by itself, so two in a row leave an empty item between them.
        if (!separators.contains(c)) return;
        items.push_back(input.substr(itemStart, start - itemStart));
        itemStart = end;
    });
    items.push_back(input.substr(itemStart));
    return items;
}

std::vector<std::string> split(std::string_view text, std::string_view separator) {
    auto items = components(text, separator);
    // Drops the empty items that components keeps, so "a,,b" gives two items, and text made only
    // of separators gives none.
    std::erase_if(items, [](const std::string& item) { return item.empty(); });
    return items;
}

std::string replacingOccurrences(std::string_view text, std::string_view target, std::string_view replacement) {
    const std::string input = wellFormed(text);
    // An empty target would match without advancing. The text still comes back repaired, as it
    // does on the normal path.
    if (target.empty()) return input;
    const std::string needle = wellFormed(target);
    std::string out;
    out.reserve(input.size());
    std::size_t start = 0;
    for (std::size_t found = input.find(needle); found != std::string::npos; found = input.find(needle, start)) {
        out.append(input, start, found - start);
        out += wellFormed(replacement);
        // The search resumes in the input behind the match, so inserted text is never searched
        // again and matches do not overlap: replacing "aa" with "b" in "aaa" gives "ba".
        start = found + needle.size();
    }
    out.append(input, start, std::string::npos);
    return out;
}

bool contains(std::string_view text, std::string_view needle) {
    // Compares raw bytes without repairing either side, unlike the replacing and splitting
    // functions. An empty needle counts as not found.
    return !needle.empty() && text.find(needle) != std::string_view::npos;
}

// ---- Normalisation ---------------------------------------------------------------------------------------

std::string nfc(std::string_view text) {
    return normalized(nfcInstance(), text);
}

// ---- Parsing numbers -------------------------------------------------------------------------------------

namespace {

// Digits only, accumulated into `value`; false when empty, when another character appears or on overflow
// past `limit`.
bool accumulateDigits(std::string_view digits, std::uint64_t limit, std::uint64_t& value) {
    if (digits.empty()) return false;
    value = 0;
    for (char c : digits) {
        if (!ascii::isDigit(c)) return false;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tests for overflow before multiplying. With a limit of 9223372036854775807 and
        // 922337203685477580 read so far, a final 7 passes, but an 8 lowers the quotient by one
        // and fails. The limit has to be at least 9, or the subtraction would wrap.
        if (value > (limit - digit) / 10) return false;
        value = value * 10 + digit;
    }
    return true;
}

// Only the first argument is lowered, so the second has to be given in lower case.
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        if (x != b[i]) return false;
    }
    return true;
}

// Whether `body` (no sign) is a decimal or hexadecimal floating-point literal.
bool isFloatLiteral(std::string_view body) {
    std::size_t i = 0;
    bool hex = false;
    if (body.size() >= 2 && body[0] == '0' && (body[1] == 'x' || body[1] == 'X')) {
        hex = true;
        i = 2;
    }
    auto isDigitHere = [&](char c) { return hex ? ascii::hexValue(c) >= 0 : ascii::isDigit(c); };
    std::size_t mantissaDigits = 0;
    while (i < body.size() && isDigitHere(body[i])) {
        ++i;
        ++mantissaDigits;
    }
    if (i < body.size() && body[i] == '.') {
        ++i;
        while (i < body.size() && isDigitHere(body[i])) {
            ++i;
            ++mantissaDigits;
        }
    }
    // One digit on either side of the point is enough, so "5." and ".5" pass, while "." and a bare
    // "0x" fail.
    if (mantissaDigits == 0) return false;
    // In hexadecimal the letter e is a digit, so the exponent is marked with p. Its own digits are
    // decimal in both forms, and a marker without digits, as in "1e", is rejected.
    if (i < body.size() && (hex ? (body[i] == 'p' || body[i] == 'P') : (body[i] == 'e' || body[i] == 'E'))) {
        ++i;
        if (i < body.size() && (body[i] == '+' || body[i] == '-')) ++i;
        std::size_t exponentDigits = 0;
        while (i < body.size() && ascii::isDigit(body[i])) {
            ++i;
            ++exponentDigits;
        }
        if (exponentDigits == 0) return false;
    }
    return i == body.size();
}

locale_t cLocale() {
    // Created once on first use and kept for the life of the process. The C locale fixes the
    // decimal point as a full stop, whatever locale the program has set.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

}  // namespace

std::optional<std::int64_t> parseInt64(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    std::uint64_t magnitude = 0;
    // The negative range reaches one further than the positive one, so the limit depends on the
    // sign. A lone sign leaves no digits and fails, as does a second sign.
    if (!accumulateDigits(text, negative ? kMax + 1 : kMax, magnitude)) return std::nullopt;
    if (negative)
        return magnitude == kMax + 1 ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(magnitude);
    return static_cast<std::int64_t>(magnitude);
}

std::optional<std::uint64_t> parseUInt64(std::string_view text) {
    // Only a plus sign is removed. A minus is then an invalid digit, so even "-0" is refused.
    if (!text.empty() && text[0] == '+') text.remove_prefix(1);
    std::uint64_t value = 0;
    if (!accumulateDigits(text, std::numeric_limits<std::uint64_t>::max(), value)) return std::nullopt;
    return value;
}

std::optional<double> parseDouble(std::string_view text) {
    std::string_view body = text;
    double sign = 1;
    if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
        sign = body[0] == '-' ? -1 : 1;
        body.remove_prefix(1);
    }
    if (equalsIgnoringAsciiCase(body, "inf") || equalsIgnoringAsciiCase(body, "infinity")) {
        return sign * std::numeric_limits<double>::infinity();
    }
    // Multiplying NaN by the sign would not reliably set its sign bit, so it is copied over.
    if (equalsIgnoringAsciiCase(body, "nan")) return std::copysign(std::numeric_limits<double>::quiet_NaN(), sign);
    if (!isFloatLiteral(body)) return std::nullopt;
    // A string_view need not end in a NUL, which strtod requires, so the literal is copied first.
    const std::string literal(body);
    char* end = nullptr;
    const double value = strtod_l(literal.c_str(), &end, cLocale());
    if (end != literal.c_str() + literal.size()) return std::nullopt;
    return sign * value;  // out of range: strtod already gives ±inf or a (signed) zero/denormal
}

std::uint64_t scanHexInt64(std::string_view text) {
    const auto space = CharacterSet::whitespacesAndNewlines();
    std::size_t i = 0;
    forEachCodePoint(text, [&](char32_t c, std::size_t start, std::size_t end) {
        // i equals start only while everything before has been white space, so the first other
        // character stops it for good and later spaces are ignored.
        if (i == start && space.contains(c)) i = end;
    });
    // The prefix is skipped only if a hexadecimal digit follows. For a bare "0x" the loop below
    // reads the zero and stops at the x, giving 0.
    if (i + 2 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
        ascii::hexValue(text[i + 2]) >= 0) {
        i += 2;
    }
    std::uint64_t value = 0;
    bool overflow = false;
    for (; i < text.size() && ascii::hexValue(text[i]) >= 0; ++i) {
        // If any of the top four bits is set, the next shift would lose it. Sixteen digits F still
        // fit, while a seventeenth sets the flag and the result becomes the largest value.
        // Scanning stops at the first other character, so "0x1Fz" gives 31, and text without
        // digits gives 0.
        if (value > (std::numeric_limits<std::uint64_t>::max() >> 4)) overflow = true;
        value = (value << 4) | static_cast<std::uint64_t>(ascii::hexValue(text[i]));
    }
    return overflow ? std::numeric_limits<std::uint64_t>::max() : value;
}

std::optional<std::int64_t> toInt64(double x) {
    // NaN and the infinities have no integer value, and converting them or any number out of range
    // is undefined behaviour, so the checks come before the cast. The fraction is dropped towards
    // zero: -1.9 gives -1.
    if (!std::isfinite(x)) return std::nullopt;
    const double truncated = std::trunc(x);
    // -2^63 is representable; 2^63 is the first value past the top.
    if (truncated < -9223372036854775808.0 || truncated >= 9223372036854775808.0) return std::nullopt;
    return static_cast<std::int64_t>(truncated);
}

std::optional<std::uint64_t> checkedSub(std::uint64_t a, std::uint64_t b) {
    // Compared before subtracting, because an unsigned result below zero would wrap to a huge
    // number: 3 minus 5 gives nullopt and 5 minus 5 gives 0.
    if (b > a) return std::nullopt;
    return a - b;
}

}  // namespace foundation::text
