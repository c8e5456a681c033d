// The recommendations and segment clients against the local stand-in services, over HTTPS on loopback.
#include <gtest/gtest.h>

#include <memory>

#include "net/TLSTrust.h"
#include "rest-kit/Core/Resource.h"
#include "rest-kit/Core/TestSupport.h"
#include "rest-kit/mirel/MIRELSegmentsContext.h"
#include "rest-kit/mirel/MIRELSegmentsModel.h"
#include "rest-kit/mirel/MIRELSegmentsURI.h"
#include "rest-kit/recs/RecsContext.h"
#include "rest-kit/recs/V2/RecommendationModule.h"
#include "rest-kit/recs/V2/RecsModuleURI.h"
#include "rest-kit/recs/V3/RecommendationModuleV3.h"
#include "rest-kit/recs/V3/RecsModuleURIV3.h"
#include "rx/TestSubscriber.h"
#include "services/Server.h"
#include "testing/LocalServices.h"
#include "testing/MainLoopTest.h"

namespace restkit {
namespace {

// Dummy keys: the stand-in is told to expect exactly these.
constexpr const char* kRecsKey = "test-recs-key";
constexpr const char* kSegmentsKey = "test-segments-key";
constexpr const char* kFamilyToken = "segments-token-family";

// Owns copies of the address and the key, so an instance does not depend on the strings it was
// built from. The address is turned into a URL again on each baseURL() call.
class Recs final : public RecsContext {
public:
    Recs(std::string base, std::string key) : base_(std::move(base)), key_(std::move(key)) {}
    foundation::URL baseURL() const override { return testing::url(base_); }
    std::string apiKey() const override { return key_; }

private:
    std::string base_, key_;
};

// Key and bearer token are separate arguments so that a test can spoil one while the other stays
// right; SegmentChecks relies on this.
class Segments final : public MIRELSegmentsContext {
public:
    Segments(std::string base, std::string key, std::string token)
        : base_(std::move(base)), key_(std::move(key)), token_(std::move(token)) {}
    foundation::URL baseURL() const override { return testing::url(base_); }
    std::string apiKey() const override { return key_; }
    std::string bearerToken() const override { return token_; }

private:
    std::string base_, key_, token_;
};

// One server is started for the whole suite and shared through a static member, while each test
// builds its own contexts and resources against it. Loads finish on the main loop, so a test goes
// through run(), or calls runUntil() itself, instead of reading a result straight after load().
class ServicesTest : public testing_support::MainLoopTest {
protected:
    static void SetUpTestSuite() {
        orvio::services::Options options;
        options.seed = 7;
        // The clock is fixed at 2024-05-01T08:00:00Z and the seed is constant, so answers do not
        // depend on the day the suite runs.
        options.clock = [] { return 1714550400.0; };
        // The server gets the same constants that recs() and segments() use as default arguments.
        // A test that passes no key therefore presents the expected one, and a test of a refusal
        // has to pass its own.
        options.settings.values = {{"recommendationsApiKey", kRecsKey}, {"segmentsApiKey", kSegmentsKey}};
        server_ = testing_support::startLocalServices(std::move(options));
        ASSERT_NE(server_, nullptr);
    }
    static void TearDownTestSuite() { server_.reset(); }
    void SetUp() override {
        MainLoopTest::SetUp();
        // SetUp dereferences server_ on the next line, so a server that did not start has to end
        // the test here.
        ASSERT_NE(server_, nullptr);
        // The server outlives the single test. Tests below expect exactly one recorded request,
        // and one of them installs a fault rule, so nothing may carry over from the test before.
        server_->control().reset();
    }

    // The "/recs/" prefix shows up again in the tests: they ask for recorded requests under
    // "/recs", and the path of the fault rule starts with it. Change them together.
    Recs recs(std::string key = kRecsKey) const { return Recs(server_->origin() + "/recs/", std::move(key)); }
    Segments segments(std::string key = kSegmentsKey, std::string token = kFamilyToken) const {
        return Segments(server_->origin() + "/segments/", std::move(key), std::move(token));
    }

    // Turns the asynchronous load into a plain return value: it starts the load, runs the main
    // loop until the callback has delivered, and hands back that one result, success or failure
    // alike.
    template <class T>
    core::Result<T, LoaderError> run(const std::optional<Resource<T>>& resource) {
        EXPECT_TRUE(resource.has_value());
        // The callback holds a share of the box, so an answer that arrives after the wait has
        // given up still has somewhere valid to go.
        auto box = std::make_shared<testing::Box<core::Result<T, LoaderError>>>();
        resource->load([box](const core::Result<T, LoaderError>& r) { box->put(r); });
        EXPECT_TRUE(runUntil([&] { return box->count() == 1; }, std::chrono::seconds(20)));
        settle();
        // After a timeout the box is empty and at(0) has nothing to return. The caller gets an
        // error result instead, next to the failure already recorded by the wait.
        if (box->count() == 0) return core::fail(LoaderError(LoaderError::UnknowError{}));
        return box->at(0);
    }

