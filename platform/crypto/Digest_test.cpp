/*
 * Checks the digest functions against published SHA-256 and HMAC-SHA256 vectors, comparing them as
 * lower-case hex. Expected values are therefore readable text, but a fault in hexLower would also
 * fail the vector tests, which is why it has a test of its own with hand-written bytes. The text
 * and byte-vector overloads are both exercised, since callers may use either and must get the same
 * digest.
 */
#include "crypto/Digest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> repeat(std::uint8_t byte, std::size_t count) {
    return std::vector<std::uint8_t>(count, byte);
}
// Copies exactly the view's characters, so a literal's terminator never becomes part of a key or
// message.
std::vector<std::uint8_t> bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

// FIPS 180-2 appendix B examples.
TEST(Sha256, PublishedVectors) {
    struct Case {
        std::string input;
        const char* digest;
    };
    // The lengths cover different padding paths. The 56-character input does not fit one 64-byte
    // block once the marker byte and 8-byte length are added (56 + 1 + 8 = 65), so it needs a
    // second. A million bytes fill 15625 blocks exactly, which leaves the padding a block to
    // itself.
    const Case cases[] = {
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : cases) {
        // Only the first 16 characters label a failure, which keeps the million-character input
        // out of the trace.
        SCOPED_TRACE(c.input.substr(0, 16));
        EXPECT_EQ(crypto::hexLower(crypto::sha256(c.input)), c.digest);
        EXPECT_EQ(crypto::hexLower(crypto::sha256(bytes(c.input))), c.digest);
    }
}

// The explicit length 3 matters: built from the literal alone, the string would stop at the NUL
// and equal "a", and the inequality check would fail.
TEST(Sha256, HashesEmbeddedNulBytes) {
    // The exact bytes are hashed: a NUL in the middle is data, not a terminator.
    const std::string withNul("a\0b", 3);
    EXPECT_NE(crypto::sha256(withNul), crypto::sha256(std::string_view("a")));
    EXPECT_EQ(crypto::sha256(withNul), crypto::sha256(std::vector<std::uint8_t>{'a', 0, 'b'}));
}

// RFC 4231 section 4, test cases 1 to 7.
TEST(HmacSha256, Rfc4231Vectors) {
    std::vector<std::uint8_t> key4;
    // Builds the 25-byte key 0x01, 0x02, up to 0x19.
    for (std::uint8_t b = 1; b <= 25; ++b) key4.push_back(b);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> key;
        std::vector<std::uint8_t> data;
        const char* mac;
    };
    // Keys of 4, 20 and 25 bytes are shorter than SHA-256's 64-byte block and are zero-padded by
    // HMAC; the 131-byte keys exceed it and are hashed first. Case 5 has its own test below
    // because its expected value is truncated.
    const Case cases[] = {
        {"1", repeat(0x0b, 20), bytes("Hi There"), "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"2 (key shorter than the output)", bytes("Jefe"), bytes("what do ya want for nothing?"),
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {"3", repeat(0xaa, 20), repeat(0xdd, 50), "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
        {"4", key4, repeat(0xcd, 50), "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
        {"6 (key larger than a block)", repeat(0xaa, 131),
         bytes("Test Using Larger Than Block-Size Key - Hash Key First"),
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
        {"7 (key and data larger than a block)", repeat(0xaa, 131),
         bytes("This is a test using a larger than block-size key and a larger than block-size data. The key needs "
               "to be hashed before being used by the HMAC algorithm."),
         "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(crypto::hexLower(crypto::hmacSha256(c.key, c.data)), c.mac);
    }
}

TEST(HmacSha256, Rfc4231TruncatedOutput) {
    // Test case 5 publishes only the first 128 bits.
    const auto mac = crypto::hmacSha256(repeat(0x0c, 20), bytes("Test With Truncation"));
    // 128 bits are 16 bytes, hence the first 32 hex digits.
    EXPECT_EQ(crypto::hexLower(mac).substr(0, 32), "a3b6167473100ee06e0c796c2955552b");
}

// Plain literals select the string_view overloads. The empty key takes the branch in hmacSha256
// that substitutes a non-null pointer while still passing length 0.
TEST(HmacSha256, TextOverloadMatchesBytesAndEmptyKeyWorks) {
    EXPECT_EQ(crypto::hmacSha256("Jefe", "what do ya want for nothing?"),
              crypto::hmacSha256(bytes("Jefe"), bytes("what do ya want for nothing?")));
    // HMAC with an empty key and message (value cross-checked with `openssl dgst -hmac ""`).
    EXPECT_EQ(crypto::hexLower(crypto::hmacSha256("", "")),
              "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad");
}

TEST(HexLower, TwoLowerCaseDigitsPerByte) {
    EXPECT_EQ(crypto::hexLower(std::vector<std::uint8_t>{}), "");
    // 0x0f must keep its leading zero and 0xa0 its trailing one; dropping either would shorten the
    // text and make it ambiguous.
    EXPECT_EQ(crypto::hexLower(std::vector<std::uint8_t>{0x00, 0x0f, 0xa0, 0xff}), "000fa0ff");
    EXPECT_EQ(crypto::hexLower(crypto::sha256("abc")).size(), 64u);
}

}  // namespace
