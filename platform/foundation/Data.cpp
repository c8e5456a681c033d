/*
 * Converts byte vectors to and from UTF-8 text and base64. Making bytes from text copies them
 * unchecked, while the way back runs the validator first, so a returned string is valid UTF-8.
 * Base64 works in quanta of three bytes and four characters, and both directions share one
 * alphabet: the encoder indexes it, and the decoder uses a table inverted from it at compile time.
 */
#include "foundation/Data.h"

#include <array>

namespace foundation {

Data dataFromText(std::string_view text) {
    return Data(text.begin(), text.end());
}

std::optional<std::string> textFromData(const Data& data) {
    std::string text(data.begin(), data.end());
    if (!isValidUtf8(text)) return std::nullopt;
    return text;
}

bool isValidUtf8(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
        } else if (b == 0xE0) {
            length = 3;
            low = 0xA0;  // no overlongs
        } else if (b >= 0xE1 && b <= 0xEC) {
            length = 3;
        } else if (b == 0xED) {
            length = 3;
            high = 0x9F;  // no surrogates
        } else if (b >= 0xEE && b <= 0xEF) {
            length = 3;
        } else if (b == 0xF0) {
            length = 4;
            low = 0x90;  // no overlongs
        } else if (b >= 0xF1 && b <= 0xF3) {
            length = 4;
        } else if (b == 0xF4) {
            length = 4;
            high = 0x8F;  // nothing above U+10FFFF
        } else {
            return false;  // continuation byte, C0/C1 overlong lead, or F5..FF
        }
        // Must come before the reads below, which would otherwise run past the end on a truncated
        // sequence. The subtraction cannot wrap, because i < n here.
        if (n - i < length) return false;
        // The lead byte narrows just the second byte: E0 80 AF fails here because 80 is below A0.
        // Later bytes take the full 80..BF range.
        if (p[i + 1] < low || p[i + 1] > high) return false;
        for (std::size_t k = 2; k < length; ++k) {
            if (p[i + k] < 0x80 || p[i + k] > 0xBF) return false;
        }
        i += length;
    }
    return true;
}

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Inverts kAlphabet. Entries left at -1 mark characters outside it, '=' among them, so
// base64Decode has to test for padding before the lookup.
constexpr std::array<int, 256> makeDecodeTable() {
    std::array<int, 256> table{};
    for (auto& v : table) v = -1;
    for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = i;
    return table;
}

constexpr auto kDecode = makeDecodeTable();

}  // namespace

std::string base64Encode(const Data& data) {
    std::string out;
    // Rounds up to whole quanta: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((data.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= data.size(); i += 3) {
        // "foo" is 0x666F6F, which splits into 25, 38, 61 and 47, giving "Zm9v".
        const std::uint32_t v = (std::uint32_t{data[i]} << 16) | (std::uint32_t{data[i + 1]} << 8) | data[i + 2];
        out.push_back(kAlphabet[(v >> 18) & 63]);
        out.push_back(kAlphabet[(v >> 12) & 63]);
        out.push_back(kAlphabet[(v >> 6) & 63]);
        out.push_back(kAlphabet[v & 63]);
    }
    const std::size_t rest = data.size() - i;
    // One leftover byte fills two characters, the second with four zero bits at its end: "f"
    // (0x66) gives 25 and 32, so "Zg==".
    if (rest == 1) {
        const std::uint32_t v = std::uint32_t{data[i]} << 16;
        out.push_back(kAlphabet[(v >> 18) & 63]);
        out.push_back(kAlphabet[(v >> 12) & 63]);
        out.append("==");
    } else if (rest == 2) {
        const std::uint32_t v = (std::uint32_t{data[i]} << 16) | (std::uint32_t{data[i + 1]} << 8);
        out.push_back(kAlphabet[(v >> 18) & 63]);
        out.push_back(kAlphabet[(v >> 12) & 63]);
        out.push_back(kAlphabet[(v >> 6) & 63]);
        out.push_back('=');
    }
    return out;
}

std::optional<Data> base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    Data out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int v[4];
        int padding = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = text[i + k];
            if (c == '=') {
                // Padding only in the last quantum, only in the last two places, and nothing after it.
                if (!last || k < 2) return std::nullopt;
                ++padding;
                v[k] = 0;
                continue;
            }
            if (padding > 0) return std::nullopt;
            // The cast keeps bytes from 0x80 up from becoming negative indexes where char is
            // signed.
            v[k] = kDecode[static_cast<unsigned char>(c)];
            if (v[k] < 0) return std::nullopt;
        }
        const std::uint32_t bits = (std::uint32_t(v[0]) << 18) | (std::uint32_t(v[1]) << 12) |
                                   (std::uint32_t(v[2]) << 6) | std::uint32_t(v[3]);
        // Padding positions were read as zero bits, and each '=' drops one output byte: "Zg=="
        // yields one byte, "Zm8=" two.
        out.push_back(static_cast<std::uint8_t>(bits >> 16));
        if (padding < 2) out.push_back(static_cast<std::uint8_t>(bits >> 8));
        if (padding < 1) out.push_back(static_cast<std::uint8_t>(bits));
    }
    return out;
}

}  // namespace foundation
