// Loading the profile list (cache window, sorting, the first profile of an empty account) and the avatars.
#include <gtest/gtest.h>

#include "foundation/Data.h"
#include "foundation/PercentEncoding.h"
#include "json/Decoder.h"
#include "json/Parse.h"
#include "shared/Subprofiles/SubprofilesTestSupport.h"

namespace orvio {
namespace {

using Answer = net::FakeSession::Answer;
using testing::envelope;
using testing::profileJson;

// Exercises list loading, first-profile creation and avatar choice against a fake session whose
// routes decide the answers. The tests route responses, run a load, then compare the result with
// the manager's cached list, time stamp and change mark, and count the requests sent to tell a
// cached answer from a fetched one. The clock is advanced by hand, which makes the cache window
// exact. The avatar list below serves both as a service answer and as decoded input for choosing
// an avatar directly.
std::vector<std::string> uids(const SubprofilesManager::Profiles& profiles) {
    std::vector<std::string> out;
    for (const auto& p : profiles) out.push_back(p.uid());
    return out;
}

// The order matters: a child avatar, one with a non-numeric id and one without an id come before
// the first usable standard avatar, 3. Avatar 3 has only an accessibility text, while 4 has both
// texts and is the sole alternative once 3 is taken.
const std::string kAvatars = R"([
  {"id":1,"url":"https://img.example/kid.png","altText":"Kid","tags":["jex4wumbly"]},
  {"id":"x2","url":"https://img.example/bad.png","tags":[]},
  {"url":"https://img.example/noid.png","tags":[]},
  {"id":3,"url":"https://img.example/fox.png","accessibilityText":"Fox","tags":["talvery"]},
  {"id":4,"url":"https://img.example/owl.png","altText":"Owl","accessibilityText":"Owl bird","tags":[]}
])";

class SubprofilesLoadingTest : public testing::SubprofilesFixture {
protected:
    /// The dataset of the last profile creation sent.
    json::Value sentDataset() const {
        const auto requests = fake->requests();
        // Walks from the newest request back, so after several creations the last one is decoded.
        // Other requests, such as list or avatar loads, are skipped.
        for (auto it = requests.rbegin(); it != requests.rend(); ++it) {
            if (!isDataset(*it) || it->httpMethod() != "POST") continue;
            const auto body = foundation::textFromData(it->httpBody().value_or(foundation::Data{})).value_or("");
            const std::string prefix = "dataset=";
            EXPECT_EQ(body.rfind(prefix, 0), 0u) << body;
            // The dataset travels as a percent-encoded form field, so it has to be decoded before
            // it is JSON again.
            auto decoded = foundation::percentDecode(body.substr(prefix.size()));
            auto value = json::parse(decoded.value_or(""));
            return value.value_or(json::Value());
        }
        // ADD_FAILURE records the failure without leaving the function, so a value must still be
        // returned.
        ADD_FAILURE() << "no creation was sent";
        return {};
    }
};

TEST_F(SubprofilesLoadingTest, AFamilyListIsServedFromTheCacheForLessThanFiveSeconds) {
    struct Case {
        double after;
        bool asksAgain;
    };
    // 4.999 and 5.0 sit on either side of the limit: the list is still served just before five
    // seconds and asked for again at exactly five.
    for (const Case c : {Case{0.0, false}, Case{4.999, false}, Case{5.0, true}, Case{7.0, true}}) {
        SCOPED_TRACE(c.after);
        // A new manager and an emptied request log keep one case's cache and counts out of the
        // next.
        manager = makeManager();
        fake->clearRequests();
        cacheProfiles({profileJson("acct-family", "Alex"), profileJson("p-robin", "Robin", "2024-03-02T09:00:00Z")});
        ASSERT_EQ(manager->lastCachedSubprofilesUpdate(), now());
        advance(c.after);
        // The service now answers with a different profile, so the returned uids show where the
        // list came from, independently of the request count.
        fake->removeAllRoutes();
        routeProfiles(Answer::json(200, envelope({profileJson("p-new", "New")})));
        const auto second = load();
        // Filling the cache already cost one GET. A count of 1 therefore means the second load was
        // served from the cache, 2 that it went out.
        EXPECT_EQ(requestsTo("GET"), c.asksAgain ? 2u : 1u);
        const std::vector<std::string> expected =
            c.asksAgain ? std::vector<std::string>{"p-new"} : std::vector<std::string>{"acct-family", "p-robin"};
        EXPECT_EQ(uids(second), expected);
    }
}

