// The play check of child profiles against the fake session: adults at once, no profile, channel filters compared
// by whole ids, tags from the catalogue's video or show, every doubt refused, and one completion per check.
#include "shared/Subprofiles/PlayEligibility.h"

#include <gtest/gtest.h>

#include <cstring>

#include <atomic>
#include <mutex>

#include "net/FakeSession.h"
#include "shared/Testing/ConfigTestSupport.h"
#include "shared/Testing/RoutingTestSupport.h"
#include "testing/MainLoopTest.h"

namespace orvio {
namespace {

using Answer = net::FakeSession::Answer;
using testing::flaggedProfile;

// The tags go into the body as they stand, so callers pass a complete JSON array with its brackets
// and quotes.
std::string videoWithTags(const std::string& tags) {
    return R"({"houseNumber":"x","tags":)" + tags + R"(,"_links":{}})";
}
std::string showWithTags(const std::string& tags) {
    return R"({"_entity":"show","id":7,"tags":)" + tags + "}";
}

// Runs the check against faked catalogue answers and records both the answers and whether they
// came before the call returned.
class PlayEligibilityTest : public testing::RoutingFixture {
protected:
    struct Outcome {
        std::vector<bool> answers;
        bool answeredBeforeReturn = false;
    };

    /// Runs the check and waits for its answer; every answer given (there must be exactly one) is returned.
    Outcome check(const std::string& path, std::optional<restkit::Subprofile> active) {
        // Hands out the same profile on every read. A test that needs the reads to differ calls
        // checkWith with its own reader.
        return checkWith(path, [active] { return active; });
    }
    Outcome checkWith(const std::string& path, ActiveSubprofileReader reader) {
        // The answers and their mutex are shared with the callback, which may run on another
        // thread and could outlive this frame if the wait below gives up.
        auto answers = std::make_shared<std::vector<bool>>();
        auto mutex = std::make_shared<std::mutex>();
        checkEligibleToPlay(JEXLink(path), reader, *resolver, [answers, mutex](bool eligible) {
            std::lock_guard lock(*mutex);
            answers->push_back(eligible);
        });
        Outcome outcome;
        {
            // Looked at before the main loop is run, so it tells an answer given during the call
            // from one that had to be waited for. The tests that expect it to be true also expect
            // no catalogue request.
            std::lock_guard lock(*mutex);
            outcome.answeredBeforeReturn = !answers->empty();
        }
        EXPECT_TRUE(runUntil([&] {
            std::lock_guard lock(*mutex);
            return !answers->empty();
        })) << path;
        // Gives a wrongly repeated completion time to arrive before the answers are counted.
        settle();
        std::lock_guard lock(*mutex);
        outcome.answers = *answers;
        EXPECT_EQ(outcome.answers.size(), 1u) << path << ": the completion runs exactly once";
        return outcome;
    }
    // No answer reads as a refusal here; the count check in checkWith reports the missing answer
    // on its own.
    bool answer(const Outcome& o) const { return !o.answers.empty() && o.answers.front(); }
};

TEST_F(PlayEligibilityTest, AdultsMayOpenEverythingAtOnce) {
    // The filter on the adult profile must have no effect: the check ends before any filter is
    // read.
    const auto adult = flaggedProfile("p-adult", false, "jex3");
    for (const char* path : {"", "/home", "orvio://video/abc", "/nowhere"}) {
        const auto o = check(path, adult);
        EXPECT_TRUE(answer(o)) << path;
        EXPECT_TRUE(o.answeredBeforeReturn) << path;
    }
    EXPECT_EQ(fake->requestCount(), 0u) << "the link is not even resolved";
}

TEST_F(PlayEligibilityTest, WithoutProfileOnlySearchPasses) {
    // Anything asked of the catalogue would get a record tagged "jex3", so the refusals below
    // cannot come from a missing route.
    routeCatalogue("v2/", Answer::json(200, videoWithTags(R"(["jex3"])")));
    struct Case {
        const char* path;
        bool eligible;
    };
    // "/channel/jex3" is refused for want of a filter, not because of the channel: the same link
    // passes in the next test once a child's filter names it.
    const Case cases[] = {{"/search", true},    {"/channel/jex3", false}, {"orvio://video/abc", false},
                          {"/show/abc", false}, {"/home", false},         {"", false}};
    for (const auto& c : cases) {
        const auto o = check(c.path, std::nullopt);
        EXPECT_EQ(answer(o), c.eligible) << c.path;
        EXPECT_TRUE(o.answeredBeforeReturn) << c.path;
    }
    EXPECT_EQ(fake->requestCount(), 0u);
}

TEST_F(PlayEligibilityTest, ChannelsAreComparedAsWholeIds) {
    struct Case {
        std::optional<std::string> filter;
        const char* channel;
        bool eligible;
    };
    // Blanks after a comma and empty pieces do not stop a listed id from matching, but letter case
    // does. An empty filter allows no channel, just like a missing one.
    const Case cases[] = {
        {"jex4wumbly", "jex4wumbly", true},
        {"jex4wumbly", "jex3", false},
        {"jex4wumbly", "jex4", false},  // a piece of an allowed id is not that id
        {"jex4wumbly", "wumbly", false},
        {"jex3,jex4wumbly", "jex3", true},
        {"jex3, jex4wumbly", "jex4wumbly", true},
        {"jex3,,", "jex3", true},
        {"JEX3", "jex3", false},
        {"", "jex3", false},
        {std::nullopt, "jex3", false},
    };
    for (const auto& c : cases) {
        const auto o = check(std::string("/channel/") + c.channel, flaggedProfile("p-kid", true, c.filter));
        EXPECT_EQ(answer(o), c.eligible) << c.filter.value_or("<none>") << " / " << c.channel;
        EXPECT_TRUE(o.answeredBeforeReturn);
    }
    EXPECT_EQ(fake->requestCount(), 0u);
}

TEST_F(PlayEligibilityTest, EpisodesPassByTheirVideosTags) {
    struct Case {
        const char* filter;
        const char* tags;
        bool eligible;
    };
    // One matching tag among several is enough. The "jex4" cases run in both directions, so
    // neither a filter that is a prefix of a tag nor a tag that is a prefix of a filter id passes.
    // An empty tag does not match an empty filter either.
    const Case cases[] = {
        {"jex4wumbly,jex3", R"(["news","jex3"])", true},
        {"jex4wumbly", R"(["jex4wumbly"])", true},
        {"jex4wumbly", R"(["jex4"])", false},
        {"jex4", R"(["jex4wumbly"])", false},
        {"jex4wumbly", R"([])", false},
        {"", R"([""])", false},
        {"jex3", R"(["talvery"])", false},
    };
    for (const auto& c : cases) {
        // The cases reuse one route with different tags, so the old route has to go first, and the
        // cleared log leaves only this case's request to compare.
        fake->removeAllRoutes();
        fake->clearRequests();
        routeCatalogue("v2/video/zw1234a001s00", Answer::json(200, videoWithTags(c.tags)));
        const auto o = check("orvio://video/ZW1234A001S00?play=1", flaggedProfile("p-kid", true, c.filter));
        EXPECT_EQ(answer(o), c.eligible) << c.filter << " / " << c.tags;
        EXPECT_EQ(requested(), std::vector<std::string>{"v2/video/zw1234a001s00"}) << "house number in lower case";
    }
}

TEST_F(PlayEligibilityTest, ShowsPassByTheirTags) {
    // This one route answers both requests below, with and without the series, so the different
    // outcomes come from the filters alone.
    routeCatalogue("v2/show/abc", Answer::json(200, showWithTags(R"(["jex3"])")));
    EXPECT_TRUE(answer(check("/show/abc/series/2", flaggedProfile("p-kid", true, "jex3,jex4wumbly"))));
    EXPECT_FALSE(answer(check("/show/abc", flaggedProfile("p-kid", true, "jex4wumbly"))));
    EXPECT_EQ(requested(),
              (std::vector<std::string>{"v2/show/abc/series/2?embed=highlightVideo,selectedSeries,seriesList",
                                        "v2/show/abc?embed=highlightVideo,selectedSeries,seriesList"}));

    fake->clearRequests();
    fake->removeAllRoutes();
    // The two routes tell apart two requests for the same video link. The first, ending at
    // "highlightVideo", gets no tags, while the longer one gets "jex4wumbly". The link can pass
    // only if the tags are taken from the second answer.
    routeCatalogue("v2/show/abc/video/v1?embed=highlightVideo", Answer::json(200, showWithTags("[]")));
    routeCatalogue("v2/show/abc/video/v1?embed=highlightVideo,", Answer::json(200, showWithTags(R"(["jex4wumbly"])")));
    EXPECT_TRUE(answer(check("/show/abc/video/v1", flaggedProfile("p-kid", true, "jex4wumbly"))));
    EXPECT_EQ(requested(),
              (std::vector<std::string>{"v2/show/abc/video/v1?embed=highlightVideo",
                                        "v2/show/abc/video/v1?embed=highlightVideo,selectedSeries,seriesList"}))
        << "the resolver's lookup, then the show with the video";
}

TEST_F(PlayEligibilityTest, EveryDoubtRefuses) {
    const auto kid = flaggedProfile("p-kid", true, "jex3");
    // Covers three ways a load can fail: not found, a body that is an array instead of a record,
    // and a server error.
    routeCatalogue("v2/video/gone", Answer::status(404));
    routeCatalogue("v2/video/broken", Answer::json(200, "[1]"));
    routeCatalogue("v2/show/gone", Answer::status(500));
    struct Case {
        const char* path;
        std::size_t requests;
    };
    // The number shows where the refusal happened: 1 means the catalogue was asked and did not
    // deliver a usable record, 0 means the link was refused before any request. "%2e%2e" is the
    // encoded form of "..".
    const Case cases[] = {
        {"orvio://video/gone", 1},   {"orvio://video/broken", 1},
        {"/show/gone", 1},           {"/video/abc", 0},  // a bare path yields no house number here
        {"orvio://video/%2e%2e", 0},                     // no request can be built
        {"/show/%2E%2E", 0},         {"/home", 0},
        {"/category/news", 0},       {"/video/live", 0},
        {"/playlist/p1", 0},         {"/watchlive", 0},
        {"/subprofiles", 0},
    };
    for (const auto& c : cases) {
        // The log is cleared for each case because the expected number counts that link's requests
        // alone.
        fake->clearRequests();
        EXPECT_FALSE(answer(check(c.path, kid))) << c.path;
        EXPECT_EQ(fake->requestCount(), c.requests) << c.path;
    }
}

// The first read finds a child without a filter, the second the same child limited to "jex3".
// Taking the filter from the first read would refuse the channel, so passing shows that the later
// one is used.
TEST_F(PlayEligibilityTest, TheFilterIsReadAgainAfterResolving) {
    std::atomic<int> reads{0};
    const auto o = checkWith("/channel/jex3", [&reads]() -> std::optional<restkit::Subprofile> {
        return ++reads == 1 ? flaggedProfile("p-kid", true) : flaggedProfile("p-kid", true, "jex3");
    });
    EXPECT_TRUE(answer(o));
    // One read for the adult test at the start and one for the filter after the link is resolved.
    EXPECT_EQ(reads.load(), 2);
}

}  // namespace
}  // namespace orvio
