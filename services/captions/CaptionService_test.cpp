#include <gmock/gmock.h>

#include "services/ServicesTestSupport.h"
#include "services/captions/WebVtt.h"

namespace orvio::services::test {
namespace {

struct Cue {
    std::string start, end, text;
};

/// The cues of a generated WebVTT file, failing the test where the file strays from the form the app reads: the
/// header and a blank line, then blocks of a timing line, one text line and a blank line; LF only.
std::vector<Cue> cuesOf(const std::string& file) {
    std::vector<Cue> cues;
    EXPECT_EQ(file.find('\r'), std::string::npos);
    if (!file.starts_with("WEBVTT\n\n")) {
        ADD_FAILURE() << "no header: " << file.substr(0, 40);
        return cues;
    }
    std::size_t at = 8;
    while (at < file.size()) {
        const auto blockEnd = file.find("\n\n", at);
        if (blockEnd == std::string::npos) {
            ADD_FAILURE() << "a cue without its blank line at " << at;
            break;
        }
        const std::string block = file.substr(at, blockEnd - at);
        const auto lineEnd = block.find('\n');
        const std::string timing = block.substr(0, lineEnd);
        if (lineEnd == std::string::npos || timing.size() != 29 || timing.substr(12, 5) != " --> ") {
            ADD_FAILURE() << "not a cue: " << block;
            break;
        }
        cues.push_back({timing.substr(0, 12), timing.substr(17), block.substr(lineEnd + 1)});
        at = blockEnd + 2;
    }
    return cues;
}

class CaptionsTest : public ServerTest {};

// The app reads a live file once and shows a cue from 2 s before its start, timed from the player's position; a
// player joining LIVEMAIN (a 2-hour window) is at 2:00:00 on its time line, so the file must list what is still to
// come. At 08:00:00.25 the window starts at 06:00:00 and Harbour Lights is on air from 07:30 to 08:15.
TEST_F(CaptionsTest, ALiveFileListsTheProgrammeOnAirToItsEndOnThePlayersTimeLine) {
    auto answer = get("/captions/live/LIVEMAIN.vtt");
    ASSERT_EQ(answer.status, 200);
    EXPECT_EQ(answer.header("Content-Type"), "text/vtt; charset=utf-8");
    const auto cues = cuesOf(answer.body);
    ASSERT_EQ(cues.size(), 45u * 60 / 2);  // 2-s cues over the programme's 45 minutes
    EXPECT_EQ(cues.front().start, "01:30:00.000");
    EXPECT_EQ(cues.back().end, "02:15:00.000");
    std::size_t live = 0;  // the cue at the live position
    for (std::size_t i = 0; i < cues.size(); ++i) {
        if (cues[i].start == "02:00:00.000") live = i;
        if (i > 0) {
            EXPECT_EQ(cues[i].start, cues[i - 1].end) << i;
        }
        // Texts grow word by word, each holding its predecessor, as the app's live detection needs.
        if (i > 0 && cues[i].text != "The") {
            EXPECT_THAT(cues[i].text, ::testing::StartsWith(cues[i - 1].text + " "));
        }
    }
    ASSERT_GT(live, 0u);
    EXPECT_EQ(cues[live].text, "The");
    EXPECT_EQ(cues[live + 3].text, "The tide is turning");
    EXPECT_EQ(cues[live + 14].text, "The tide is turning so get the boats in before the storm reaches the harbour");

    // Ten minutes later the window, and with it the time line of a player joining then, has moved on by ten
    // minutes; the cues are those of the same stream times.
    setNow(startNow + 600);
    const auto later = cuesOf(get("/captions/live/LIVEMAIN.vtt").body);
    ASSERT_EQ(later.size(), cues.size());
    EXPECT_EQ(later.front().start, "01:20:00.000");
    EXPECT_EQ(later.back().end, "02:05:00.000");
    for (std::size_t i = 0; i < cues.size(); ++i) EXPECT_EQ(later[i].text, cues[i].text) << i;

    // The next programme's file starts with it: Glass Mountain, from 08:15, a window from 06:15 on.
    setNow(startNow + 900);
    const auto next = cuesOf(get("/captions/live/LIVEMAIN.vtt").body);
    ASSERT_EQ(next.size(), 30u * 60 / 2);
    EXPECT_EQ(next.front().start, "02:00:00.000");
    EXPECT_EQ(next.back().end, "02:30:00.000");

    // A day before the schedules' date (2024-01-01) the stream runs as on any other day, its window two hours
    // long: Wild Coasts, 15 minutes into its 45, from 01:45 on the time line of a player joining then.
    setNow(1704067200 - 86400);
    const auto early = cuesOf(get("/captions/live/LIVEMAIN.vtt").body);
    ASSERT_EQ(early.size(), 45u * 60 / 2);
    EXPECT_EQ(early.front().start, "01:45:00.000");
    EXPECT_EQ(early.back().end, "02:30:00.000");

    EXPECT_EQ(get("/captions/live/LIVEPLUS.vtt").status, 404);  // no live captions there
    EXPECT_EQ(get("/captions/live/HRBL0103.vtt").status, 404);  // not a live stream
}

// The cues of a live file keep to the window and to even stream seconds.
TEST(LiveCaptionFile, StartsNoEarlierThanTheWindowNorOffTheTwoSecondGrid) {
    struct Case {
        double timelineStart, from, until;
        const char* first;  // the first cue's timing line, or "" for none
        std::size_t count;
    };
    const Case cases[] = {
        {600, 0, 660, "00:00:00.000 --> 00:00:02.000", 30},    // the programme began before the window
        {600, 601, 660, "00:00:02.000 --> 00:00:04.000", 29},  // from an odd second: the next even one
        {600, 650, 655, "00:00:50.000 --> 00:00:52.000", 2},   // a cue that would pass the end is left out
        {600, 650, 651, "", 0},
    };
    for (const auto& c : cases) {
        const auto cues = cuesOf(vtt::live(c.timelineStart, c.from, c.until));
        EXPECT_EQ(cues.size(), c.count) << c.from;
        if (!cues.empty()) {
            EXPECT_EQ(cues.front().start + " --> " + cues.front().end, c.first) << c.from;
        }
    }
}

}  // namespace
}  // namespace orvio::services::test