TEST_F(SubprofilesLoadingTest, AChangeForcesTheNextLoadAndAnOwnProfileLoadNeverTouchesTheCache) {
    cacheProfiles({profileJson("acct-family", "Alex")});
    routeProfiles(Answer::json(200, envelope({profileJson("p-new", "New")})), "POST");
    // autoSelect is off, so the test is about the change mark alone and not about switching
    // profiles.
    auto created = subscribe(manager->createSubprofile({.displayName = "New", .autoSelect = false}));
    ASSERT_EQ(created->valueCount(), 1u);
    EXPECT_TRUE(manager->subprofileListHasChangedSinceLastLoad());
    const auto cached = manager->cachedSubprofiles();

    // An own-profile load (edit screen): asks even inside the window, leaves the cache, clears the mark.
    routeProfiles(
        Answer::json(200, envelope({profileJson("p-new", "New", "2024-03-01T08:00:00Z", R"(,"birthYear":2015)")})));
    // The clock has not moved since the cache was filled, so a family load would still be inside
    // the window. The preferred uid replaces the account's in the query, and the family parameter
    // is absent.
    const auto own = load(/*family=*/false, "p-new");
    EXPECT_EQ(uids(own), std::vector<std::string>{"p-new"});
    EXPECT_EQ(manager->cachedSubprofiles(), cached);
    EXPECT_FALSE(manager->subprofileListHasChangedSinceLastLoad());
    EXPECT_EQ(fake->requests().back().url().query(), "UID=p-new&source=orvio");

    // The mark was set again by nothing since; a change does set it, and the family load goes out then.
    routeProfiles(Answer::json(200, envelope({profileJson("p-new", "New")})), "POST");
    subscribe(manager->createSubprofile({.displayName = "Other", .autoSelect = false}));
    // Counted after the creation, so the difference is the family load alone. As no time has
    // passed, only the mark set by that creation can send it to the service.
    const auto before = requestsTo("GET");
    load();
    EXPECT_EQ(requestsTo("GET"), before + 1);
    EXPECT_EQ(fake->requests().back().url().query(), "UID=acct-family&source=orvio&include=family");
    EXPECT_FALSE(manager->subprofileListHasChangedSinceLastLoad());
}

TEST_F(SubprofilesLoadingTest, TheListIsSortedByCreationKeepingTheServicesOrderForEqualDates) {
    routeProfiles(Answer::json(
        200,
        envelope({profileJson("c", "C", "2024-03-03T08:00:00Z"), profileJson("b1", "B1", "2024-03-02T08:00:00Z"),
                  profileJson("a", "A", "2024-03-01T08:00:00Z"), profileJson("b2", "B2", "2024-03-02T08:00:00Z")})));
    // From c, b1, a, b2: b1 passes c, a passes both, and b2 passes c but stops at b1, whose date
    // is equal. The result a, b1, b2, c keeps b1 ahead of b2 as the service sent them.
    const auto list = load();
    EXPECT_EQ(uids(list), (std::vector<std::string>{"a", "b1", "b2", "c"}));
    // The cache must hold the sorted list, or a second load inside the window would return another
    // order than the first.
    EXPECT_EQ(uids(*manager->cachedSubprofiles()), uids(list));
    EXPECT_TRUE(manager->activeSubprofile() == std::nullopt) << "loading never picks a profile";

    // Undated profiles are unordered against the others and stay where they are.
    const auto undated = SubprofilesManager::sorted({testing::profile("b", "B", "", "2024-03-02T08:00:00Z"),
                                                     testing::profile("x", "X", "", "not a date"),
                                                     testing::profile("a", "A", "", "2024-03-01T08:00:00Z")});
    // Although a is older than b, it stays last: its left neighbour x has no usable date, so the
    // comparison fails and a never reaches b.
    EXPECT_EQ(uids(undated), (std::vector<std::string>{"b", "x", "a"}));
}

