#include "media/WebVtt.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "foundation/Text.h"
#include "media/detail/NamedReferences.h"

namespace media {

namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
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
    // The longest name of the table that the text starts with: "&notin;" is "∉", not "¬" and "in;".
    const auto table = detail::namedReferences();
    static const std::size_t longest = std::max_element(table.begin(), table.end(), [](const auto& a, const auto& b) {
                                           return a.name.size() < b.name.size();
                                       })->name.size();
    const std::string_view rest = text.substr(i, longest);
    std::size_t length = 0;  // names are letters and digits, maybe with a ";" after them
    while (length < rest.size() && (isDigit(rest[length]) || isAsciiLetter(rest[length]))) ++length;
    if (length < rest.size() && rest[length] == ';') ++length;
    for (; length > 0; --length) {
        const std::string_view name = rest.substr(0, length);
        const auto found =
            std::lower_bound(table.begin(), table.end(), name,
                             [](const detail::NamedReference& r, std::string_view n) { return r.name < n; });
        if (found == table.end() || found->name != name) continue;
        foundation::text::appendUtf8(out, found->first);
        if (found->second) foundation::text::appendUtf8(out, found->second);
        return i + length;
    }
    return std::nullopt;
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
