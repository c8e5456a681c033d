#include <gmock/gmock.h>

#include <cstdio>

#include "crypto/Digest.h"
#include "services/ServicesTestSupport.h"
#include "services/streams/StreamToken.h"

namespace orvio::services::test {
namespace {

constexpr const char* kTokenSecret = "TestStreamTokenSecret000001";
constexpr const char* kStreamKey = "local-stream-key-7c1d0e";  // settings.json

class StreamTokenEndpointTest : public ServerTest {
protected:
    static void SetUpTestSuite() {
        Options options = serverOptions();
        options.settings.values["streamTokenSecret"] = kTokenSecret;
        startServer(std::move(options));
    }

    static std::string stamp(double seconds) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%lf", seconds);
        return buffer;
    }
    static std::string signedTarget(const std::string& ts, const std::string& hn, const std::string& d,
                                    const std::string& key = kTokenSecret) {
        const std::string path = "/auth/hls/sign?ts=" + ts + "&hn=" + hn + "&d=" + d;
        return "/catalogue" + path + "&sig=" + crypto::hexLower(crypto::hmacSha256(key, path));
    }
};

TEST_F(StreamTokenEndpointTest, ASignedFreshRequestGetsATokenThatOpensTheStream) {
    auto answer = get(signedTarget(stamp(startNow + 12.5), "hrbl0103", "ios-tv"));
    ASSERT_EQ(answer.status, 200);
    EXPECT_THAT(answer.header("Content-Type"), ::testing::StartsWith("text/plain"));
    EXPECT_THAT(answer.body, ::testing::MatchesRegex("v1-[0-9]+-HRBL0103-[0-9a-f]{32}"));
    EXPECT_TRUE(StreamToken::valid(answer.body, "HRBL0103", startNow + 21000, kStreamKey));
    EXPECT_FALSE(StreamToken::valid(answer.body, "HRBL0103", startNow + 21700, kStreamKey));  // 6 hours
    EXPECT_EQ(get("/streams/vod/HRBL0103/720.m3u8?hdnea=" + answer.body).status, 200);
}

TEST_F(StreamTokenEndpointTest, RefusesWhatTheRealServiceRefuses) {
    const std::string ts = stamp(startNow);
    struct Case {
        const char* what;
        std::string target;
        int status;
    };
    std::string tampered = signedTarget(ts, "hrbl0103", "ios-tv");
    tampered.replace(tampered.find("hrbl0103"), 8, "hrbl0104");
    const Case cases[] = {
        {"wrong key", signedTarget(ts, "hrbl0103", "ios-tv", "AnotherSecret"), 403},
        {"path changed after signing", tampered, 403},
        {"no signature", "/catalogue/auth/hls/sign?ts=" + ts + "&hn=hrbl0103&d=ios-tv", 403},
        {"stale timestamp", signedTarget(stamp(startNow - 301), "hrbl0103", "ios-tv"), 403},
        {"future timestamp", signedTarget(stamp(startNow + 301), "hrbl0103", "ios-tv"), 403},
        {"timestamp not a number", signedTarget("soon", "hrbl0103", "ios-tv"), 403},
        {"empty device kind", signedTarget(ts, "hrbl0103", ""), 403},
        {"unknown house number", signedTarget(ts, "NOPE0000", "ios-tv"), 404},
        {"encoded house number is decoded", signedTarget(ts, "HRBL%300103", "ios-tv"), 404},
    };
    for (const auto& c : cases) {
        auto answer = get(c.target);
        EXPECT_EQ(answer.status, c.status) << c.what;
        EXPECT_EQ(answer.body, "") << c.what;
    }
    EXPECT_EQ(get(signedTarget(stamp(startNow - 299), "LIVEMAIN", "ios-tv")).status, 200);  // live streams too
}

}  // namespace
}  // namespace orvio::services::test
