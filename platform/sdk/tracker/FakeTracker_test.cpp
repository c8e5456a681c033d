// The recording tracker: operation names and copies of every argument, in call order.
#include "tracker/FakeTracker.h"

#include <gtest/gtest.h>

#include <thread>

namespace tracker {
namespace {

using Call = FakeTracker::Call;
using Argument = FakeTracker::Argument;
// An absent argument still takes up a place in a recorded list, so the positions after it stay the
// same whether or not it was given.
const Argument nil = std::monostate{};

// The expected lists show where the common arguments land: one CommonArguments becomes five
// entries at the place where the parameter stood. The ping call has 5 other arguments and records
// 10 entries, while the media call has 10 others and records 15, its five common ones sitting
// between the render context and the media metadata.
TEST(FakeTrackerTest, RecordsCopiesOfEveryArgumentWithTheCommonOnesSpread) {
    auto fake = FakeTracker::make();
    LinkReferrer referrer;
    referrer.contentId = "show-1";
    referrer.itemPosition = 2;
    SubprofileInfo subprofile;
    subprofile.subprofileId = "sp";
    CommonArguments common{"user-1", account::standard, subprofile, consent::authenticated,
                           ProductExperiments{{"exp", "B"}}};

    fake->trackPingEvent(3, "art-1", 0, "100", referrer, common);
    // Both originals change after the call, so a recording that only referred to them would no
    // longer match. The local subprofile stays as it was, because common holds its own copy, and
    // can serve as the expected value below.
    referrer.contentId = "changed after the call";
    common.subprofile->subprofileId = "changed too";
    fake->trackSharedEvent(3, "art-1", "mail", 0, CommonArguments{});
    fake->trackExperimentEvent("B", "exp", "0", std::nullopt, account::unknown, std::nullopt, consent::guest);
    fake->trackMediaEvent("play", 0, "vid", 1, 0.0, std::nullopt, std::nullopt, CommonArguments{}, std::nullopt,
                          TracksPreference{"false"}, std::nullopt);

    LinkReferrer sentReferrer;
    sentReferrer.contentId = "show-1";
    sentReferrer.itemPosition = 2;
    const std::vector<Call> expected{
        {"trackPingEvent",
         {3u, std::string("art-1"), 0u, std::string("100"), sentReferrer, std::string("user-1"), account::standard,
          subprofile, consent::authenticated, ProductExperiments{{"exp", "B"}}}},
        {"trackSharedEvent", {3u, std::string("art-1"), std::string("mail"), 0u, nil, account::unknown, nil, 0u, nil}},
        {"trackExperimentEvent",
         {std::string("B"), std::string("exp"), std::string("0"), nil, account::unknown, nil, consent::guest}},
        {"trackMediaEvent",
         {std::string("play"), 0u, std::string("vid"), 1u, 0.0, nil, nil, nil, account::unknown, nil, 0u, nil, nil,
          TracksPreference{"false"}, nil}},
    };
    // One comparison covers the order of the calls, their names and every argument.
    EXPECT_EQ(fake->calls(), expected);

    // The two shared-event forms stay apart by their arguments.
    fake->clear();
    // This overload carries one more text, so it records 5 + 5 = 10 entries against 4 + 5 = 9 for
    // the next call, under the same name.
    fake->trackSharedEvent(3, "a", "v", "mail", 0, CommonArguments{});
    fake->trackSharedEvent(3, "a", "mail", 0, CommonArguments{});
    auto calls = fake->calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].arguments.size(), calls[1].arguments.size() + 1);
}

TEST(FakeTrackerTest, CallsFromSeveralThreadsAreAllKept) {
    auto fake = FakeTracker::make();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&fake] {
            for (int i = 0; i < 50; ++i) fake->trackUnstructuredEvent("e", std::to_string(i));
        });
    // All threads must be joined before the count is read, or calls still under way could be
    // missed. 4 threads with 50 calls each make 200.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(fake->callCount(), 200u);
    EXPECT_TRUE(fake->sessionUserId().has_value());
}

}  // namespace
}  // namespace tracker
