/*
 * Pins down how the small shared pieces of the user-data client read their input: token records,
 * the token answer, timestamps, raw enum texts and the headers added for a token. Records are
 * decoded from literal JSON, so no server is involved. The line between strict and lenient matters
 * most here: Auth alone rejects a bad member, while TokenResponse, which contains it, merely
 * leaves the auth out.
 */
#include "rest-kit/kolvo/Common/Auth.h"

#include <gtest/gtest.h>

#include "rest-kit/kolvo/Common/UserDataDate.h"
#include "rest-kit/kolvo/KolvoContextAuthDecorator.h"
#include "rest-kit/kolvo/KolvoTestSupport.h"
#include "rest-kit/kolvo/Token/TokenResponse.h"
#include "rest-kit/orvio/Support/TestDecode.h"

namespace restkit {
namespace {

using testing::decodeText;

// The expiry literal is pasted into the JSON unquoted, so it arrives as a number; 86400.5 has to
// keep its half second, and 0 is a valid date.
TEST(KolvoAuthTest, ExpiryIsSecondsSince1970WholeOrFractional) {
    const std::pair<const char*, double> cases[] = {{"86400", 86400}, {"86400.5", 86400.5}, {"0", 0}};
    for (const auto& [text, seconds] : cases) {
        auto auth = decodeText<Auth>(std::string(R"({"access_token":"a","refresh_token":"r","token_type":"Bearer",)") +
                                     R"("expiry":)" + text + "}");
        ASSERT_TRUE(auth.has_value()) << text;
        EXPECT_DOUBLE_EQ(auth->expiry.timeIntervalSince1970(), seconds);
    }
    // An expiry sent as text is refused even though it reads as a number, and so is a record
    // without its refresh token.
    EXPECT_FALSE((decodeText<Auth>(R"({"access_token":"a","refresh_token":"r","token_type":"B","expiry":"1"})")));
    EXPECT_FALSE((decodeText<Auth>(R"({"access_token":"a","token_type":"B","expiry":1})")));
}

// An answer with only one member, or with members that cannot be read, still decodes. Only a body
// that is not an object, such as "[]", fails as a whole.
TEST(KolvoAuthTest, TokenAnswerReadsItsMembersLeniently) {
    auto onlyMeta = decodeText<TokenResponse>(R"({"meta":{"status_code":200}})");
    ASSERT_TRUE(onlyMeta.has_value());
    EXPECT_EQ(onlyMeta->meta->statusCode, 200u);
    EXPECT_FALSE(onlyMeta->auth);

    // Both members are bad here, and each is dropped on its own without failing the answer.
    auto stringExpiry = decodeText<TokenResponse>(
        R"({"meta":{"status_code":-1},"auth":{"access_token":"a","refresh_token":"r","token_type":"B","expiry":"x"}})");
    ASSERT_TRUE(stringExpiry.has_value());
    EXPECT_FALSE(stringExpiry->auth);
    EXPECT_FALSE(stringExpiry->meta) << "a negative status code fails the metadata block";

    EXPECT_FALSE(decodeText<TokenResponse>("[]").has_value());

    // A null counts as absent and not as a wrong kind, so the record equals an empty one.
    auto nullCount = decodeText<ResponseMeta>(R"({"count":null})");
    ASSERT_TRUE(nullCount.has_value());
    EXPECT_EQ(*nullCount, ResponseMeta{});
}

// The first four texts name the same second: .345 and .3 are cut off, not rounded, and
// 11:30:12+0200 is 09:30:12 in UTC. A date without a time does not fit the format and gives none.
TEST(KolvoAuthTest, UserDataDatesDropFractionsOfASecond) {
    const auto& f = apiDateFormatter();
    const double expected = 1714642212;  // 2024-05-02T09:30:12Z
    struct Case {
        const char* text;
        std::optional<double> seconds;
    };
    const Case cases[] = {{"2024-05-02T09:30:12Z", expected},
                          {"2024-05-02T09:30:12.345Z", expected},
                          {"2024-05-02T09:30:12.3+0000", expected},
                          {"2024-05-02T11:30:12+0200", expected},
                          {"2024-05-02", std::nullopt},
                          {"yesterday", std::nullopt}};
    for (const auto& c : cases) {
        auto date = formattedDateWithoutMilliseconds(f, c.text);
        // Presence is compared first, so a parsed date below is sure to have an expected value to
        // compare with.
        ASSERT_EQ(date.has_value(), c.seconds.has_value()) << c.text;
        if (date) {
            EXPECT_DOUBLE_EQ(date->timeIntervalSince1970(), *c.seconds) << c.text;
        }
    }
}

// With a token, the context's own "Basic abc" is replaced, the form content type is added and
// User-Agent is kept. Without a token the headers stay exactly as the context gives them, old
// Authorization included.
TEST(KolvoAuthTest, DecoratorAddsBothBearerHeadersOrNeither) {
    auto context = std::make_shared<kolvo_test::TestKolvoContext>();
    context->headers_ = {{"Authorization", "Basic abc"}, {"User-Agent", "OrvioTV/1.0"}};
    const KolvoContextAuthDecorator withToken(context, "tok");
    EXPECT_EQ(withToken.HTTPHeaderFields(), (HeaderMap{{"Authorization", "Bearer tok"},
                                                       {"Content-Type", "application/x-www-form-urlencoded"},
                                                       {"User-Agent", "OrvioTV/1.0"}}));
    const KolvoContextAuthDecorator withoutToken(context, std::nullopt);
    EXPECT_EQ(withoutToken.HTTPHeaderFields(), context->headers_);
    EXPECT_EQ(withToken.uid(), "u1");
    EXPECT_EQ(withToken.source(), SourceSystem::orvio);
}

// Raw texts are compared with letter case, so "Orvio" and "Audio" give no value.
TEST(KolvoAuthTest, RawValuesMatchExactly) {
    EXPECT_FALSE(fromRaw<SourceSystem>("Orvio"));
    EXPECT_EQ(fromRaw<SourceSystem>("talvery"), SourceSystem::talvery);
    EXPECT_EQ(fromRaw<HistoryType>("audio"), HistoryType::audio);
    EXPECT_FALSE(fromRaw<HistoryType>("Audio"));
}

}  // namespace
}  // namespace restkit
