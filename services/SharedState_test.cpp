// The state the modules share, tried from outside: the account record the login API and the user-data service both
// read, the state file kept across a restart, the state and token-expiry control routes, and what the fault rules
// that keep the real handler do to its side effects.
#include "services/SharedState.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "services/Fixtures.h"
#include "services/ServicesTestSupport.h"

namespace orvio::services::test {
namespace {

// The server gets this key in optionsFor() and login() sends it as X-API-KEY, so both sides have
// to use the same constant.
const std::string kKey = "TESTLOGINKEY0000000000000000000000000000";
const std::string kSegmentsKey = "test-segments-key";

// A fixed seed and a clock that always returns startNow keep runs repeatable; time moves only when
// a test sets a clock offset. Servers started with the same dataDir find each other's state file.
Options optionsFor(const std::filesystem::path& dataDir, bool persist) {
    Options options;
    options.fixtures = fixturesDirectory();
    options.seed = 7;
    options.clock = [] { return startNow; };
    options.settings.values["loginApiKey"] = kKey;
    options.settings.values["segmentsApiKey"] = kSegmentsKey;
    options.dataDir = dataDir;
    options.persist = persist;
    return options;
}

/// A client of one server for the login API, the user-data service and the control routes.
struct Wire {
    // Borrowed, not owned: the server has to outlive the wire, which is why each test makes the
    // server first.
    Server& server;
    const std::filesystem::path& scratch;

