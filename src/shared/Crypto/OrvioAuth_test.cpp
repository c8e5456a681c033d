/*
 * Checks the signer at two levels. The signing tests call its static functions directly and
 * compare whole addresses with fixed expected text. The request tests go through the shared
 * signer, with answers registered under the exact signed address, so a wrong timestamp, encoding
 * or signature would miss the route. Callbacks arrive off the test's thread, so results are
 * gathered under a mutex and read after the test has waited for them.
 */
#include "shared/Crypto/OrvioAuth.h"

#include <gmock/gmock.h>

#include <mutex>

#include "foundation/URLError.h"
#include "shared/Testing/AppTest.h"

namespace orvio {
namespace {

// The expected signatures in `FixedVectors` hold for this exact text, so changing it means
// computing them again. The failure test also searches error descriptions for it, which is why it
// has to be a distinctive string.
constexpr const char* kSignerTestKey = "LocalStreamTokenSecret00001";

TEST(OrvioAuthSigning, FixedVectors) {
    struct Case {
        const char* base;
        const char* houseNumber;
        double time;
        const char* expected;
    };
    // Signatures computed independently (HMAC-SHA256 of the path under the key).
    const Case cases[] = {
        {"https://catalogue.example", "hrbl0103", 1714550400.25,
         "https://catalogue.example/auth/hls/sign?ts=1714550400.250000&hn=hrbl0103&d=ios-tv"
         "&sig=4259b5d18973b69d445aec31cb01595aa1604eb91ef869ce161ec714f05aee59"},
        // Another base URL: the same signature.
        {"https://127.0.0.1:8443/catalogue", "hrbl0103", 1714550400.25,
         "https://127.0.0.1:8443/catalogue/auth/hls/sign?ts=1714550400.250000&hn=hrbl0103&d=ios-tv"
         "&sig=4259b5d18973b69d445aec31cb01595aa1604eb91ef869ce161ec714f05aee59"},
        // A house number that would break the query is sent encoded, and signed as sent; negative times keep six
        // decimals.
        {"https://c.example", "a&b c", -12.5,
         "https://c.example/auth/hls/sign?ts=-12.500000&hn=a%26b%20c&d=ios-tv"
         "&sig=3955d168d0eedfb21996b9f76b3c7ccf3ac234fa92ea76181c6af8ea01740345"},
    };
    // The comparison is between an optional and a plain string, so an address that could not be
    // signed fails here as well as a wrong one.
    for (const auto& c : cases) {
        EXPECT_EQ(OrvioAuth::signedAddress(c.base, c.houseNumber, kSignerTestKey, c.time, "ios-tv"), c.expected)
            << c.houseNumber;
    }
    EXPECT_EQ(OrvioAuth::timestampText(0), "0.000000");
    EXPECT_EQ(OrvioAuth::getDeviceString(), "ios-tv");
}

// The accented house number is refused outright, although percent-encoding could have turned its
// two bytes into ASCII. An empty key is refused too, not used as a zero-length HMAC key.
TEST(OrvioAuthSigning, RefusesWhatCannotBeSignedAsAscii) {
    EXPECT_FALSE(OrvioAuth::signedAddress("https://c.example", "caf\xc3\xa9", kSignerTestKey, 1, "ios-tv"));
    EXPECT_FALSE(OrvioAuth::signedAddress("https://c.example", "hn", "k\xc3\xa9y", 1, "ios-tv"));
    EXPECT_FALSE(OrvioAuth::signedAddress("https://c.example", "hn", "", 1, "ios-tv"));
    // Any length of path is signed, nothing cut.
    const std::string longNumber(5000, 'a');
    auto address = OrvioAuth::signedAddress("https://c.example", longNumber, kSignerTestKey, 1, "ios-tv");
    ASSERT_TRUE(address);
    EXPECT_NE(address->find(longNumber), std::string::npos);
}

class OrvioAuthRequestTest : public testing::AppTest {
protected:
    // The outer optional of `token` tells whether success ran at all; the inner one is what
    // success delivered, absent for a body that is not UTF-8. `calls` counts both callbacks
    // together, so a success followed by a failure shows as 2.
    struct Outcome {
        std::optional<std::optional<std::string>> token;
        foundation::ErrorPtr error;
        int calls = 0;
    };

