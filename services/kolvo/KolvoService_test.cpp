#include "services/kolvo/KolvoService.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "services/JsonBodies.h"
#include "services/ServicesTestSupport.h"

namespace orvio::services::test {
namespace {

class KolvoServiceTest : public ServerTest {
protected:
    Answer send(const std::string& method, const std::string& target, const std::string& token = "",
                const std::string& body = "") {
        httplib::Headers headers{{"User-Agent", "OrvioTV/1.0"}};
        if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
        return client().send(method, "/kolvo/" + target, body, headers);
    }
    /// A fresh access token for the uid's family.
    std::string accessToken(const std::string& uid = "acct-family") {
        auto answer = send("GET", "v2/token?UID=" + uid + "&source=orvio");
        EXPECT_EQ(answer.status, 200) << answer.body;
        return at(answer.json(), "auth.access_token").asString();
    }
};

TEST_F(KolvoServiceTest, TokensNeedConsentAndALiveRefreshTokenOfTheFamily) {
    auto first = send("GET", "v2/token?UID=p-robin&source=orvio");
    ASSERT_EQ(first.status, 200) << first.body;
    const auto auth = at(first.json(), "auth");
    EXPECT_EQ(at(auth, "token_type").asString(), "Bearer");
    EXPECT_EQ(at(auth, "expiry").asInt64(), static_cast<std::int64_t>(startNow + 3600));
    const std::string refresh = at(auth, "refresh_token").asString();

    auto renewed = send("GET", "v2/token?UID=acct-family&source=orvio", refresh);
    ASSERT_EQ(renewed.status, 200);
    EXPECT_EQ(at(renewed.json(), "auth.refresh_token").asString(), refresh) << "refresh tokens are not rotated";

    EXPECT_EQ(send("GET", "v2/token?UID=acct-new&source=orvio", refresh).status, 401) << "another family";
    EXPECT_EQ(send("GET", "v2/token?UID=acct-family&source=orvio", "rt-unknown").status, 401);
    auto refused = send("GET", "v2/token?UID=acct-reconsent&source=orvio");
    EXPECT_EQ(refused.status, 401);
    EXPECT_EQ(at(refused.json(), "meta.data").asString(), "reconsent required");
    EXPECT_EQ(send("GET", "v2/token?UID=acct-family&source=talvery").status, 400);
    EXPECT_EQ(send("GET", "v2/token?source=orvio").status, 400);
}

TEST_F(KolvoServiceTest, DataNeedsALiveAccessTokenAndNearExpiryAnswersCarryANewOne) {
    const std::string token = accessToken();
    EXPECT_EQ(send("GET", "v2/saved/watchlist/show?UID=acct-family&raw=1&source=orvio").status, 401);
    EXPECT_EQ(send("GET", "v2/saved/watchlist/show?UID=acct-new&raw=1&source=orvio", token).status, 401);

    auto fresh = send("GET", "v2/saved/watchlist/show?UID=p-robin&raw=1&source=orvio", token);
    ASSERT_EQ(fresh.status, 200);
    EXPECT_EQ(fresh.json().find("auth"), nullptr);

    setNow(startNow + 3600 - 600);
    auto nearExpiry = send("GET", "v2/saved/watchlist/show?UID=acct-family&raw=1&source=orvio", token);
    ASSERT_EQ(nearExpiry.status, 200);
    EXPECT_NE(at(nearExpiry.json(), "auth.access_token").asString(), token);

    setNow(startNow + 3600);
    EXPECT_EQ(send("GET", "v2/saved/watchlist/show?UID=acct-family&raw=1&source=orvio", token).status, 401);
}

TEST_F(KolvoServiceTest, ProfilesAreCreatedListedUpdatedAndDeleted) {
    const std::string token = accessToken();
    auto family = send("GET", "v2/dataset/profile?UID=acct-family&source=orvio&include=private,family", token);
    ASSERT_EQ(family.status, 200);
    // Main first (though created after Robin), then by creation date; Sky has none and comes last.
    ASSERT_EQ(at(family.json(), "data").asArray().size(), 3u);
    EXPECT_EQ(at(family.json(), "data.0.uid").asString(), "acct-family");
    EXPECT_EQ(at(family.json(), "data.0.dataset.displayName").asString(), "Alex");
    EXPECT_EQ(at(family.json(), "data.0.created").asString(), "2024-03-04T08:00:00Z");
    EXPECT_EQ(at(family.json(), "data.1.uid").asString(), "p-robin");
    EXPECT_EQ(at(family.json(), "data.1.dataset.avatar").asString(), origin() + "/images/i/avatars/moth.png");
    EXPECT_EQ(at(family.json(), "data.1.created").asString(), "2024-03-02T09:00:00Z");
    EXPECT_EQ(at(family.json(), "data.2.uid").asString(), "p-sky");
    EXPECT_EQ(at(family.json(), "data.2.parent_uid").asString(), "acct-family");
    EXPECT_EQ(at(family.json(), "data.2.dataset.channelFilter").asString(), "jex3,jex4wumbly");
    EXPECT_EQ(at(family.json(), "data.2.dataset.birthYear").asInt64(), 2012);
    EXPECT_EQ(family.json().find("data")->asArray().at(2).find("created"), nullptr) << "an undated container";
    auto own = send("GET", "v2/dataset/profile?UID=p-sky&source=orvio&include=private", token);
    ASSERT_EQ(own.status, 200);
    ASSERT_EQ(at(own.json(), "data").asArray().size(), 1u);
    EXPECT_EQ(at(own.json(), "data.0.dataset.displayName").asString(), "Sky");

    auto created = send("POST", "v2/dataset/profile?UID=acct-family&source=orvio&include=private", token,
                        "dataset=%7B%22displayName%22%3A%22Kit%22%2C%22isChild%22%3Atrue%7D");
    ASSERT_EQ(created.status, 200) << created.body;
    const std::string uid = at(created.json(), "data.0.uid").asString();
    EXPECT_EQ(at(created.json(), "data.0.parent_uid").asString(), "acct-family");
    EXPECT_EQ(at(created.json(), "data.0.created").asString(), "2024-05-01T08:00:00Z");

    auto updated = send("PATCH", "v2/dataset/profile?UID=" + uid + "&source=orvio&include=private", token,
                        "dataset=%7B%22birthYear%22%3A2018%7D");
    ASSERT_EQ(updated.status, 200);
    EXPECT_EQ(at(updated.json(), "data.0.dataset.birthYear").asInt64(), 2018);
    EXPECT_EQ(at(updated.json(), "data.0.dataset.displayName").asString(), "Kit");

    EXPECT_EQ(send("POST", "v2/dataset/profile?UID=acct-family&source=orvio", token, "dataset=%5B%5D").status, 400);
    EXPECT_EQ(send("DELETE", "v2/dataset/profile?UID=acct-family&source=orvio", token).status, 400);
    auto deleted = send("DELETE", "v2/dataset/profile?UID=" + uid + "&source=orvio", token);
    EXPECT_EQ(deleted.status, 204);
    EXPECT_TRUE(deleted.body.empty());
    EXPECT_EQ(send("GET", "v2/dataset/profile?UID=" + uid + "&source=orvio", token).status, 404);

    for (int i = 0; i < 2; ++i) {  // Alex, Robin and Sky: two more make five
        EXPECT_EQ(send("POST", "v2/dataset/profile?UID=acct-family&source=orvio", token, "dataset=%7B%7D").status, 200);
    }
    EXPECT_EQ(send("POST", "v2/dataset/profile?UID=acct-family&source=orvio", token, "dataset=%7B%7D").status, 409);
}

TEST_F(KolvoServiceTest, AnAccountWithoutProfilesHasNoDatasetUntilItsMainContainerIsMade) {
    const std::string token = accessToken("acct-new");
    for (const char* include : {"&include=private,family", "&include=family", ""}) {
        auto listed = send("GET", std::string("v2/dataset/profile?UID=acct-new&source=orvio") + include, token);
        EXPECT_EQ(listed.status, 404) << include;
        EXPECT_EQ(at(listed.json(), "meta.status_code").asInt64(), 404) << include;
    }
    EXPECT_EQ(send("GET", "v2/dataset/profile?UID=acct-family&source=orvio&include=family", token).status, 401)
        << "another family's token";

    auto created = send("POST", "v2/dataset/profile?UID=acct-new&source=orvio&include=private", token,
                        "dataset=%7B%22displayName%22%3A%22Jo%22%7D");
    ASSERT_EQ(created.status, 200) << created.body;
    EXPECT_EQ(at(created.json(), "data.0.uid").asString(), "acct-new") << "the main container takes the account uid";
    EXPECT_EQ(created.json().find("data")->asArray().at(0).find("parent_uid"), nullptr);
    auto listed = send("GET", "v2/dataset/profile?UID=acct-new&source=orvio&include=private,family", token);
    ASSERT_EQ(listed.status, 200);
    ASSERT_EQ(at(listed.json(), "data").asArray().size(), 1u);
    EXPECT_EQ(at(listed.json(), "data.0.dataset.displayName").asString(), "Jo");
}

TEST_F(KolvoServiceTest, TheKidAccountHasItsOwnFamily) {
    const std::string token = accessToken("acct-kid");
    auto listed = send("GET", "v2/dataset/profile?UID=acct-kid&source=orvio&include=private,family", token);
    ASSERT_EQ(listed.status, 200) << listed.body;
    ASSERT_EQ(at(listed.json(), "data").asArray().size(), 1u);
    EXPECT_EQ(at(listed.json(), "data.0.uid").asString(), "acct-kid");
    EXPECT_EQ(send("GET", "v2/dataset/profile?UID=p-robin&source=orvio", token).status, 401);
}

TEST_F(KolvoServiceTest, ProgressHistoryAndSavedItemsRoundTrip) {
    setNow(1714780800.25);  // 2024-05-04, after every fixture entry
    const std::string token = accessToken();
    const std::string q = "UID=acct-family&source=orvio";
    auto saved =
        send("PATCH", "v2/history/show/2002/video/abcd0101/progress/61?" + q + "&slug=watchlist&raw=1&done=0", token);
    ASSERT_EQ(saved.status, 200) << saved.body;
    EXPECT_EQ(at(saved.json(), "data.0.progress").asInt64(), 61);
    EXPECT_EQ(at(saved.json(), "data.0.lastAccessed").asString(), "2024-05-04T00:00:00.250Z");

    auto one = send("GET", "v2/history/show/2002/video/ABCD0101?" + q + "&slug=watchlist&raw=1", token);
    EXPECT_EQ(at(one.json(), "data.0.key").asString(), "abcd0101");
    auto recent =
        send("GET", "v2/history/video/recent?UID=acct-family&slug=watchlist&source=orvio&done=0&raw=1&limit=1", token);
    ASSERT_EQ(at(recent.json(), "data").asArray().size(), 1u);
    EXPECT_EQ(at(recent.json(), "data.0.key").asString(), "abcd0101");
    auto finished = send("GET", "v2/history/show/1001?UID=acct-family&slug=watchlist&source=orvio&raw=1&done=1", token);
    ASSERT_EQ(at(finished.json(), "data").asArray().size(), 1u);

    EXPECT_EQ(send("DELETE", "v2/history?" + q + "&slug=watchlist", token).status, 204);
    EXPECT_EQ(send("DELETE", "v2/history?" + q + "&slug=watchlist", token).status, 404);

    auto added = send("POST", "v2/saved/watchlist/show/2002?UID=acct-family&raw=1&source=orvio", token);
    ASSERT_EQ(at(added.json(), "data").asArray().size(), 2u);
    EXPECT_EQ(at(added.json(), "data.0.key").asString(), "2002");
    send("POST", "v2/saved/watchlist/show/2002?UID=acct-family&raw=1&source=orvio", token);
    EXPECT_EQ(send("DELETE", "v2/saved/watchlist/show/1001?" + q, token).status, 204);
    auto list = send("GET", "v2/saved/watchlist/show?UID=acct-family&raw=1&source=orvio", token);
    ASSERT_EQ(at(list.json(), "data").asArray().size(), 1u);

    send("PATCH", "v2/saved/livestreams/video/LIVE1?UID=acct-family&raw=1&order=1&source=orvio", token);
    setNow(1714780800.25 + 10);
    auto streams = send("PATCH", "v2/saved/livestreams/video/LIVE2?UID=acct-family&raw=1&order=1&source=orvio", token);
    EXPECT_EQ(at(streams.json(), "data.0.key").asString(), "LIVE2");
    EXPECT_EQ(at(streams.json(), "data.1.order").asInt64(), 2);

    server().control().reset();
    auto afterReset = send("GET", "v2/saved/watchlist/show?UID=acct-family&raw=1&source=orvio", accessToken());
    EXPECT_EQ(at(afterReset.json(), "data.0.key").asString(), "1001");
}

/// Runs of the services one after another on one data directory, each keeping its state there.
struct PersistentRuns {
    testing_support::TempDir dir;