    // Builds a request for the profile "p-robin". The three absent arguments leave no member in
    // the body: the first test expects only limit, user_id and user_type.
    static RecsModuleURIV3 v3(std::string module, std::int64_t limit = 8, bool legacy = false) {
        return RecsModuleURIV3(
            std::move(module),
            RecsRequest::make(limit, "p-robin", RecsUserType::SubprofileID, std::nullopt, std::nullopt, std::nullopt),
            legacy);
    }

    // Has to be static because SetUpTestSuite and TearDownTestSuite run without a fixture object.
    static inline testing_support::LocalServicesPtr server_;
};

// The limit of 3 has to show in two places: in the number of recommendations returned and in the
// body that was sent. Each reference is then read as a source, a type and an id, for example
// Orvio, Show and "1001" for the first.
TEST_F(ServicesTest, V3ModuleIsCutToTheLimitAndItsReferencesRead) {
    auto result = run(Resource<RecommendationModuleV3>::make(v3("5f2c8e1a9b7d4c3e6a10", 3), recs()));
    ASSERT_TRUE(result.has_value()) << result.error().localizedDescription();
    EXPECT_EQ(result->moduleid, "5f2c8e1a9b7d4c3e6a10");
    EXPECT_EQ(result->label, "Recommended");
    ASSERT_EQ(result->recommendations.size(), 3u);
    EXPECT_EQ(result->recommendations[0].contentSource(), RecsContentSource::Orvio);
    EXPECT_EQ(result->recommendations[0].contentType(), RecsContentType::Show);
    EXPECT_EQ(result->recommendations[0].contentId(), "1001");
    EXPECT_EQ(result->recommendations[1].contentType(), RecsContentType::Program);

    // What went over the wire: POST, the key last in the query, the body as encoded.
    auto sent = server_->control().requests("/recs");
    // Counted before the second load below, which would add another request under the same prefix.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    ASSERT_FALSE(sent[0].query.empty());
    EXPECT_EQ(sent[0].query.back().name, "apikey");
    // Compared as text, so the order of the members and the absence of blanks are part of the
    // expectation, as is "sub_profile_id" as the wire form of SubprofileID.
    EXPECT_EQ(sent[0].body, R"({"limit":3,"user_id":"p-robin","user_type":"sub_profile_id"})");

    // Same model through the legacy flag. The limit of 8 is only an upper bound here: the module
    // answers with 2 entries.
    auto legacy = run(Resource<RecommendationModuleV3>::make(v3("home-continue", 8, true), recs()));
    ASSERT_TRUE(legacy.has_value());
    EXPECT_EQ(legacy->recommendations.size(), 2u);
}

// Takes failures from three stages, a refused key (401), an unknown module (404) and a body that
// does not fit the model, and checks that the caller can tell them apart. The last part loads
// through the optional form, where the difference is lost on purpose.
TEST_F(ServicesTest, V3FailuresReachTheCaller) {
    auto wrongKey = run(Resource<RecommendationModuleV3>::make(v3("5f2c8e1a9b7d4c3e6a10"), recs("wrong-key")));
    ASSERT_FALSE(wrongKey.has_value());
    EXPECT_TRUE(wrongKey.error().is401Error());
    // The diagnostics of the failure never show the key.
    const auto* network = dynamic_cast<const NetworkError*>(wrongKey.error().wrappedError().get());
    // The search for the key needs a network error to read, so a wrapped error of another type
    // ends the test here.
    ASSERT_NE(network, nullptr);
    EXPECT_EQ(network->debugDescription().find("wrong-key"), std::string::npos);

    auto unknown = run(Resource<RecommendationModuleV3>::make(v3("no-such-module"), recs()));
    ASSERT_FALSE(unknown.has_value());
    EXPECT_TRUE(unknown.error().is404Error());

    // Answers with status 200 and well-formed JSON that the model does not accept, so the failure
    // can only come from decoding and not from the status.
    orvio::services::FaultRule broken;
    broken.method = "POST";
    broken.path = "/recs/api/v3/recommendation/5f2c8e1a9b7d4c3e6a10";
    broken.status = 200;
    broken.body = R"({"moduleid":"m","variantid":"v","label":"L","recommendations":[{"rid":"orvio:show:1"}]})";
    server_->control().addFault(broken);
    auto undecodable = run(Resource<RecommendationModuleV3>::make(v3("5f2c8e1a9b7d4c3e6a10"), recs()));
    ASSERT_FALSE(undecodable.has_value());
    EXPECT_NE(undecodable.error().as<LoaderError::FailedToDecode>(), nullptr);

    // The optional form turns any failure into one absent value.
    auto resource = Resource<RecommendationModuleV3>::make(v3("no-such-module"), recs());
    ASSERT_TRUE(resource);
    // Waits for completion rather than for a value. Comparing the whole list afterwards shows that
    // exactly one absent value came, and that the stream completed instead of failing.
    rx::TestSubscriber<std::optional<RecommendationModuleV3>> optional(resource->optionalResourceLoader());
    ASSERT_TRUE(runUntil([&] { return optional.isCompleted(); }, std::chrono::seconds(20)));
    EXPECT_EQ(optional.values(), std::vector<std::optional<RecommendationModuleV3>>{std::nullopt});
}

TEST_F(ServicesTest, V2ModuleWithFilters) {
    RecsModuleURI::Parameters p;
    p.moduleId = "5f2c8e1a9b7d4c3e6a11";
    p.subprofileId = "p-alex";
    p.limit = 2;
    p.httpMethod = "POST";
    p.exclude = {RecsModuleContext::withShowId("1010")};
    p.moduleContext = RecsModuleContext::withShowId("1001");
    auto result = run(Resource<RecommendationModule>::make(RecsModuleURI(p), recs()));
    ASSERT_TRUE(result.has_value()) << result.error().localizedDescription();
    ASSERT_EQ(result->recommendations.size(), 2u);
    EXPECT_EQ(result->recommendations[0].rid, "orvio://program/1010");
    EXPECT_EQ(result->recommendations[0].contentType(), RecsContentType::Program);
    EXPECT_EQ(result->recommendations[0].contentId(), "1010");
    auto sent = server_->control().requests("/recs");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body, R"({"limit":2,"subprofileid":"p-alex","context":"orvio:\/\/program\/1001",)"
                            R"("contentfilter":{"excludes":["orvio:\/\/program\/1010"]}})");
}

// The request names only the profile; the account "acct-family" comes back in the answer.
// Audiences are compared as a vector, so their order counts too.
TEST_F(ServicesTest, SegmentsOfAProfile) {
    auto result = run(Resource<MIRELSegmentsModel>::make(MIRELSegmentsURI("p-robin"), segments()));
    ASSERT_TRUE(result.has_value()) << result.error().localizedDescription();
    EXPECT_EQ(result->userId, "acct-family");
    EXPECT_EQ(result->activeAudiences, (std::vector<MIRELActiveAudiences>{MIRELActiveAudiences::TrendingPreSchool,
                                                                          MIRELActiveAudiences::TrendingLowerPrimary}));
    EXPECT_EQ(result->activeBadges, std::vector<MIRELActiveBadges>{MIRELActiveBadges::IOSUser});

    auto sent = server_->control().requests("/segments");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].path, "/segments/api/v1/gigya/segments");
    EXPECT_EQ(sent[0].body, R"({"sub_profile_id":"p-robin"})");
}

