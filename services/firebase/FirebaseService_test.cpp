#include "services/firebase/FirebaseService.h"

#include <gtest/gtest.h>

#include "services/ServicesTestSupport.h"

namespace orvio::services::test {
namespace {

// Dummy project and key: never real ones in tests.
constexpr const char* kProject = "demo-project";
constexpr const char* kFirebaseKey = "dummy-firebase-key";
const std::string kFetch =
    std::string("/firebase/v1/projects/") + kProject + "/namespaces/firebase:fetch?key=" + kFirebaseKey;
const std::string kInstallations = std::string("/firebase/v1/projects/") + kProject + "/installations";

class FirebaseServiceTest : public ServerTest {
protected:
    static void SetUpTestSuite() {
        Options options = serverOptions();
        options.settings.values = {{"firebaseProjectId", kProject}, {"firebaseApiKey", kFirebaseKey}};
        startServer(std::move(options));
    }

    Answer post(const std::string& target, const std::string& body, const httplib::Headers& headers = {}) {
        return client().send("POST", target, body, headers);
    }
    Answer fetch(const httplib::Headers& headers = {}) { return post(kFetch, R"({"appInstanceId":"x"})", headers); }
    Answer install(const std::string& fid) {
        return post(kInstallations,
                    R"({"fid":")" + fid + R"(","appId":"1:1:tv:demo","authVersion":"FIS_v2","sdkVersion":"t"})");
    }
};

TEST_F(FirebaseServiceTest, FetchServesTheFixtureEntriesMergedWithControlOverrides) {
    auto answer = fetch();
    ASSERT_EQ(answer.status, 200) << answer.body;
    auto body = answer.json();
    EXPECT_EQ(text(body, "state"), "UPDATE");
    EXPECT_EQ(text(body, "templateVersion"), "12");
    EXPECT_EQ(text(body, "entries.nowNextEnabled"), "true");
    EXPECT_EQ(text(body, "entries.livestreamRailUpdateFrequency"), "30");
    EXPECT_EQ(text(body, "entries.blockedCollections"), R"({"collectionIds":["990"]})");

    auto put =
        client().send("PUT", "/_control/remote-config", R"({"entries":{"nowNextEnabled":"false","newKey":"1"}})");
    ASSERT_EQ(put.status, 200) << put.body;
    body = fetch().json();
    EXPECT_EQ(text(body, "entries.nowNextEnabled"), "false");
    EXPECT_EQ(text(body, "entries.newKey"), "1");
    EXPECT_EQ(text(body, "entries.watchliveCollectionID"), "959");
    EXPECT_EQ(text(body, "templateVersion"), "13");

    EXPECT_EQ(client().send("PUT", "/_control/remote-config", R"({"entries":{"n":3}})").status, 400);
    EXPECT_EQ(client().send("DELETE", "/_control/remote-config").status, 204);
    EXPECT_EQ(text(fetch().json(), "entries.nowNextEnabled"), "true");

    client().send("PUT", "/_control/remote-config", R"({"entries":{"nowNextEnabled":"false"}})");
    server().control().reset();  // reset drops the overrides as well
    EXPECT_EQ(text(fetch().json(), "entries.nowNextEnabled"), "true");
}

TEST_F(FirebaseServiceTest, WrongProjectKeyOrBodyIsRefused) {
    struct Case {
        const char* name;
        std::string target;
        std::string body;
        int status;
    };
    const std::string good = R"({"appInstanceId":"x"})";
    const Case cases[] = {
        {"wrong key", "/firebase/v1/projects/demo-project/namespaces/firebase:fetch?key=other", good, 400},
        {"no key", "/firebase/v1/projects/demo-project/namespaces/firebase:fetch", good, 400},
        {"wrong project", "/firebase/v1/projects/other/namespaces/firebase:fetch?key=dummy-firebase-key", good, 400},
        {"body not an object", kFetch, "[1]", 400},
        {"unknown token", kFetch, good, 401},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        httplib::Headers headers;
        if (c.status == 401) headers.emplace("X-Goog-Firebase-Installations-Auth", "fis.unknown");
        auto answer = post(c.target, c.body, headers);
        EXPECT_EQ(answer.status, c.status);
        EXPECT_EQ(at(answer.json(), "error.code"), json::Value(c.status));
    }
    EXPECT_EQ(text(post(cases[0].target, good).json(), "error.status"), "INVALID_ARGUMENT");
    EXPECT_EQ(client().get(kFetch).status, 405);
}

TEST_F(FirebaseServiceTest, InstallationTokensAreIssuedRenewedAndExpire) {
    auto registered = install("fid-one");
    ASSERT_EQ(registered.status, 200) << registered.body;
    auto body = registered.json();
    EXPECT_EQ(text(body, "name"), "projects/demo-project/installations/fid-one");
    EXPECT_EQ(text(body, "fid"), "fid-one");
    EXPECT_EQ(text(body, "authToken.expiresIn"), "604800s");
    const std::string refresh = text(body, "refreshToken");
    const std::string first = text(body, "authToken.token");

    EXPECT_EQ(fetch({{"X-Goog-Firebase-Installations-Auth", first}}).status, 200);

    const std::string generate = kInstallations + "/fid-one/authTokens:generate";
    auto renewed = post(generate, "{}", {{"Authorization", "FIS_v2 " + refresh}});
    ASSERT_EQ(renewed.status, 200) << renewed.body;
    const std::string second = text(renewed.json(), "token");
    EXPECT_NE(second, first);
    EXPECT_EQ(text(renewed.json(), "expiresIn"), "604800s");

    EXPECT_EQ(post(generate, "{}", {{"Authorization", "FIS_v2 wrong"}}).status, 401);
    EXPECT_EQ(post(kInstallations + "/fid-unknown/authTokens:generate", "{}", {{"Authorization", "FIS_v2 " + refresh}})
                  .status,
              404);
    EXPECT_EQ(post(kInstallations, R"({"fid":"f","appId":"a","authVersion":"FIS_v1"})").status, 400);

    setNow(startNow + FirebaseService::kTokenLifetimeSeconds + 1);
    EXPECT_EQ(fetch({{"X-Goog-Firebase-Installations-Auth", second}}).status, 401);
}

TEST(FirebaseServiceLoadTest, FixtureDocumentsMustHoldTextEntries) {
    struct Case {
        const char* document;
        const char* error;  // "" when it loads
    };
    const Case cases[] = {
        {R"({"entries":{"a":"1"},"templateVersion":"3"})", ""},
        {R"({"entries":{}})", ""},
        {R"({"entries":{"a":1}})", "entries.a: not text"},
        {R"({"entries":[]})", "entries: missing or not an object"},
        {R"({"templateVersion":3,"entries":{}})", "templateVersion: not text"},
        {R"([])", "the document is not an object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.document);
        auto loaded = FirebaseService::load(*json::parse(c.document));
        if (*c.error == '\0') {
            EXPECT_TRUE(loaded.has_value());
        } else {
            ASSERT_FALSE(loaded.has_value());
            EXPECT_EQ(loaded.error(), c.error);
        }
    }
}

}  // namespace
}  // namespace orvio::services::test