    std::unique_ptr<Server> start() const {
        Options options;
        options.fixtures = fixturesDirectory();
        options.dataDir = dir.path();
        options.persist = true;
        options.clock = [] { return startNow; };
        auto started = Server::start(std::move(options));
        EXPECT_TRUE(started.has_value());
        return started ? std::move(*started) : nullptr;
    }
    Answer send(Server& server, const std::string& method, const std::string& target, const std::string& token,
                const std::string& body = "") const {
        Client client(server.port(), server.certificatePem(), dir.path());
        return client.send(method, "/kolvo/" + target, body, {{"Authorization", "Bearer " + token}});
    }
};

TEST(KolvoServicePersistenceTest, UserStateSurvivesARestartUntilReset) {
    PersistentRuns runs;
    std::string token;
    std::string uid;
    {
        auto server = runs.start();
        ASSERT_TRUE(server);
        token = at(runs.send(*server, "GET", "v2/token?UID=acct-family&source=orvio", "").json(), "auth.access_token")
                    .asString();
        auto created = runs.send(*server, "POST", "v2/dataset/profile?UID=acct-family&source=orvio", token,
                                 "dataset=%7B%22displayName%22%3A%22Kit%22%7D");
        uid = at(created.json(), "data.0.uid").asString();
        runs.send(*server, "PATCH", "v2/history/show/5/video/HN5/progress/42?UID=acct-family&source=orvio&done=0",
                  token);
    }
    ASSERT_TRUE(std::filesystem::exists(runs.dir.path() / "state.json"));
    {
        auto server = runs.start();
        ASSERT_TRUE(server);
        auto profile = runs.send(*server, "GET", "v2/dataset/profile?UID=" + uid + "&source=orvio", token);
        ASSERT_EQ(profile.status, 200) << "the token and the profile were kept";
        EXPECT_EQ(at(profile.json(), "data.0.dataset.displayName").asString(), "Kit");
        auto progress = runs.send(*server, "GET", "v2/history/show/5/video/HN5?UID=acct-family&source=orvio", token);
        EXPECT_EQ(at(progress.json(), "data.0.progress").asInt64(), 42);
        server->control().reset();
        EXPECT_FALSE(std::filesystem::exists(runs.dir.path() / "state.json"));
        EXPECT_EQ(runs.send(*server, "GET", "v2/dataset/profile?UID=" + uid + "&source=orvio", token).status, 401);
    }
}

// A profile's avatar is an address of the stand-in, whose port changes with every run: it is kept without the
// origin and served with the origin of the run that answers, also from a state file that holds a whole address.
TEST(KolvoServicePersistenceTest, AvatarAddressesFollowTheOriginOfEachRun) {
    PersistentRuns runs;
    auto avatarOf = [&](Server& server, const std::string& uid, const std::string& token) {
        auto profile = runs.send(server, "GET", "v2/dataset/profile?UID=" + uid + "&source=orvio", token);
        EXPECT_EQ(profile.status, 200) << profile.body;
        return profile.status == 200 ? text(profile.json(), "data.0.dataset.avatar") : std::string();
    };
    const std::string path = "/images/i/avatars/fox.png";
    std::string token;
    std::string uid;
    {
        auto server = runs.start();
        ASSERT_TRUE(server);
        token = at(runs.send(*server, "GET", "v2/token?UID=acct-family&source=orvio", "").json(), "auth.access_token")
                    .asString();
        const std::string dataset =
            writeJson(json::Object{{"displayName", "Kit"}, {"avatar", server->origin() + path}});
        auto created = runs.send(*server, "POST", "v2/dataset/profile?UID=acct-family&source=orvio", token,
                                 "dataset=" + percentEncode(dataset));
        ASSERT_EQ(created.status, 200) << created.body;
        EXPECT_EQ(text(created.json(), "data.0.dataset.avatar"), server->origin() + path);
        uid = text(created.json(), "data.0.uid");
    }
    for (const bool oldStateFile : {false, true}) {
        SCOPED_TRACE(oldStateFile ? "a state file with a whole address" : "as kept");
        if (oldStateFile) {  // as an earlier version wrote it: the address with the port of its run
            std::ifstream in(runs.dir.path() / "state.json");
            std::string state((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const auto at = state.find(R"({origin}\/images\/i\/avatars\/fox.png)");  // "/" written as "\/"
            ASSERT_NE(at, std::string::npos) << state;
            state.replace(at, 8, R"(https:\/\/127.0.0.1:1)");
            std::ofstream(runs.dir.path() / "state.json") << state;
        }
        auto server = runs.start();
        ASSERT_TRUE(server);
        EXPECT_EQ(avatarOf(*server, uid, token), server->origin() + path);
    }
}

TEST(KolvoServiceFixtureTest, AContainerMayLeaveOutItsCreationDate) {
    auto loaded = KolvoService::load(
        *json::parse(R"({"accounts":[{"uid":"a","consent":true}],"profiles":[{"uid":"a","oid":"o","dataset":{},)"
                     R"("updated":"2024-01-01T00:00:00Z"}]})"));
    ASSERT_TRUE(loaded.has_value()) << loaded.error();
    ASSERT_EQ(loaded->profiles.size(), 1u);
    EXPECT_FALSE(loaded->profiles[0].created);
    auto restored = KolvoService::restore(KolvoService::save(*loaded));
    ASSERT_TRUE(restored.has_value()) << restored.error();
    EXPECT_FALSE(restored->profiles.at(0).created) << "kept undated across a restart";
}

TEST(KolvoServiceFixtureTest, BrokenFixturesNameTheMember) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({})", "accounts"},
        {R"({"accounts":[{"uid":"a"}]})", "accounts"},
        {R"({"accounts":[{"uid":"a","consent":true}],"profiles":[{"uid":"p","oid":"o","parent_uid":"b","dataset":{},)"
         R"("created":"2024-01-01T00:00:00Z","updated":"2024-01-01T00:00:00Z"}]})",
         "profiles.p"},
        {R"({"accounts":[{"uid":"a","consent":true}],"profiles":[{"uid":"a","oid":"o","dataset":{},)"
         R"("created":"yesterday","updated":"2024-01-01T00:00:00Z"}]})",
         "profiles.a"},
        {R"({"accounts":[{"uid":"a","consent":true}],"profiles":[{"uid":"a","oid":"o","dataset":{}}]})", "profiles.a"},
        {R"({"accounts":[],"history":{"a":[{"oid":"h"}]}})", "history.a"},
    };
    for (const auto& [text, member] : cases) {
        auto loaded = KolvoService::load(*json::parse(text));
        ASSERT_FALSE(loaded.has_value()) << text;
        EXPECT_NE(loaded.error().find(member), std::string::npos) << loaded.error();
    }
}

}  // namespace
}  // namespace orvio::services::test