// Each case departs from the valid request of the test above in one point, so the status can be
// put down to that point: a wrong key gives 403, a token that is unknown, empty or of another
// family gives 401, and an unknown profile gives 404.
TEST_F(ServicesTest, SegmentChecks) {
    struct Case {
        const char* name;
        Segments context;
        const char* profile;
        int status;
    };
    const Case cases[] = {
        {"wrongKey", segments("wrong"), "p-robin", 403},
        {"unknownToken", segments(kSegmentsKey, "nope"), "p-robin", 401},
        {"emptyToken", segments(kSegmentsKey, ""), "p-robin", 401},
        {"otherFamily", segments(kSegmentsKey, "segments-token-kid"), "p-robin", 401},
        {"unknownProfile", segments(), "p-nobody", 404},
    };
    for (const Case& c : cases) {
        auto result = run(Resource<MIRELSegmentsModel>::make(MIRELSegmentsURI(c.profile), c.context));
        // A fatal check inside the loop ends the whole test, so the cases after a failing one do
        // not run; the case name in the message tells which one it was.
        ASSERT_FALSE(result.has_value()) << c.name;
        const auto* network = dynamic_cast<const NetworkError*>(result.error().wrappedError().get());
        ASSERT_NE(network, nullptr) << c.name;
        EXPECT_EQ(network->errorCode(), c.status) << c.name;
        // Checked in both directions: 401 has to be recognised, and 403 and 404 must not be taken
        // for it.
        EXPECT_EQ(result.error().is401Error(), c.status == 401) << c.name;
    }
}

}  // namespace
}  // namespace restkit