    // Sends one request and blocks until it has reported. The outcome and its mutex are shared
    // with the callbacks, so a callback that came after this function returned would still write
    // to live memory.
    Outcome request(const std::string& houseNumber, const std::string& key, const std::string& base, double offset) {
        auto outcome = std::make_shared<Outcome>();
        auto mutex = std::make_shared<std::mutex>();
        OrvioAuth::singleton()->authTokenForHouseNumber(
            houseNumber, key, base, offset,
            [outcome, mutex](const std::optional<std::string>& token) {
                std::lock_guard lock(*mutex);
                outcome->token = token;
                ++outcome->calls;
            },
            [outcome, mutex](const foundation::ErrorPtr& error) {
                std::lock_guard lock(*mutex);
                outcome->error = error;
                ++outcome->calls;
            });
        EXPECT_TRUE(runUntil([&] {
            std::lock_guard lock(*mutex);
            return outcome->calls > 0;
        }));
        // The wait above ends at the first callback; settling gives a wrongly repeated one the
        // chance to raise `calls` before the copy is taken.
        settle();
        std::lock_guard lock(*mutex);
        return *outcome;
    }
    // The address the signer should request when the clock reads `kStartSeconds`. The result is
    // dereferenced unchecked, so the house number must be signable.
    std::string addressAt(double offset, const std::string& houseNumber = "hrbl0103") {
        return *OrvioAuth::signedAddress("https://c.example", houseNumber, kSignerTestKey, kStartSeconds + offset,
                                         "ios-tv");
    }
};

TEST_F(OrvioAuthRequestTest, TheBodyOfASuccessfulAnswerIsTheTokenAsSent) {
    // The offset of -3600 puts the `ts` an hour before the clock. The route matches just when the
    // signer adds the offset before signing; the trailing newline of the body must survive
    // untouched.
    route("GET", addressAt(-3600), Answer::status(200, "v1-token\n"));
    auto outcome = request("hrbl0103", kSignerTestKey, "https://c.example", -3600);
    EXPECT_EQ(outcome.calls, 1);
    ASSERT_TRUE(outcome.token);
    EXPECT_EQ(*outcome.token, "v1-token\n");
}

TEST_F(OrvioAuthRequestTest, EveryFailureReachesTheFailureCallbackOnce) {
    route("GET", addressAt(0, "refused"), Answer::status(403, "Forbidden"));
    route("GET", addressAt(0, "down"), Answer::status(503));
    route("GET", addressAt(0, "offline"), Answer::urlError(foundation::URLErrorCode::NotConnectedToInternet));
    struct Case {
        const char* houseNumber;
        const char* key;
        const char* base;
        std::int64_t domainCode;  // -1: a URL error
    };
    // The first three rows have a route above and fail on the answer. The last three fail before
    // anything can be sent: two cannot be signed, and with an empty base the signed path alone is
    // not an address.
    const Case cases[] = {
        {"refused", kSignerTestKey, "https://c.example", OrvioAuth::refused},
        {"down", kSignerTestKey, "https://c.example", OrvioAuth::refused},
        {"offline", kSignerTestKey, "https://c.example", -1},
        {"caf\xc3\xa9", kSignerTestKey, "https://c.example", OrvioAuth::notSignable},
        {"hn", "", "https://c.example", OrvioAuth::notSignable},
        {"hn", kSignerTestKey, "", OrvioAuth::badAddress},
    };
    for (const auto& c : cases) {
        auto outcome = request(c.houseNumber, c.key, c.base, 0);
        EXPECT_EQ(outcome.calls, 1) << c.houseNumber;
        EXPECT_FALSE(outcome.token) << c.houseNumber;
        ASSERT_TRUE(outcome.error) << c.houseNumber;
        // Transport errors are passed on in their own domain, whereas the signer's own failures
        // carry `errorDomain` and one of its codes.
        if (c.domainCode < 0) {
            EXPECT_EQ(outcome.error->domain(), "NSURLErrorDomain");
        } else {
            EXPECT_EQ(outcome.error->domain(), OrvioAuth::errorDomain) << c.houseNumber;
            EXPECT_EQ(outcome.error->code(), c.domainCode) << c.houseNumber;
        }
        // The key never shows in what a failure says.
        EXPECT_THAT(outcome.error->debugDescription(), ::testing::Not(::testing::HasSubstr(kSignerTestKey)));
    }
}

TEST_F(OrvioAuthRequestTest, AServiceTricklingItsAnswerIsCutOffThirtySecondsAfterTheStart) {
    // In hold mode the exchange stays pending until the test feeds it bytes or time runs out.
    fake->setHoldMode(true);
    std::mutex mutex;
    int calls = 0;
    foundation::ErrorPtr error;
    OrvioAuth::singleton()->authTokenForHouseNumber(
        "hrbl0103", kSignerTestKey, "https://c.example", 0,
        [&](const std::optional<std::string>&) {
            std::lock_guard lock(mutex);
            ++calls;
        },
        [&](const foundation::ErrorPtr& e) {
            std::lock_guard lock(mutex);
            error = e;
            ++calls;
        });
    const auto held = fake->pending();
    ASSERT_EQ(held.size(), 1u);
    const auto reported = [&] {
        std::lock_guard lock(mutex);
        return calls;
    };

    // A byte every 20 seconds keeps the exchange from ever being idle for 30.
    advance(20);
    // The byte at 20 s moves the idle limit to 50 s, so the time-out can come just from the
    // whole-request limit: nothing at 29.9 s, one failure at 30.1 s.
    ASSERT_TRUE(fake->receiveBytes(held[0].id));
    advance(9.9);
    settle();
    EXPECT_EQ(reported(), 0);
    advance(0.2);
    settle();
    ASSERT_EQ(reported(), 1);
    ASSERT_TRUE(error);
    EXPECT_TRUE(foundation::isURLError(error, foundation::URLErrorCode::TimedOut)) << error->debugDescription();
    EXPECT_TRUE(fake->pending().empty()) << "the request is withdrawn";
    // Runs past the point where the idle limit would have expired, to show that it does not report
    // a second time.
    advance(60);
    settle();
    EXPECT_EQ(reported(), 1) << "exactly one callback";
}

}  // namespace
}  // namespace orvio