TEST_F(SubprofilesLoadingTest, AnAccountWithoutProfileDataGetsItsFirstProfileWithAFreeStandardAvatar) {
    // The 404 on the list is what the manager takes as a missing dataset; this starts the avatar
    // load and then the creation routed below as POST.
    routeProfiles(Answer::json(404, "{}"));
    routeAvatars(Answer::json(200, kAvatars));
    routeProfiles(Answer::json(200, envelope({profileJson("acct-family", "Alex", "2024-03-01T08:00:00Z",
                                                          R"(,"avatarId":3,"isChild":false)")})),
                  "POST");
    const auto list = load();

    EXPECT_EQ(uids(list), std::vector<std::string>{"acct-family"});
    const auto sent = sentDataset();
    ASSERT_TRUE(sent.isObject());
    // Name, child flag, avatar id, avatar address and accessibility text. Fields left unset, such
    // as the birth year and channel filter, are not sent.
    EXPECT_EQ(sent.asObject().size(), 5u);
    EXPECT_EQ(sent.find("displayName")->asString(), "Alex");
    EXPECT_EQ(sent.find("isChild")->asBool(), false);
    EXPECT_EQ(sent.find("avatarId")->asInt64(), 3);  // child, non-numeric and id-less avatars are passed over
    EXPECT_EQ(sent.find("avatar")->asString(), "https://img.example/fox.png");
    // Avatar 3 has no altText, so the accessibility text is sent in its place.
    EXPECT_EQ(sent.find("avatarAccessibilityText")->asString(), "Fox");
    EXPECT_FALSE(manager->activeSubprofile()) << "the viewer picks the first profile";
    EXPECT_EQ(uids(*manager->cachedSubprofiles()), std::vector<std::string>{"acct-family"});
    // A creation sets this mark, so finding it clear shows that the load finished its own
    // bookkeeping after the profile was made.
    EXPECT_FALSE(manager->subprofileListHasChangedSinceLastLoad());
    ASSERT_EQ(events().size(), 1u);
    EXPECT_EQ(events()[0].event, "Module.Interact");
}

TEST_F(SubprofilesLoadingTest, TheFirstProfileIsMadeWithoutAvatarWhenTheAvatarsFailOrNoDisplayNameFailsTheLoad) {
    routeProfiles(Answer::json(404, "{}"));
    routeAvatars(Answer::json(500, "{}"));
    routeProfiles(Answer::json(200, envelope({profileJson("acct-family", "Alex")})), "POST");
    load();
    const auto sent = sentDataset();
    // A failed avatar load must leave out the three avatar fields entirely and still let the
    // creation go through.
    EXPECT_EQ(sent.asObject().size(), 2u) << "only the name and the child flag";

    gigya->name.reset();
    // The list route still answers 404, so the new manager takes the first-profile path again,
    // this time without a name. It also starts with no cached list, which gives the last check its
    // meaning.
    manager = makeManager();
    const auto posts = requestsTo("POST");
    auto failed = subscribe(manager->loadSubprofiles(std::nullopt));
    const auto failure = failed->failure();
    ASSERT_TRUE(failure);
    const auto* linked = failure->as<SubprofilesError::LinkedAccountError>();
    ASSERT_TRUE(linked);
    EXPECT_EQ(linked->message,
              "Need to create subprofile 0 but linked account display name is unavailable, suggesting that "
              "linkState is .notLinked");
    // An unchanged count shows that the missing name ended the load before a creation was sent.
    EXPECT_EQ(requestsTo("POST"), posts);
    EXPECT_FALSE(manager->cachedSubprofiles());
}

TEST_F(SubprofilesLoadingTest, OtherFailuresAndEmptyListsChangeNothing) {
    cacheProfiles({profileJson("acct-family", "Alex")});
    const auto cached = manager->cachedSubprofiles();
    const auto stamp = manager->lastCachedSubprofilesUpdate();
    // Moves past the five-second window; otherwise the load would be answered from the cache and
    // never meet the 500.
    advance(10);
    routeProfiles(Answer::json(500, "{}"));
    auto failed = subscribe(manager->loadSubprofiles(std::nullopt));
    ASSERT_TRUE(failed->failure());
    EXPECT_TRUE(failed->failure()->as<SubprofilesError::KolvoErrorCase>());
    EXPECT_EQ(manager->cachedSubprofiles(), cached);
    // The old stamp must survive a failure. Since it is still out of date, the next load below
    // reaches the service without a further advance.
    EXPECT_EQ(manager->lastCachedSubprofilesUpdate(), stamp);

    routeProfiles(Answer::json(200, envelope({})));
    EXPECT_TRUE(load().empty());
    EXPECT_EQ(requestsTo("POST"), 0u) << "an empty list is not a missing one";
    // An empty list is cached as a present but empty value, which differs from nullopt, the state
    // before a first successful load.
    EXPECT_EQ(manager->cachedSubprofiles(), SubprofilesManager::Profiles{});
    EXPECT_EQ(manager->lastCachedSubprofilesUpdate(), now()) << "an empty list is stamped like any other";
    EXPECT_TRUE(manager->cachedSubprofilesIsEmpty());
}

