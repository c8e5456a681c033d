#include "services/sdk/FirebaseSdkRecordings.h"

#include <gtest/gtest.h>

#include "services/ServicesTestSupport.h"

namespace orvio::services::test {
namespace {

using FirebaseSdkRecordingsTest = ServerTest;

TEST_F(FirebaseSdkRecordingsTest, PostsAreAnsweredAtOnceAndRecordedPerCollectorWithTheirProblems) {
    auto analytics =
        client().post("/sdk/firebase-analytics",
                      R"({"appInstanceId":"i1","name":"play","params":{"a":"1"},"timestampMs":1714550400250})");
    EXPECT_EQ(analytics.status, 204);
    auto crash =
        client().post("/sdk/crashlytics", R"({"kind":"nonFatal","domain":"app.didReceiveMemoryWarning","code":0,)"
                                          R"("userInfo":{},"timestampMs":1})");
    EXPECT_EQ(crash.status, 204);
    auto bad = client().post("/sdk/crashlytics", R"({"kind":"fatal","code":"0"})");
    EXPECT_EQ(bad.status, 204);  // real collectors never tell the sender
    EXPECT_EQ(client().get("/sdk/crashlytics").status, 405);

    const auto analyticsHits = server().control().hits().hits("firebase-analytics");
    ASSERT_EQ(analyticsHits.size(), 1u);
    EXPECT_TRUE(analyticsHits[0].accepted);
    EXPECT_EQ(analyticsHits[0].path, "/sdk/firebase-analytics");
    const auto crashHits = server().control().hits().hits("crashlytics");
    ASSERT_EQ(crashHits.size(), 2u);
    EXPECT_TRUE(crashHits[0].accepted);
    EXPECT_FALSE(crashHits[1].accepted);
    EXPECT_EQ(crashHits[1].problems,
              (std::vector<std::string>{"timestampMs must be an integer", "kind must be \"nonFatal\"",
                                        "domain must be non-empty text", "code must be an integer",
                                        "userInfo must be an object"}));

    auto listed = get("/_control/hits?collector=firebase-analytics").json();
    EXPECT_EQ(text(listed, "hits.0.body.name"), "play");
}

TEST(FirebaseSdkRecordingsProblemsTest, AnalyticsBodiesNeedANameAndTextParameters) {
    struct Case {
        const char* body;
        std::vector<std::string> problems;
    };
    const Case cases[] = {
        {R"({"appInstanceId":"i","name":"e","params":{},"timestampMs":5})", {}},
        {R"({"appInstanceId":"i","name":"","params":{"n":1},"timestampMs":5})",
         {"name must be non-empty text", "params must be an object of texts"}},
        {R"({"name":"e","params":{},"timestampMs":5.5})",
         {"timestampMs must be an integer", "appInstanceId must be text"}},
        {"not json", {"the body is not a JSON object"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(FirebaseSdkRecordings::problems("firebase-analytics", c.body), c.problems);
    }
}

}  // namespace
}  // namespace orvio::services::test
