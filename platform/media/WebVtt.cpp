#include "media/WebVtt.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "foundation/Text.h"

namespace media {

namespace {

/// A named character reference: `legacy` ones are read without their ";" too, as HTML reads them.
struct NamedReference {
    std::string_view name;
    char32_t codePoint;
    bool legacy;
};

constexpr NamedReference kNamedReferences[] = {
    {"quot", 0x22, true},     {"amp", 0x26, true},       {"lt", 0x3C, true},        {"gt", 0x3E, true},
    {"QUOT", 0x22, true},     {"AMP", 0x26, true},       {"LT", 0x3C, true},        {"GT", 0x3E, true},
    {"COPY", 0xA9, true},     {"REG", 0xAE, true},       {"nbsp", 0xA0, true},      {"iexcl", 0xA1, true},
    {"cent", 0xA2, true},     {"pound", 0xA3, true},     {"curren", 0xA4, true},    {"yen", 0xA5, true},
    {"brvbar", 0xA6, true},   {"sect", 0xA7, true},      {"uml", 0xA8, true},       {"copy", 0xA9, true},
    {"ordf", 0xAA, true},     {"laquo", 0xAB, true},     {"not", 0xAC, true},       {"shy", 0xAD, true},
    {"reg", 0xAE, true},      {"macr", 0xAF, true},      {"deg", 0xB0, true},       {"plusmn", 0xB1, true},
    {"sup2", 0xB2, true},     {"sup3", 0xB3, true},      {"acute", 0xB4, true},     {"micro", 0xB5, true},
    {"para", 0xB6, true},     {"middot", 0xB7, true},    {"cedil", 0xB8, true},     {"sup1", 0xB9, true},
    {"ordm", 0xBA, true},     {"raquo", 0xBB, true},     {"frac14", 0xBC, true},    {"frac12", 0xBD, true},
    {"frac34", 0xBE, true},   {"iquest", 0xBF, true},    {"Agrave", 0xC0, true},    {"Aacute", 0xC1, true},
    {"Acirc", 0xC2, true},    {"Atilde", 0xC3, true},    {"Auml", 0xC4, true},      {"Aring", 0xC5, true},
    {"AElig", 0xC6, true},    {"Ccedil", 0xC7, true},    {"Egrave", 0xC8, true},    {"Eacute", 0xC9, true},
    {"Ecirc", 0xCA, true},    {"Euml", 0xCB, true},      {"Igrave", 0xCC, true},    {"Iacute", 0xCD, true},
    {"Icirc", 0xCE, true},    {"Iuml", 0xCF, true},      {"ETH", 0xD0, true},       {"Ntilde", 0xD1, true},
    {"Ograve", 0xD2, true},   {"Oacute", 0xD3, true},    {"Ocirc", 0xD4, true},     {"Otilde", 0xD5, true},
    {"Ouml", 0xD6, true},     {"times", 0xD7, true},     {"Oslash", 0xD8, true},    {"Ugrave", 0xD9, true},
    {"Uacute", 0xDA, true},   {"Ucirc", 0xDB, true},     {"Uuml", 0xDC, true},      {"Yacute", 0xDD, true},
    {"THORN", 0xDE, true},    {"szlig", 0xDF, true},     {"agrave", 0xE0, true},    {"aacute", 0xE1, true},
    {"acirc", 0xE2, true},    {"atilde", 0xE3, true},    {"auml", 0xE4, true},      {"aring", 0xE5, true},
    {"aelig", 0xE6, true},    {"ccedil", 0xE7, true},    {"egrave", 0xE8, true},    {"eacute", 0xE9, true},
    {"ecirc", 0xEA, true},    {"euml", 0xEB, true},      {"igrave", 0xEC, true},    {"iacute", 0xED, true},
    {"icirc", 0xEE, true},    {"iuml", 0xEF, true},      {"eth", 0xF0, true},       {"ntilde", 0xF1, true},
    {"ograve", 0xF2, true},   {"oacute", 0xF3, true},    {"ocirc", 0xF4, true},     {"otilde", 0xF5, true},
    {"ouml", 0xF6, true},     {"divide", 0xF7, true},    {"oslash", 0xF8, true},    {"ugrave", 0xF9, true},
    {"uacute", 0xFA, true},   {"ucirc", 0xFB, true},     {"uuml", 0xFC, true},      {"yacute", 0xFD, true},
    {"thorn", 0xFE, true},    {"yuml", 0xFF, true},      {"apos", 0x27, false},     {"OElig", 0x152, false},
    {"oelig", 0x153, false},  {"Scaron", 0x160, false},  {"scaron", 0x161, false},  {"Yuml", 0x178, false},
    {"fnof", 0x192, false},   {"circ", 0x2C6, false},    {"tilde", 0x2DC, false},   {"ensp", 0x2002, false},
    {"emsp", 0x2003, false},  {"thinsp", 0x2009, false}, {"zwnj", 0x200C, false},   {"zwj", 0x200D, false},
    {"lrm", 0x200E, false},   {"rlm", 0x200F, false},    {"ndash", 0x2013, false},  {"mdash", 0x2014, false},
    {"lsquo", 0x2018, false}, {"rsquo", 0x2019, false},  {"sbquo", 0x201A, false},  {"ldquo", 0x201C, false},
    {"rdquo", 0x201D, false}, {"bdquo", 0x201E, false},  {"dagger", 0x2020, false}, {"Dagger", 0x2021, false},
    {"bull", 0x2022, false},  {"hellip", 0x2026, false}, {"permil", 0x2030, false}, {"prime", 0x2032, false},
    {"Prime", 0x2033, false}, {"lsaquo", 0x2039, false}, {"rsaquo", 0x203A, false}, {"oline", 0x203E, false},
    {"frasl", 0x2044, false}, {"euro", 0x20AC, false},   {"trade", 0x2122, false},  {"larr", 0x2190, false},
    {"uarr", 0x2191, false},  {"rarr", 0x2192, false},   {"darr", 0x2193, false},   {"harr", 0x2194, false},
    {"minus", 0x2212, false}, {"infin", 0x221E, false},  {"ne", 0x2260, false},     {"le", 0x2264, false},
    {"ge", 0x2265, false},    {"spades", 0x2660, false}, {"clubs", 0x2663, false},  {"hearts", 0x2665, false},
    {"diams", 0x2666, false}, {"sung", 0x266A, false},   {"flat", 0x266D, false},   {"natur", 0x266E, false},
    {"sharp", 0x266F, false}};

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isHexDigit(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

/// The code point a numeric reference names, as HTML maps it: the C1 controls as windows-1252 reads them, NUL,
/// surrogates and values beyond Unicode as U+FFFD.
char32_t numericReference(std::uint64_t value) {
    static constexpr char32_t kC1[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                         0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                         0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                         0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
    if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0xFFFD;
    if (value >= 0x80 && value <= 0x9F) return kC1[value - 0x80];
    return static_cast<char32_t>(value);
}

/// Reads the character reference after the "&" at `text[at]`: appends what it stands for and answers where the
/// text goes on; none (nothing appended) when no reference starts there, and the "&" is then text.
std::optional<std::size_t> characterReference(std::string_view text, std::size_t at, std::string& out) {
    std::size_t i = at + 1;
    if (i >= text.size()) return std::nullopt;
    if (text[i] == '#') {
        ++i;
        const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
        if (hex) ++i;
        const std::size_t digitsStart = i;
        std::uint64_t value = 0;
        while (i < text.size() && (hex ? isHexDigit(text[i]) : isDigit(text[i]))) {
            const char c = text[i++];
            const unsigned digit = isDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10;
            value = std::min<std::uint64_t>(value * (hex ? 16 : 10) + digit, 0x110000);  // past Unicode: U+FFFD
        }
        if (i == digitsStart) return std::nullopt;
        if (i < text.size() && text[i] == ';') ++i;
        foundation::text::appendUtf8(out, numericReference(value));
        return i;
    }
    // The longest name that matches, with its ";" or a legacy one without.
    const NamedReference* best = nullptr;
    std::size_t bestLength = 0;
    const std::string_view rest = text.substr(i);
    for (const auto& reference : kNamedReferences) {
        if (!rest.starts_with(reference.name)) continue;
        const bool semicolon = rest.size() > reference.name.size() && rest[reference.name.size()] == ';';
        const std::size_t length = reference.name.size() + (semicolon ? 1 : 0);
        if ((semicolon || reference.legacy) && length > bestLength) {
            best = &reference;
            bestLength = length;
        }
    }
    if (!best) return std::nullopt;
    foundation::text::appendUtf8(out, best->codePoint);
    return i + bestLength;
}

bool isWebVttSpace(char c) {
    return c == ' ' || c == '\t' || c == '\f' || c == '\n' || c == '\r';
}

/// A WebVTT timestamp at `text[at]`, moving `at` past it; milliseconds.
std::optional<std::int64_t> collectTimestamp(std::string_view text, std::size_t& at) {
    auto collectDigits = [&]() {
        const std::size_t start = at;
        while (at < text.size() && isDigit(text[at])) ++at;
        return text.substr(start, at - start);
    };
    auto valueOf = [](std::string_view digits) {
        std::int64_t value = 0;
        for (char c : digits) value = value * 10 + (c - '0');
        return value;
    };
    if (at >= text.size() || !isDigit(text[at])) return std::nullopt;
    const std::string_view first = collectDigits();
    if (first.size() > 10) return std::nullopt;  // more hours than any programme has, and no overflow
    const bool hours = first.size() != 2 || valueOf(first) > 59;
    if (at >= text.size() || text[at] != ':') return std::nullopt;
    ++at;
    const std::string_view second = collectDigits();
    if (second.size() != 2) return std::nullopt;
    std::int64_t h = 0;
    std::int64_t m = valueOf(first);
    std::int64_t s = valueOf(second);
    if (hours || (at < text.size() && text[at] == ':')) {
        if (at >= text.size() || text[at] != ':') return std::nullopt;
        ++at;
        const std::string_view third = collectDigits();
        if (third.size() != 2) return std::nullopt;
        h = valueOf(first);
        m = valueOf(second);
        s = valueOf(third);
    }
    if (at >= text.size() || text[at] != '.') return std::nullopt;
    ++at;
    const std::string_view millis = collectDigits();
    if (millis.size() != 3 || m > 59 || s > 59) return std::nullopt;
    return ((h * 60 + m) * 60 + s) * 1000 + valueOf(millis);
}

/// The start and end of a timing line; the cue settings after them are not read.
std::optional<std::pair<std::int64_t, std::int64_t>> cueTimings(std::string_view line) {
    std::size_t at = 0;
    auto skipSpace = [&] {
        while (at < line.size() && isWebVttSpace(line[at])) ++at;
    };
    skipSpace();
    const auto start = collectTimestamp(line, at);
    if (!start) return std::nullopt;
    skipSpace();
    if (line.substr(at, 3) != "-->") return std::nullopt;
    at += 3;
    skipSpace();
    const auto end = collectTimestamp(line, at);
    if (!end) return std::nullopt;
    return std::pair(*start, *end);
}

/// The file with line ends made LF and NUL made U+FFFD; a leading byte-order mark dropped.
std::string normalizedLines(std::string_view file) {
    if (file.starts_with("\xEF\xBB\xBF")) file.remove_prefix(3);
    std::string out;
    out.reserve(file.size());
    for (std::size_t i = 0; i < file.size(); ++i) {
        const char c = file[i];
        if (c == '\r') {
            out += '\n';
            if (i + 1 < file.size() && file[i + 1] == '\n') ++i;
        } else if (c == '\0') {
            out += kReplacementCharacter;
        } else {
            out += c;
        }
    }
    return out;
}

/// One block of lines from `at`: a cue when it starts with a readable timing line (maybe after an identifier).
/// A line holding "-->" that cannot start this block ends it and is left for the next; in the header, every such
/// line is.
std::optional<WebVttCue> collectBlock(std::string_view input, std::size_t& at, bool inHeader) {
    std::size_t lineCount = 0;
    std::size_t previous = at;
    std::string buffer;
    bool seenArrow = false;
    std::optional<WebVttCue> cue;
    for (;;) {
        const std::size_t lineEnd = std::min(input.find('\n', at), input.size());
        const std::string_view line = input.substr(at, lineEnd - at);
        ++lineCount;
        const bool seenEnd = lineEnd == input.size();
        at = seenEnd ? input.size() : lineEnd + 1;
        if (line.find("-->") != std::string_view::npos) {
            if (!inHeader && (lineCount == 1 || (lineCount == 2 && !seenArrow))) {
                seenArrow = true;
                previous = at;
                cue.reset();
                if (const auto timings = cueTimings(line)) {
                    cue = WebVttCue{timings->first, timings->second, {}};
                    buffer.clear();  // the identifier
                }
            } else {
                at = previous;
                break;
            }
        } else if (line.empty()) {
            break;
        } else {
            if (!buffer.empty()) buffer += '\n';
            buffer += line;
            previous = at;
        }
        if (seenEnd) break;
    }
    if (cue) cue->text = std::move(buffer);
    return cue;
}

void skipLineFeeds(std::string_view input, std::size_t& at) {
    while (at < input.size() && input[at] == '\n') ++at;
}

}  // namespace

std::vector<WebVttCue> readWebVttCues(std::string_view file) {
    const std::string input = normalizedLines(file);
    if (!input.starts_with("WEBVTT") || (input.size() > 6 && input[6] != ' ' && input[6] != '\t' && input[6] != '\n'))
        return {};
    std::size_t at = input.find('\n');
    if (at == std::string::npos) return {};
    ++at;
    if (at < input.size()) {
        if (input[at] != '\n') {
            (void)collectBlock(input, at, true);
        } else {
            ++at;
        }
    }
    skipLineFeeds(input, at);
    std::vector<WebVttCue> cues;
    while (at < input.size()) {
        if (auto cue = collectBlock(input, at, false)) cues.push_back(std::move(*cue));
        skipLineFeeds(input, at);
    }
    return cues;
}

std::string decodeCueText(std::string_view text) {
    // Tags add no text of their own, whatever they are (a start or end tag, known or not, or a timestamp), and a
    // tag runs to its ">" or to the end of the text.
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            i = std::min(text.find('>', i + 1), text.size() - 1) + 1;
            continue;
        }
        if (text[i] == '&') {
            if (auto next = characterReference(text, i, out)) {
                i = *next;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

}  // namespace media