TEST_F(SubprofilesLoadingTest, TheNextAvatarSkipsUsedExcludedAndWrongKindAvatars) {
    auto images = json::decode<std::vector<restkit::Image>>(std::string_view(kAvatars));
    ASSERT_TRUE(images.has_value());
    // Puts a profile with avatar 3 into the cache, which is where the manager looks for avatars in
    // use.
    cacheProfiles({profileJson("acct-family", "Alex", "2024-03-01T08:00:00Z", R"(,"avatarId":3)")});
    const auto id = [](const std::optional<restkit::Image>& image) { return image ? image->id : std::nullopt; };
    // Of the five images, 1 is a child avatar, "x2" is not numeric, one has no id and 3 is taken,
    // which leaves 4. Ids are compared as text because the decoded image holds them so.
    EXPECT_EQ(id(manager->getNextAvailableAvatar(*images)), "4") << "3 is in use";
    EXPECT_EQ(id(manager->getNextAvailableAvatar(*images, false, {4})), std::nullopt)
        << "no fall-back to a used or a child avatar";
    // With the child flag set, only avatar 1 qualifies; excluding it in the next check leaves
    // nothing, though standard avatars are still free.
    EXPECT_EQ(id(manager->getNextAvailableAvatar(*images, true)), "1");
    EXPECT_EQ(id(manager->getNextAvailableAvatar(*images, true, {1})), std::nullopt);
}

TEST_F(SubprofilesLoadingTest, AvatarLoadsReportTheirFailureOnceAndAnUnbuildableRequestAtOnce) {
    routeAvatars(Answer::json(200, kAvatars));
    auto loaded = subscribe(manager->loadAvatars());
    ASSERT_EQ(loaded->valueCount(), 1u);
    // The load returns the entries with unusable ids as well; they are filtered out only when an
    // avatar is chosen.
    EXPECT_EQ(loaded->values().front().size(), 5u);

    routeAvatars(Answer::json(500, "{}"));
    // The completion may run on another thread, hence the mutex. Shared ownership keeps the box
    // and the mutex alive for as long as the callback holds them.
    auto box = std::make_shared<std::vector<core::Result<SubprofilesManager::Images, SubprofilesError>>>();
    auto mutex = std::make_shared<std::mutex>();
    manager->loadAvatars([box, mutex](const auto& r) {
        std::lock_guard lock(*mutex);
        box->push_back(r);
    });
    ASSERT_TRUE(runUntil([&] {
        std::lock_guard lock(*mutex);
        return !box->empty();
    }));
    // Lets pending work finish, so that a second, unwanted completion would show up in the size
    // check.
    settle();
    ASSERT_EQ(box->size(), 1u);
    ASSERT_FALSE(box->front());
    EXPECT_TRUE(box->front().error().as<SubprofilesError::AvatarsUnavailable>());

    // A factory that yields no resource stands for a request that cannot be built.
    manager = makeManager([] { return std::optional<SubprofilesManager::AvatarsResource>(); });
    int calls = 0;
    std::optional<std::string> description;
    manager->loadAvatars([&](const auto& r) {
        ++calls;
        if (!r) description = r.error().errorDescription();
    });
    // Checked before settle(), which proves that the completion ran inside the call; the count
    // after settle() then rules out a later second one.
    EXPECT_EQ(calls, 1) << "called at once";
    settle();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(description, "Unknown error: Unable to initialize avatar loader");
    // The publisher form must report the same error as the callback form, as a failure rather than
    // an empty completion.
    auto published = subscribe(manager->loadAvatars());
    ASSERT_TRUE(published->failure());
    EXPECT_EQ(published->failure()->errorDescription(), "Unknown error: Unable to initialize avatar loader");
}

}  // namespace
}  // namespace orvio
