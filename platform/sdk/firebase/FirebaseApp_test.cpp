/*
 * Exercises FirebaseApp::configure with property lists written to a temporary directory, and
 * FirebaseOptions::read with the options files kept as test resources. The fixture writes the
 * files and clears the configuration after its tests, because the configuration is process-wide
 * and would otherwise carry over into the next one. A refused file must give the right code and
 * text and leave the earlier configuration standing.
 */
#include "firebase/FirebaseApp.h"

#include <gtest/gtest.h>

#include <fstream>

#include "testing/TempDir.h"
#include "testing/TestPaths.h"

namespace firebase {
namespace {

std::string plist(const std::string& members) {
    return R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)" + members + "</dict></plist>";
}

// The flag pair stands last on purpose: the wrong-kind case cuts this text at "<key>IS_" and
// appends a flag of its own.
const std::string kComplete =
    "<key>API_KEY</key><string>dummy-key</string><key>PROJECT_ID</key><string>p</string>"
    "<key>APP_ID</key><string>1:2:tv:3</string><key>IS_ANALYTICS_ENABLED</key><true/>";

class FirebaseAppTest : public ::testing::Test {
protected:
    void TearDown() override { FirebaseApp::reset(); }
    std::filesystem::path write(const char* name, const std::string& text) {
        // The stream is a temporary, so it is flushed and closed when this statement ends, before
        // a caller can read the returned path.
        std::ofstream(dir_ / name) << text;
        return dir_ / name;
    }
    testing_support::TempDir dir_;
};

TEST_F(FirebaseAppTest, BadOptionsFilesAreErrorsThatLeaveTheConfigurationAsItWas) {
    struct Case {
        const char* name;
        std::filesystem::path file;
        ErrorCode code;
        std::string mentions;
    };
    // The parser checks members in a fixed order and reports the first problem, so the "empty
    // project" file, which also lacks "APP_ID", still reports "PROJECT_ID". A directory counts as
    // missing because the reader accepts nothing but a regular file.
    const Case cases[] = {
        {"missing", dir_ / "absent.plist", ErrorCode::OptionsFileMissing, "does not exist"},
        {"a directory", dir_.path(), ErrorCode::OptionsFileMissing, "does not exist"},
        {"not a property list", write("text.plist", "API_KEY=x"), ErrorCode::OptionsFileUnreadable, "cannot be read"},
        {"an array", write("array.plist", R"(<plist version="1.0"><array/></plist>)"), ErrorCode::OptionsFileUnreadable,
         "not a dictionary"},
        {"no key", write("nokey.plist", plist("<key>PROJECT_ID</key><string>p</string>")),
         ErrorCode::OptionsMemberMissing, "missing \"API_KEY\""},
        {"empty project",
         write("empty.plist", plist("<key>API_KEY</key><string>k</string><key>PROJECT_ID</key><string/>")),
         ErrorCode::OptionsMemberMissing, "\"PROJECT_ID\" is empty"},
        {"flag of the wrong kind",
         write("flag.plist", plist(kComplete.substr(0, kComplete.find("<key>IS_")) +
                                   "<key>IS_ANALYTICS_ENABLED</key><string>yes</string>")),
         ErrorCode::OptionsMemberMissing, "\"IS_ANALYTICS_ENABLED\" is text"},
    };
    // A good configuration has to be in place first; without it the loop could not show that a
    // refused file leaves the options alone.
    ASSERT_TRUE(FirebaseApp::configure(write("good.plist", plist(kComplete))));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = FirebaseApp::configure(c.file);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error()->domain(), kErrorDomain);
        EXPECT_EQ(result.error()->code(), static_cast<std::int64_t>(c.code));
        EXPECT_NE(result.error()->localizedDescription().find(c.mentions), std::string::npos)
            << result.error()->localizedDescription();
        EXPECT_TRUE(FirebaseApp::isConfigured());
        EXPECT_EQ(FirebaseApp::options()->projectId, "p");
    }
    // A URL that does not name a file gets the same code as an absent file.
    auto notAFile = FirebaseApp::configure(*foundation::URL::parse("https://example.test/options.plist"));
    ASSERT_FALSE(notAFile);
    EXPECT_EQ(notAFile.error()->code(), static_cast<std::int64_t>(ErrorCode::OptionsFileMissing));
}

TEST_F(FirebaseAppTest, ConfiguresFromAFileURLAndKeepsEveryOption) {
    EXPECT_FALSE(FirebaseApp::isConfigured());
    const auto file =
        write("GoogleOptions.plist",
              plist(kComplete + "<key>SENDER_ID</key><string>42</string><key>BUNDLE_ID</key>"
                                "<string>org.example.tv</string><key>STORAGE_BUCKET</key><string>b</string>"));
    ASSERT_TRUE(FirebaseApp::configure(foundation::URL::file(file.string())));
    EXPECT_TRUE(FirebaseApp::isConfigured());
    // The initializer is positional, so it depends on the declaration order of the members of
    // FirebaseOptions.
    EXPECT_EQ(FirebaseApp::options(),
              (FirebaseOptions{"dummy-key", "p", "1:2:tv:3", "42", "org.example.tv", "b", true}));
}

// Reads without configuring, so it needs no fixture to reset the app. The parser treats the bundle
// identifier as optional: a file without one would still read successfully and fail at the
// comparison below.
TEST(FirebaseOptionsFilesTest, EveryEnvironmentHasAReadableOptionsFile) {
    for (const char* environment : {"Production", "Staging", "UAT", "Test"}) {
        SCOPED_TRACE(environment);
        auto options = FirebaseOptions::read(std::filesystem::path(::orvio::testing::resourcesDir()) / "firebase" /
                                             (std::string("FirebaseOptions-") + environment + ".plist"));
        ASSERT_TRUE(options) << options.error()->localizedDescription();
        EXPECT_EQ(options->bundleId, "org.example.orvio.tv");
    }
}

}  // namespace
}  // namespace firebase
