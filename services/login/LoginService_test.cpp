#include "services/login/LoginService.h"

#include <gtest/gtest.h>

#include <regex>

#include "services/Dates.h"
#include "services/ServicesTestSupport.h"

namespace orvio::services::test {
namespace {

const std::string kLoginKey = "TESTLOGINKEY0000000000000000000000000000";

/// The suite's server knows a (dummy) login API key.
class LoginServiceTest : public ServerTest {
protected:
    static void SetUpTestSuite() {
        Options options = serverOptions();
        options.settings.values["loginApiKey"] = kLoginKey;
        startServer(std::move(options));
    }

    Answer api(const std::string& method, const std::string& target, const std::string& body = "",
               std::optional<std::string> key = kLoginKey) {
        httplib::Headers headers;
        if (key) headers.emplace("X-API-KEY", *key);
        return client().send(method, "/login/latest/" + target, body, headers);
    }
    Answer requestCode(const std::string& device, const std::string& name = "Living Room") {
        return api("POST", "ctv/link",
                   R"({"deviceId":")" + device + R"(","deviceName":")" + name + R"(","productId":"orvio"})");
    }
    std::string code(const std::string& device) {
        Answer answer = requestCode(device);
        EXPECT_EQ(answer.status, 200) << answer.body;
        return text(answer.json(), "code");
    }
    Answer status(const std::string& device) {
        return api("GET", "ctv/status?deviceId=" + device + "&productId=orvio");
    }
    Answer unlink(const std::string& device, const std::string& uid) {
        return api("POST", "ctv/unlink",
                   R"({"deviceId":")" + device + R"(","UID":")" + uid + R"(","productId":"orvio"})");
    }
    Answer consent(const std::string& device) {
        return api("PUT", "ctv/consent?deviceId=" + device + "&productId=orvio");
    }
    Answer controlLink(const std::string& body) { return client().post("/_control/link", body); }
};

TEST_F(LoginServiceTest, EveryRequestNeedsTheKey) {
    for (const std::optional<std::string>& key : {std::optional<std::string>(), std::optional<std::string>("wrong")}) {
        const Answer answers[] = {
            api("POST", "ctv/link", R"({"deviceId":"D","deviceName":"n","productId":"orvio"})", key),
            api("GET", "ctv/status?deviceId=D&productId=orvio", "", key),
            api("POST", "ctv/unlink", R"({"deviceId":"D","UID":"u","productId":"orvio"})", key),
            api("PUT", "ctv/consent?deviceId=D&productId=orvio", "", key),
        };
        for (const auto& answer : answers) {
            EXPECT_EQ(answer.status, 403);
            EXPECT_EQ(text(answer.json(), "message"), "invalid api key");
        }
    }
}

TEST_F(LoginServiceTest, ProductAndDeviceAreChecked) {
    const Answer answers[] = {
        api("POST", "ctv/link", R"({"deviceId":"D","deviceName":"n","productId":"other"})"),
        api("POST", "ctv/link", R"({"deviceName":"n","productId":"orvio"})"),
        api("POST", "ctv/link", "not json"),
        api("GET", "ctv/status?deviceId=D"),
        api("GET", "ctv/status?productId=orvio"),
        api("PUT", "ctv/consent?deviceId=&productId=orvio"),
    };
    for (const auto& answer : answers) EXPECT_EQ(answer.status, 400) << answer.body;
    EXPECT_EQ(api("GET", "ctv/link").status, 405);
}

TEST_F(LoginServiceTest, LinkCodeForm) {
    Answer answer = requestCode("DEV-1");
    ASSERT_EQ(answer.status, 200);
    EXPECT_EQ(answer.header("Content-Type"), "application/json; charset=utf-8");
    auto body = answer.json();
    EXPECT_TRUE(std::regex_match(text(body, "code"), std::regex("[ABCDEFGHJKLMNPQRSTUVWXYZ23456789]{6}")));
    EXPECT_EQ(text(body, "url"), "127.0.0.1:" + std::to_string(server().port()) + "/activate");
    EXPECT_EQ(text(body, "expiryAt"), dates::isoMillis(startNow + 300));
    EXPECT_TRUE(std::regex_match(text(body, "expiryAt"), std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)")));

    // A new code replaces the device's old one.
    const std::string first = text(body, "code");
    const std::string second = code("DEV-1");
    EXPECT_NE(first, second);
    EXPECT_EQ(controlLink(R"({"code":")" + first + R"("})").status, 404);
    auto codes = get("/_control/codes").json();
    ASSERT_EQ(count(codes, "codes"), 1u);
    EXPECT_EQ(text(codes, "codes.0.code"), second);
}

TEST_F(LoginServiceTest, StatusFollowsTheLinkAndTheUnlink) {
    EXPECT_EQ(status("DEV-1").status, 404);
    EXPECT_EQ(text(status("DEV-1").json(), "message"), "device not linked");

    const std::string linkCode = code("DEV-1");
    Answer linked = controlLink(R"({"code":")" + linkCode + R"("})");
    ASSERT_EQ(linked.status, 200) << linked.body;
    EXPECT_EQ(text(linked.json(), "deviceId"), "DEV-1");
    EXPECT_EQ(text(linked.json(), "account"), "acct-family");
    EXPECT_EQ(controlLink(R"({"code":")" + linkCode + R"("})").status, 409);

    Answer answer = status("DEV-1");
    ASSERT_EQ(answer.status, 200) << answer.body;
    auto detail = answer.json();
    EXPECT_EQ(text(detail, "UID"), "acct-family");
    EXPECT_EQ(text(detail, "email"), "alex@viewer.example");
    EXPECT_EQ(text(detail, "displayName"), "Alex");
    EXPECT_EQ(text(detail, "accountType"), "JEX_Standard");
    EXPECT_EQ(text(detail, "deviceName"), "Living Room");
    EXPECT_EQ(at(detail, "consent.isConsentGranted"), json::Value(true));
    EXPECT_EQ(text(detail, "lastLoginLocation.city"), "Sydney");
    EXPECT_FALSE(text(detail, "UIDSignature").empty());
    EXPECT_EQ(text(detail, "signatureTimestamp"), "1714550400");

    EXPECT_EQ(unlink("DEV-1", "acct-other").status, 404);
    Answer unlinked = unlink("DEV-1", "acct-family");
    ASSERT_EQ(unlinked.status, 200);
    EXPECT_TRUE(std::regex_match(text(unlinked.json(), "requestId"), std::regex("req-\\d{4}")));
    EXPECT_EQ(status("DEV-1").status, 404);
    EXPECT_EQ(unlink("DEV-1", "acct-family").status, 404);
}

TEST_F(LoginServiceTest, ControlLinkRefusals) {
    EXPECT_EQ(controlLink(R"({"code":"ZZZZZZ"})").status, 404);
    EXPECT_EQ(controlLink(R"({"code":7})").status, 400);
    const std::string linkCode = code("DEV-1");
    EXPECT_EQ(controlLink(R"({"code":")" + linkCode + R"(","account":"acct-nobody"})").status, 404);
    setNow(startNow + 300);
    EXPECT_EQ(controlLink(R"({"code":")" + linkCode + R"("})").status, 410);
    EXPECT_EQ(status("DEV-1").status, 404);
}

TEST_F(LoginServiceTest, ConsentGrantsAndDropsTheTexts) {
    EXPECT_EQ(consent("DEV-2").status, 404) << "not linked";
    ASSERT_EQ(client().post("/_control/devices/DEV-2/link", R"({"account":"acct-reconsent"})").status, 200);
    auto before = status("DEV-2").json();
    EXPECT_EQ(at(before, "consent.isConsentGranted"), json::Value(false));
    EXPECT_EQ(text(before, "consent.consentMessage"), "We have updated our terms.");
    EXPECT_EQ(text(before, "consent.whatsChanged"), "New data-sharing terms.");

    ASSERT_EQ(consent("DEV-2").status, 200);
    auto after = status("DEV-2").json();
    EXPECT_EQ(at(after, "consent.isConsentGranted"), json::Value(true));
    EXPECT_EQ(after.find("consent")->find("consentMessage"), nullptr);

    // Control can ask again.
    Answer patched =
        client().send("PATCH", "/_control/accounts/acct-reconsent",
                      R"({"consent":{"isConsentGranted":false,"consentMessage":"Again."},"accountType":"JEX_Kid"})");
    ASSERT_EQ(patched.status, 200) << patched.body;
    auto again = status("DEV-2").json();
    EXPECT_EQ(at(again, "consent.isConsentGranted"), json::Value(false));
    EXPECT_EQ(text(again, "consent.consentMessage"), "Again.");
    EXPECT_EQ(text(again, "accountType"), "JEX_Kid");
    EXPECT_EQ(
        client().send("PATCH", "/_control/accounts/acct-reconsent", R"({"consent":{"isConsentGranted":"no"}})").status,
        400);
    EXPECT_EQ(client().send("PATCH", "/_control/accounts/nobody", "{}").status, 404);
}

TEST_F(LoginServiceTest, ActivationPageLinksToTheDefaultAccount) {
    Answer page = get("/activate");
    ASSERT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("<form"), std::string::npos);

    const std::string linkCode = code("DEV-3");
    httplib::Headers none;
    Answer wrong = client().send("POST", "/activate", "code=ABCDEF", none);
    EXPECT_EQ(wrong.status, 404);
    EXPECT_NE(wrong.body.find("Unknown or expired code"), std::string::npos);

    std::string lower = linkCode;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    Answer done = client().send("POST", "/activate", "code=" + lower, none);
    EXPECT_EQ(done.status, 200) << done.body;
    EXPECT_EQ(text(status("DEV-3").json(), "UID"), "acct-family");
}

TEST_F(LoginServiceTest, ResetForgetsLinksCodesAndAccountChanges) {
    ASSERT_EQ(client().post("/_control/devices/DEV-4/link", "{}").status, 200);
    code("DEV-5");
    ASSERT_EQ(client().send("PATCH", "/_control/accounts/acct-family", R"({"displayName":"Changed"})").status, 200);
    server().control().reset();
    EXPECT_EQ(status("DEV-4").status, 404);
    EXPECT_EQ(count(get("/_control/codes").json(), "codes"), 0u);
    EXPECT_EQ(text(get("/_control/accounts/acct-family").json(), "displayName"), "Alex");
}

TEST_F(LoginServiceTest, CodesComeFromTheSeed) {
    const std::string first = code("DEV-6");
    server().control().reset();
    EXPECT_EQ(code("DEV-6"), first);
}

TEST(LoginServiceAutoLinkTest, AStatusRequestLinksACodeOldEnough) {
    std::atomic<double> now{startNow};
    testing_support::TempDir scratch;
    Options options;
    options.fixtures = fixturesDirectory();
    options.clock = [&] { return now.load(); };
    options.autoLinkAfterSeconds = 15;
    options.settings.values["loginApiKey"] = kLoginKey;
    options.settings.announceLinkCodes = true;
    auto started = Server::start(std::move(options));
    ASSERT_TRUE(started.has_value()) << started.error().description();
    Client client((*started)->port(), (*started)->certificatePem(), scratch.path());
    httplib::Headers headers{{"X-API-KEY", kLoginKey}};
    auto status = [&] {
        return client.send("GET", "/login/latest/ctv/status?deviceId=D&productId=orvio", "", headers);
    };

    ::testing::internal::CaptureStderr();
    const auto code = client.send("POST", "/login/latest/ctv/link",
                                  R"({"deviceId":"D","deviceName":"TV","productId":"orvio"})", headers);
    ASSERT_EQ(code.status, 200);
    now = startNow + 14;
    EXPECT_EQ(status().status, 404);
    now = startNow + 15;
    EXPECT_EQ(status().status, 200);
    EXPECT_EQ(status().status, 200);
    // Where to link is said when the code is given, and only then (a linked device's status requests say nothing).
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Link this TV: open " + (*started)->origin() +
                                                            "/activate and enter the code " +
                                                            text(code.json(), "code") + ", or wait 15 s.\n");
}

TEST(LoginServiceLoadTest, FixtureProblemsNameTheMember) {
    struct Case {
        const char* document;
        const char* error;
    };
    const Case cases[] = {
        {R"({})", "accounts: not an object"},
        {R"({"accounts":{"a":{"displayName":"A","consent":{"isConsentGranted":true}}}})",
         "accounts.a: needs the texts email and displayName"},
        {R"({"accounts":{"a":{"email":"e","displayName":"A"}}})",
         "accounts.a.consent: needs isConsentGranted as a boolean"},
        {R"({"accounts":{"a":{"email":"e","displayName":"A","consent":{"isConsentGranted":true},"lastLoginLocation":{"city":"c"}}}})",
         "accounts.a.lastLoginLocation: needs the texts country, state and city"},
        {R"({"accounts":{"a":{"email":"e","displayName":"A","consent":{"isConsentGranted":true}}},"linkedDevices":[{"deviceId":"D","account":"b"}]})",
         "linkedDevices.0.account: no such account"},
    };
    for (const auto& c : cases) {
        auto document = json::parse(std::string(c.document));
        ASSERT_TRUE(document.has_value());
        auto loaded = LoginService::load(*document, "");
        ASSERT_FALSE(loaded.has_value()) << c.document;
        EXPECT_EQ(loaded.error(), c.error);
    }
    auto document = json::parse(
        std::string(R"({"accounts":{"a":{"email":"e","displayName":"A","consent":{"isConsentGranted":true}}}})"));
    EXPECT_FALSE(LoginService::load(*document, "missing").has_value());
    auto ok = LoginService::load(*document, "a");
    ASSERT_TRUE(ok.has_value());
    EXPECT_TRUE(ok->accounts.at("a").isDefault);
}

}  // namespace
}  // namespace orvio::services::test
