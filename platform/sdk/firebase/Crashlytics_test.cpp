/*
 * Checks what the recording instance posts, what it writes to its report file, and what the fake
 * keeps. A shared sample error carries several kinds of user info value, and kExpectedUserInfo is
 * the JSON it must become in both the posted body and the fake's record. The report file lives in
 * a temporary directory and is read back line by line, one JSON value per report.
 */
#include "firebase/Crashlytics.h"

#include <gtest/gtest.h>

#include <fstream>

#include "firebase/FakeCrashlytics.h"
#include "json/Parse.h"
#include "net/FakeSession.h"
#include "testing/MainLoopTest.h"
#include "testing/TempDir.h"

namespace firebase {
namespace {

// A file that cannot be opened gives an empty vector, so a missing report shows up as a wrong
// size.
std::vector<json::Value> reportLines(const std::filesystem::path& file) {
    std::vector<json::Value> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) out.push_back(*json::parse(line));
    return out;
}

// Covers text with a secret in its URL, bytes, a real number, a flag, a nested dictionary and an
// underlying error, so one record exercises those branches of the conversion.
foundation::ErrorPtr memoryWarning() {
    auto nested = std::make_shared<const foundation::UserInfo>(foundation::UserInfo{{"depth", std::int64_t{2}}});
    return foundation::Error::make(
        "app.didReceiveMemoryWarning", 0,
        {{"url", "https://cdn.test/a.m3u8?hdnea=secret-value&x=1"},
         {"bytes", foundation::Data{1, 2, 3}},
         {"ratio", 0.5},
         {"flag", true},
         {"nested", nested},
         {std::string(foundation::kUnderlyingErrorKey), foundation::Error::make("inner", 7)}});
}

// The hdnea value turns into *** while x=1 stays, three bytes become "<3 bytes>", and the inner
// error becomes its debug description. The number and the flag keep their JSON types. The
// underlying error key is spelled out here, so a change to the constant would fail the tests.
const json::Object kExpectedUserInfo{
    {"bytes", "<3 bytes>"},
    {"flag", true},
    {"nested", json::Object{{"depth", 2}}},
    {"NSUnderlyingError", foundation::Error::make("inner", 7)->debugDescription()},
    {"ratio", 0.5},
    {"url", "https://cdn.test/a.m3u8?hdnea=***&x=1"},
};

class CrashlyticsTest : public testing_support::MainLoopTest {};

TEST_F(CrashlyticsTest, NonFatalErrorsAreRecordedAndKeptWithTheLogLinesBeforeThem) {
    testing_support::TempDir dir;
    auto session = net::FakeSession::make();
    // Nothing in the test creates the "reports" folder, so this also covers record making the
    // parent directory.
    auto crashlytics = RecordingCrashlytics::make({.sdkRecordingUrl = *foundation::URL::parse("https://sdk.test"),
                                                   .reportFile = dir / "reports" / "crash.jsonl",
                                                   .session = session});
    crashlytics->log("opened the player");
    crashlytics->log("memory low");
    crashlytics->record(memoryWarning());
    // Must leave no trace: the counts below expect two requests and two file lines from three
    // record calls.
    crashlytics->record(nullptr);
    crashlytics->record(foundation::Error::make("second", 2));
    settle();

    const auto sent = session->requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].url().absoluteString(), "https://sdk.test/crashlytics");
    // The whole body is compared, so a "logs" member in the posted report would fail here.
    EXPECT_EQ(*json::parse(*sent[0].httpBody()),
              json::Value(json::Object{{"kind", "nonFatal"},
                                       {"domain", "app.didReceiveMemoryWarning"},
                                       {"code", 0},
                                       {"userInfo", kExpectedUserInfo},
                                       {"timestampMs", static_cast<std::int64_t>(kStartSeconds * 1000)}}));

    const auto lines = reportLines(dir / "reports" / "crash.jsonl");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(*lines[0].find("domain"), json::Value("app.didReceiveMemoryWarning"));
    EXPECT_EQ(*lines[0].find("logs"), json::Value(json::Array{"opened the player", "memory low"}));
    EXPECT_EQ(*lines[1].find("logs"), json::Value(json::Array{}));  // each line goes with one report only
}

TEST_F(CrashlyticsTest, OnlyTheNewestLogLinesAreKept) {
    testing_support::TempDir dir;
    auto crashlytics = RecordingCrashlytics::make({.sdkRecordingUrl = *foundation::URL::parse("https://sdk.test"),
                                                   .reportFile = dir / "crash.jsonl",
                                                   .session = net::FakeSession::make()});
    // With a limit of 64 this logs 67 lines, "0" to "66"; the three oldest fall out, leaving "3"
    // first and "66" last.
    for (std::size_t i = 0; i < RecordingCrashlytics::kKeptLogLines + 3; ++i) crashlytics->log(std::to_string(i));
    crashlytics->record(foundation::Error::make("d", 1));
    settle();
    // Copied into a value, because the parsed report it comes from is a temporary that ends with
    // this statement.
    const auto logs = reportLines(dir / "crash.jsonl").at(0).find("logs")->asArray();
    ASSERT_EQ(logs.size(), RecordingCrashlytics::kKeptLogLines);
    EXPECT_EQ(logs.front(), json::Value("3"));
    EXPECT_EQ(logs.back(), json::Value(std::to_string(RecordingCrashlytics::kKeptLogLines + 2)));
}

TEST_F(CrashlyticsTest, TheFakeKeepsErrorsAsValuesAndLogLinesInCallOrder) {
    auto fake = std::make_shared<FakeCrashlytics>();
    auto installed = Crashlytics::overrideSharedForTest(fake);
    Crashlytics::shared()->log("before");
    Crashlytics::shared()->record(memoryWarning());
    // The fake converts user info with the same userInfoJson, so the expected object is shared
    // with the recording test. Errors and log lines sit in one list, which proves their relative
    // order.
    EXPECT_EQ(fake->calls(),
              (std::vector<FakeCrashlytics::Call>{std::string("before"),
                                                  RecordedError{"app.didReceiveMemoryWarning", 0, kExpectedUserInfo}}));
}

}  // namespace
}  // namespace firebase