    // Builds a new Client for each request, so nothing a client holds carries over from one
    // request to the next.
    Answer send(const std::string& method, const std::string& target, const std::string& body = "",
                httplib::Headers headers = {}) {
        return Client(server.port(), server.certificatePem(), scratch).send(method, target, body, headers);
    }
    Answer login(const std::string& method, const std::string& target, const std::string& body = "") {
        return send(method, "/login/latest/" + target, body, {{"X-API-KEY", kKey}});
    }
    Answer status(const std::string& device) {
        return login("GET", "ctv/status?deviceId=" + device + "&productId=orvio");
    }
    // An empty token sends no Authorization header at all, which is how the tests ask for their
    // first token.
    Answer kolvo(const std::string& method, const std::string& target, const std::string& token = "") {
        httplib::Headers headers;
        if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
        return send(method, "/kolvo/" + target, "", headers);
    }
    // This service wants both its own API key and a bearer token; the profile travels in the body.
    Answer segments(const std::string& token, const std::string& profile) {
        return send("POST", "/segments/api/v1/gigya/segments", R"({"sub_profile_id":")" + profile + R"("})",
                    {{"x-api-key", kSegmentsKey}, {"Authorization", "Bearer " + token}});
    }
    /// Requests a code for the device and links it through the control interface.
    void link(const std::string& device) {
        // An ASSERT that fails in here only leaves link(), not the calling test, so the caller's
        // next checks run anyway.
        auto code =
            login("POST", "ctv/link", R"({"deviceId":")" + device + R"(","deviceName":"Den","productId":"orvio"})");
        ASSERT_EQ(code.status, 200) << code.body;
        // The request passes on the code alone and names no account; the tests then find the
        // device under acct-family.
        auto linked = send("POST", "/_control/link", R"({"code":")" + text(code.json(), "code") + R"("})");
        ASSERT_EQ(linked.status, 200) << linked.body;
    }
};

class SharedStateTest : public ::testing::Test {
protected:
    // A failed start is recorded as a test failure and gives null, so callers assert the pointer
    // before they use it. The condition in the message keeps error() from being called on a
    // success.
    std::unique_ptr<Server> start(bool persist = true) {
        auto started = Server::start(optionsFor(dir_.path(), persist));
        EXPECT_TRUE(started.has_value()) << (started ? "" : started.error().description());
        return started ? std::move(*started) : nullptr;
    }
    // One directory per test: the servers started within a test share its state file, while other
    // tests see none of it.
    testing_support::TempDir dir_;
};

// Stop is what SIGTERM does to the executable: open requests end, then the state is written.
TEST_F(SharedStateTest, ALinkedDeviceStaysLinkedAcrossARestartWithPersistence) {
    {
        // The inner scope destroys this server before the next one starts on the same directory.
        auto server = start();
        ASSERT_TRUE(server);
        Wire wire{*server, dir_.path()};
        wire.link("DEV-1");
        ASSERT_EQ(wire.status("DEV-1").status, 200);
        // This and the next two requests change an account, the remote configuration and the
        // clock, so the restart has to bring back more than the linked device.
        EXPECT_EQ(wire.send("PATCH", "/_control/accounts/acct-family", R"({"displayName":"Alexandra"})").status, 200);
        EXPECT_EQ(wire.send("PUT", "/_control/remote-config", R"({"entries":{"nowNextEnabled":"false"}})").status, 200);
        EXPECT_EQ(wire.send("POST", "/_control/clock", R"({"offsetSeconds":3600})").status, 200);
        // stop() writes pending changes itself, so the file can be checked right away without
        // waiting for the writer's one-second pace.
        server->stop();
    }
    ASSERT_TRUE(std::filesystem::exists(dir_.path() / "state.json"));
    {
        auto server = start();
        ASSERT_TRUE(server);
        Wire wire{*server, dir_.path()};
        auto status = wire.status("DEV-1");
        ASSERT_EQ(status.status, 200) << status.body;
        // The name was patched after the device was linked, so Alexandra here shows that the
        // status reads the account record and not a copy made at linking. Den comes from the link
        // request.
        EXPECT_EQ(text(status.json(), "UID"), "acct-family");
        EXPECT_EQ(text(status.json(), "displayName"), "Alexandra");
        EXPECT_EQ(text(status.json(), "deviceName"), "Den");
        // The control state a tester set up is kept too: the remote-config overrides and the clock offset.
        auto remote = wire.send("GET", "/_control/remote-config");
        ASSERT_EQ(remote.status, 200) << remote.body;
        // The value has to appear twice: among the overrides alone and in the entries, where it
        // takes effect.
        EXPECT_EQ(text(remote.json(), "overrides.nowNextEnabled"), "false");
        EXPECT_EQ(text(remote.json(), "entries.nowNextEnabled"), "false");
        auto clock = wire.send("GET", "/_control/clock");
        ASSERT_EQ(clock.status, 200) << clock.body;
        EXPECT_EQ(numberOf(at(clock.json(), "offsetSeconds")), 3600.0);
        // Dropping the overrides is kept as well.
        EXPECT_EQ(wire.send("DELETE", "/_control/remote-config").status, 204);
        server->stop();
    }
    {
        auto server = start();
        ASSERT_TRUE(server);
        // The third start reads what the second one saved, so an empty set of overrides shows that
        // the deletion was stored too.
        auto remote = Wire{*server, dir_.path()}.send("GET", "/_control/remote-config");
        EXPECT_EQ(at(remote.json(), "overrides").asObject().size(), 0u) << remote.body;
    }
    {
        auto server = start(false);  // without --persist nothing is read
        ASSERT_TRUE(server);
        // The file with DEV-1 still lies in the directory, so 404 means that it was not read. The
        // extra parentheses are needed because the macro would split its arguments at the comma
        // inside the braces.
        EXPECT_EQ((Wire{*server, dir_.path()}.status("DEV-1").status), 404);
    }
}

TEST_F(SharedStateTest, AStateFileOfAnotherVersionOrDamagedIsIgnoredAndResetDeletesIt) {
    {
        auto server = start();
        ASSERT_TRUE(server);
        // Nothing calls stop() here: destroying the server at the end of the block has to leave
        // the file that is read next.
        Wire{*server, dir_.path()}.link("DEV-1");
    }
    const auto file = dir_.path() / "state.json";
    std::string saved;
    {
        std::ifstream in(file);
        saved.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Stops the test before replace() would get npos as its position and throw.
    ASSERT_NE(saved.find(R"("version":1)"), std::string::npos);
    // The searched text is 11 characters long, so only the version digit changes and the rest
    // stays valid JSON.
    const std::string versionTwo = std::string(saved).replace(saved.find(R"("version":1)"), 11, R"("version":2)");
    // The first text is sound JSON with another version, the second breaks off in the middle of an
    // object, and the third is complete JSON but an array. StateStore::start() refuses the first
    // for its version and the other two for not being an object.
    for (const std::string& unreadable : {versionTwo, std::string("{\"version\":1,\"login\":"), std::string("[]")}) {
        SCOPED_TRACE(unreadable.substr(0, 40));
        // The temporary stream is closed at the end of the statement, so the text is in the file
        // before the server reads it.
        std::ofstream(file, std::ios::trunc) << unreadable;
        auto server = start();
        ASSERT_TRUE(server) << "the services start with their fixtures";
        // The server runs, yet does not know the device, since only the ignored file mentions it.
        EXPECT_EQ((Wire{*server, dir_.path()}.status("DEV-1").status), 404);
        server->stop();
    }
    // With the original text back the device is known again, so the 404 answers above came from
    // the damage and not from a link that was never saved.
    std::ofstream(file, std::ios::trunc) << saved;
    auto server = start();
    ASSERT_TRUE(server);
    Wire wire{*server, dir_.path()};
    EXPECT_EQ(wire.status("DEV-1").status, 200);
    EXPECT_EQ(wire.send("POST", "/_control/reset").status, 200);
    EXPECT_FALSE(std::filesystem::exists(file));
    // The link is gone from memory as well as from the disk.
    EXPECT_EQ(wire.status("DEV-1").status, 404);
}

TEST_F(SharedStateTest, AResetThatKeepsTheClockKeepsItsOffsetAcrossARestart) {
    // Taken from a server without changes and kept outside the blocks, to compare with the state
    // after the restart.
    json::Value fixtureState;
    {
        auto server = start();
        ASSERT_TRUE(server);
        Wire wire{*server, dir_.path()};
        fixtureState = wire.send("GET", "/_control/state").json();
        wire.link("DEV-1");
        EXPECT_EQ(wire.send("POST", "/_control/clock", R"({"offsetSeconds":7200})").status, 200);
        // The device is linked before this reset and must be lost, while the offset of 7200 must
        // still reach the file.
        EXPECT_EQ(wire.send("POST", "/_control/reset", R"({"keep":["clock"]})").status, 200);
        server->stop();
    }
    {
        auto server = start();
        ASSERT_TRUE(server);
        Wire wire{*server, dir_.path()};
        auto clock = wire.send("GET", "/_control/clock");
        ASSERT_EQ(clock.status, 200) << clock.body;
        EXPECT_EQ(numberOf(at(clock.json(), "offsetSeconds")), 7200.0);
        // Everything else is back to the fixtures: the device linked before the reset is not.
        EXPECT_EQ(wire.status("DEV-1").status, 404);
        auto state = wire.send("GET", "/_control/state").json();
        // The clock is the one part meant to differ, with its offset of 7200 kept, so it is taken
        // out of both documents before they are compared.
        state.asObject().erase("clock");
        fixtureState.asObject().erase("clock");
        // Comparing whole documents also catches leftovers that no single check here looks for.
        EXPECT_EQ(state, fixtureState);
        // A reset that does not keep the clock leaves no file behind.
        EXPECT_EQ(wire.send("POST", "/_control/reset").status, 200);
        server->stop();
    }
    // Checked after stop(), so the final write must not have brought the file back either.
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "state.json"));
}

TEST_F(SharedStateTest, ConsentGivenOrWithdrawnAnywhereReachesTheUserDataTokens) {
    auto server = start(false);
    ASSERT_TRUE(server);
    Wire wire{*server, dir_.path()};
    // The same request is made before the withdrawal, after it and after the new consent, so only
    // the consent can change its status.
    const std::string token = "v2/token?UID=acct-family&source=orvio";
    ASSERT_EQ(wire.kolvo("GET", token).status, 200);

    // Consent is withdrawn through the control route, yet the refusal has to come from the
    // user-data service, which shows that both use one record.
    ASSERT_EQ(wire.send("PATCH", "/_control/accounts/acct-family",
                        R"({"consent":{"isConsentGranted":false,"consentMessage":"New terms."}})")
                  .status,
              200);
    auto refused = wire.kolvo("GET", token);
    EXPECT_EQ(refused.status, 401);
    EXPECT_EQ(text(refused.json(), "meta.data"), "reconsent required");

    // The app's re-consent flow: the linked device gives consent through the login API.
    wire.link("DEV-1");
    // Linking works without consent; the status then reports the withdrawn consent from the same
    // account record.
    EXPECT_FALSE(at(wire.status("DEV-1").json(), "consent.isConsentGranted").asBool());
    // Names only the device; the account it is linked to is the one that gets the consent.
    ASSERT_EQ(wire.login("PUT", "ctv/consent?deviceId=DEV-1&productId=orvio").status, 200);
    EXPECT_EQ(wire.kolvo("GET", token).status, 200);
    EXPECT_TRUE(at(wire.status("DEV-1").json(), "consent.isConsentGranted").asBool());

    // An account the fixtures leave without consent gets tokens once it is given.
    EXPECT_EQ(wire.kolvo("GET", "v2/token?UID=acct-reconsent&source=orvio").status, 401);
    EXPECT_EQ(
        wire.send("PATCH", "/_control/accounts/acct-reconsent", R"({"consent":{"isConsentGranted":true}})").status,
        200);
    EXPECT_EQ(wire.kolvo("GET", "v2/token?UID=acct-reconsent&source=orvio").status, 200);
}

TEST_F(SharedStateTest, TheStateRouteShowsWhatIsKeptAndExpiringTokensEndsAccessTokens) {
    auto server = start(false);
    ASSERT_TRUE(server);
    Wire wire{*server, dir_.path()};
    wire.link("DEV-1");
    // Tokens of two accounts are needed so that expiring one family can be told from expiring all.
    // The auth part is copied out because the parsed answer ends with the statement.
    const auto family = at(wire.kolvo("GET", "v2/token?UID=acct-family&source=orvio").json(), "auth");
    const auto other = at(wire.kolvo("GET", "v2/token?UID=acct-new&source=orvio").json(), "auth");
    const std::string familyToken = at(family, "access_token").asString();
    const std::string otherToken = at(other, "access_token").asString();
    // Ends in UID= so that each request below only appends its account.
    const std::string watchlist = "v2/saved/watchlist/show?raw=1&source=orvio&UID=";

    auto state = wire.send("GET", "/_control/state");
    ASSERT_EQ(state.status, 200);
    const auto document = state.json();
    EXPECT_EQ(text(document, "login.devices.DEV-1.account"), "acct-family");
    EXPECT_GT(count(document, "kolvo.profiles"), 0u);
    EXPECT_TRUE(at(document, "accounts.acct-family.consent.isConsentGranted").asBool());
    EXPECT_NE(document.find("kolvo"), nullptr);
    EXPECT_NE(at(document, "kolvo").find("accessTokens"), nullptr);
    // One list of the tokens, each with its kind and account.
    const auto& tokens = at(document, "tokens").asArray();
    // Pairs each token with its kind and account in one text, such as "access acct-family", so the
    // checks do not depend on the order of the list.
    std::set<std::pair<std::string, std::string>> listed;
    for (const auto& t : tokens) listed.insert({text(t, "token"), text(t, "kind") + " " + text(t, "account")});
    EXPECT_TRUE(listed.count({familyToken, "access acct-family"})) << state.body;
    EXPECT_TRUE(listed.count({otherToken, "access acct-new"})) << state.body;
    EXPECT_TRUE(listed.count({at(family, "refresh_token").asString(), "refresh acct-family"})) << state.body;

    // One family's tokens end; the other's live on, and the refresh token still gets a new access token.
    auto one = wire.send("POST", "/_control/kolvo/expire-tokens", R"({"uid":"p-robin"})");
    ASSERT_EQ(one.status, 200) << one.body;
    // The request named p-robin, and acct-family's token ends: any profile's uid here stands for
    // its whole family.
    EXPECT_EQ(wire.kolvo("GET", watchlist + "acct-family", familyToken).status, 401);
    EXPECT_EQ(wire.kolvo("GET", watchlist + "acct-new", otherToken).status, 200);
    EXPECT_EQ(wire.kolvo("GET", "v2/token?UID=acct-family&source=orvio", at(family, "refresh_token").asString()).status,
              200);
    // An unknown uid gives 404 and one that is not a text gives 400. Without a body the request
    // covers every family, which the last check shows with the token that survived the first
    // round.
    EXPECT_EQ(wire.send("POST", "/_control/kolvo/expire-tokens", R"({"uid":"nobody"})").status, 404);
    EXPECT_EQ(wire.send("POST", "/_control/kolvo/expire-tokens", R"({"uid":5})").status, 400);
    EXPECT_EQ(wire.send("POST", "/_control/kolvo/expire-tokens").status, 200);
    EXPECT_EQ(wire.kolvo("GET", watchlist + "acct-new", otherToken).status, 401);
}

TEST_F(SharedStateTest, TheSegmentsServiceAcceptsLiveUserDataTokens) {
    auto server = start(false);
    ASSERT_TRUE(server);
    Wire wire{*server, dir_.path()};
    // Each call asks the user-data service for a new access token, so the cases below use tokens
    // that the segments service did not issue.
    auto token = [&](const std::string& uid) {
        return at(wire.kolvo("GET", "v2/token?UID=" + uid + "&source=orvio").json(), "auth.access_token").asString();
    };
    const std::string family = token("acct-family");
    const std::string kid = token("acct-kid");
    struct Case {
        const char* name;
        std::string token;
        const char* profile;
        int status;
        std::size_t audiences;  // checked on 200
    };
    // The refusals differ: a profile of another family gives 401, while one that nobody knows
    // gives 404. A forged token gives 401 even with a profile that exists.
    const Case cases[] = {
        {"a fixture profile of the token's family", family, "p-robin", 200, 1},
        {"a profile only the user-data service keeps", family, "acct-family", 200, 0},
        {"another family's fixture profile", kid, "p-robin", 401, 0},
        {"another family's user-data profile", family, "acct-kid", 401, 0},
        {"an unknown profile", family, "p-nobody", 404, 0},
        {"a token nobody issued", "at-forged", "p-robin", 401, 0},
        {"the fixtures' own token still works", "segments-token-family", "p-robin", 200, 1},
    };
    for (const auto& c : cases) {
        auto answer = wire.segments(c.token, c.profile);
        EXPECT_EQ(answer.status, c.status) << c.name << ": " << answer.body;
        if (answer.status != 200) continue;
        // Compares only whether there are audiences: 1 in the table stands for some, so an answer
        // with three would pass too.
        EXPECT_EQ(count(answer.json(), "active_audiences") > 0, c.audiences > 0) << c.name << ": " << answer.body;
    }
    // The first case got 200 with this same token and profile, so the expiry alone explains the
    // 401 that follows.
    ASSERT_EQ(wire.send("POST", "/_control/kolvo/expire-tokens", R"({"uid":"acct-family"})").status, 200);
    EXPECT_EQ(wire.segments(family, "p-robin").status, 401) << "an expired token ends at the segments service too";
}

// A delete answers 204 without a body, unless it must carry a renewed token.
TEST_F(SharedStateTest, DeletesAnswerNoContentUnlessATokenIsRenewed) {
    auto server = start(false);
    ASSERT_TRUE(server);
    Wire wire{*server, dir_.path()};
    const std::string token =
        at(wire.kolvo("GET", "v2/token?UID=acct-family&source=orvio").json(), "auth.access_token").asString();
    // The token is fresh, so there is nothing to renew and the answer has neither body nor content
    // type.
    auto removed = wire.kolvo("DELETE", "v2/saved/watchlist/show/1001?UID=acct-family&source=orvio", token);
    EXPECT_EQ(removed.status, 204);
    EXPECT_TRUE(removed.body.empty());
    EXPECT_EQ(removed.header("Content-Type"), "");

    // Puts the server's clock 3300 seconds ahead of startNow, so the token ages without any
    // waiting.
    server->control().setClockOffset(3600 - 300);  // the token is near its end
    // The old token is still accepted, but the answer has to carry its successor, hence 200 with a
    // body in place of 204.
    auto renewing = wire.kolvo("DELETE", "v2/saved/watchlist?UID=acct-family&source=orvio", token);
    ASSERT_EQ(renewing.status, 200);
    EXPECT_FALSE(text(renewing.json(), "auth.access_token").empty());
}

// The empty and malformed rules run the real handler for its status: what it changes stays changed, and the
// control help says so.
TEST_F(SharedStateTest, EmptyAndMalformedRulesKeepTheHandlersSideEffects) {
    auto server = start(false);
    ASSERT_TRUE(server);
    Wire wire{*server, dir_.path()};
    // Each round links the device anew, because the round before it ended with the device
    // unlinked.
    for (const char* rule : {"empty", "malformed"}) {
        SCOPED_TRACE(rule);
        wire.link("DEV-1");
        // For the first rule the body reads
        // {"path":"/login/latest/ctv/unlink","times":1,"empty":true}. The rule covers one answer
        // on this path, so the status request below gets a normal reply.
        ASSERT_EQ(wire.send("POST", "/_control/faults",
                            std::string(R"({"path":"/login/latest/ctv/unlink","times":1,")") + rule + R"(":true})")
                      .status,
                  200);
        auto unlinked =
            wire.login("POST", "ctv/unlink", R"({"deviceId":"DEV-1","UID":"acct-family","productId":"orvio"})");
        EXPECT_EQ(unlinked.status, 200);
        // One check serves both rules, since neither an empty body nor a malformed one parses as
        // JSON.
        EXPECT_FALSE(json::parse(unlinked.body).has_value()) << unlinked.body;
        EXPECT_EQ(wire.status("DEV-1").status, 404) << "the unlink happened";
    }
    auto help = wire.send("GET", "/_control");
    ASSERT_EQ(help.status, 200);
    // The help text has to mention the side effects under both rules, so this wording cannot be
    // dropped unnoticed.
    EXPECT_NE(text(help.json(), "faultRule.empty").find("side effects"), std::string::npos);
    EXPECT_NE(text(help.json(), "faultRule.malformed").find("side effects"), std::string::npos);
}

}  // namespace
}  // namespace orvio::services::test
