#include <gmock/gmock.h>

#include <sstream>

#include "services/Dates.h"
#include "services/Fixtures.h"
#include "services/ServicesTestSupport.h"
#include "services/streams/Playlists.h"
#include "services/streams/StreamToken.h"

namespace orvio::services::test {
namespace {

// The key of the checked-in settings.json.
constexpr const char* streamKey = "local-stream-key-7c1d0e";

class StreamsTest : public ServerTest {
protected:
    std::string token(const std::string& hn, double lifetime = 3600) {
        return StreamToken::mint(hn, static_cast<long long>(now_.load() + lifetime), streamKey);
    }
    std::vector<std::string> lines(const std::string& body) {
        std::vector<std::string> out;
        std::size_t start = 0;
        while (start < body.size()) {
            auto end = body.find('\n', start);
            out.push_back(body.substr(start, end - start));
            if (end == std::string::npos) break;
            start = end + 1;
        }
        return out;
    }
};

TEST(StreamTokenRules, OnlyASignedUnexpiredTokenForThisHouseNumberPasses) {
    const double now = 1714550000;
    std::string good = StreamToken::mint("hrbl0103", 1714560000, streamKey);
    EXPECT_THAT(good, ::testing::MatchesRegex("v1-1714560000-HRBL0103-[0-9a-f]{32}"));
    EXPECT_TRUE(StreamToken::valid(good, "HRBL0103", now, streamKey));
    EXPECT_TRUE(StreamToken::valid(good, "hrbl0103", now, streamKey));
    EXPECT_FALSE(StreamToken::valid(good, "HRBL0104", now, streamKey));
    EXPECT_FALSE(StreamToken::valid(good, "HRBL0103", 1714560000, streamKey));  // expired
    EXPECT_FALSE(StreamToken::valid(good, "HRBL0103", now, "another-key"));
    std::string forged = good;
    forged[4] = '2';  // another expiry under the same mac
    EXPECT_FALSE(StreamToken::valid(forged, "HRBL0103", now, streamKey));
    for (const char* bad :
         {"", "v1-", "v1--HRBL0103-", "v2-1714560000-HRBL0103-00", "v1-17x4-HRBL0103-0123456789abcdef0123456789abcdef"})
        EXPECT_FALSE(StreamToken::valid(bad, "HRBL0103", now, streamKey)) << bad;
}

TEST(LiveWindow, FollowsTheClockInWholeSegments) {
    const double anchor = 1704067200;
    struct Case {
        double now;
        int window;
        long long first, count;
    };
    const Case cases[] = {
        {anchor + 600, 60, 90, 10},    // 100 segments done, the newest complete one is 99
        {anchor + 605.9, 60, 90, 10},  // inside segment 100: unchanged
        {anchor + 606, 60, 91, 10},          {anchor + 600, 7200, 0, 100},  // the window cannot reach before the anchor
        {anchor + 86400, 7200, 13200, 1200}, {anchor + 3, 60, 0, 1},
    };
    for (const auto& c : cases) {
        auto window = hls::liveWindow(anchor, c.now, c.window);
        EXPECT_EQ(window.firstSequence, c.first) << c.now - anchor;
        EXPECT_EQ(window.count, c.count) << c.now - anchor;
        EXPECT_EQ(window.firstStart, anchor + 6.0 * static_cast<double>(c.first));
    }
}

TEST_F(StreamsTest, VodPlaylistsNeedTheTokenAndRepeatTheQuery) {
    auto http = client();
    std::string query = "hdnea=" + token("HRBL0103") + "&cdn=local";
    auto master = http.get("/streams/vod/hrbl0103/720.m3u8?" + query);
    ASSERT_EQ(master.status, 200);
    EXPECT_EQ(master.header("Content-Type"), "application/vnd.apple.mpegurl");
    EXPECT_THAT(
        lines(master.body),
        ::testing::ElementsAre(
            "#EXTM3U", "#EXT-X-VERSION:3",
            "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"aud\",NAME=\"English\",LANGUAGE=\"en\",DEFAULT=YES,AUTOSELECT=YES,URI="
            "\"720/audio-main.m3u8?" +
                query + "\"",
            "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"aud\",NAME=\"English "
            "(described)\",LANGUAGE=\"en\",DEFAULT=NO,AUTOSELECT=YES,"
            "CHARACTERISTICS=\"public.accessibility.describes-video\",URI=\"720/audio-ad.m3u8?" +
                query + "\"",
            "#EXT-X-MEDIA:TYPE=SUBTITLES,GROUP-ID=\"subs\",NAME=\"English\",LANGUAGE=\"en\",DEFAULT=NO,"
            "AUTOSELECT=YES,CHARACTERISTICS=\"public.accessibility.transcribes-spoken-dialog,"
            "public.accessibility.describes-music-and-sound\",URI=\"720/subtitles.m3u8?" +
                query + "\"",
            "#EXT-X-STREAM-INF:BANDWIDTH=3000000,RESOLUTION=1280x720,CODECS=\"avc1.4d401f,mp4a.40.2\",AUDIO=\"aud\","
            "SUBTITLES=\"subs\"",
            "720/index.m3u8?" + query));
    auto v7 = http.get("/streams/vod/HRBL0103/v7/1080.m3u8?" + query);
    EXPECT_THAT(v7.body, ::testing::StartsWith("#EXTM3U\n#EXT-X-VERSION:7\n#EXT-X-INDEPENDENT-SEGMENTS\n"));
    // No described audio for a video without it.
    auto plain = http.get("/streams/vod/HRBL0101/720.m3u8?hdnea=" + token("HRBL0101"));
    EXPECT_EQ(plain.body.find("audio-ad"), std::string::npos);

    auto media = http.get("/streams/vod/HRBL0103/720/index.m3u8?" + query);
    auto mediaLines = lines(media.body);
    // 2640 s: 440 segments of 6 s.
    EXPECT_EQ(std::count_if(mediaLines.begin(), mediaLines.end(), [](auto& l) { return l.rfind("#EXTINF:", 0) == 0; }),
              440);
    EXPECT_THAT(
        media.body,
        ::testing::HasSubstr("#EXT-X-PLAYLIST-TYPE:VOD\n#EXT-X-MEDIA-SEQUENCE:0\n#EXTINF:6.000,\nseg-0.ts?" + query));
    EXPECT_THAT(media.body, ::testing::EndsWith("#EXT-X-ENDLIST\n"));
    auto shortLast = http.get("/streams/vod/HRBL0101/720/index.m3u8?hdnea=" + token("HRBL0101")).body;
    EXPECT_THAT(shortLast, ::testing::HasSubstr("#EXTINF:5.000,\nseg-272.ts"));  // 1637 s = 272 × 6 + 5
    auto card = http.get("/streams/card/rating-m.m3u8").body;  // cards carry no house number, so no token
    EXPECT_THAT(card, ::testing::HasSubstr("#EXTINF:6.000,\nseg-0.ts\n#EXTINF:4.000,\nseg-1.ts\n#EXT-X-ENDLIST\n"));
    auto segment = http.get("/streams/vod/HRBL0103/720/seg-3.ts");
    EXPECT_EQ(segment.status, 200);
    EXPECT_EQ(segment.body.size(), 7u * 188u);

    struct Refusal {
        std::string target;
        int status;
    };
    const Refusal refusals[] = {
        {"/streams/vod/HRBL0103/720.m3u8", 403},
        {"/streams/vod/HRBL0103/720.m3u8?hdnea=" + token("HRBL0104"), 403},
        {"/streams/vod/HRBL0103/720.m3u8?hdnea=" + token("HRBL0103", -1), 403},
        {"/streams/vod/HRBL0103/4k.m3u8?hdnea=" + token("HRBL0103"), 404},
        {"/streams/vod/NOPE0000/720.m3u8?hdnea=" + token("NOPE0000"), 404},
        {"/streams/live/HRBL0103/720.m3u8?hdnea=" + token("HRBL0103"), 404},
    };
    for (const auto& r : refusals) {
        auto answer = http.get(r.target);
        EXPECT_EQ(answer.status, r.status) << r.target;
        EXPECT_EQ(answer.body, "") << r.target;
    }
}

// A programme's captions are a subtitles rendition of its stream too: one WebVTT segment, the sidecar file, over the
// whole programme. Without captions (no duration to time them by, a live stream) there is none.
TEST_F(StreamsTest, ProgrammesWithCaptionsCarryThemAsSubtitles) {
    auto http = client();
    const std::string query = "hdnea=" + token("HRBL0101");
    auto subtitles = http.get("/streams/vod/HRBL0101/720/subtitles.m3u8?" + query);
    ASSERT_EQ(subtitles.status, 200);
    EXPECT_EQ(subtitles.header("Content-Type"), "application/vnd.apple.mpegurl");
    EXPECT_EQ(subtitles.body,
              "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:1637\n#EXT-X-PLAYLIST-TYPE:VOD\n"
              "#EXT-X-MEDIA-SEQUENCE:0\n#EXTINF:1637.000,\n/captions/vtt/HRBL0101.vtt\n#EXT-X-ENDLIST\n");
    auto captions = http.get("/captions/vtt/HRBL0101.vtt");
    EXPECT_EQ(captions.status, 200);
    EXPECT_THAT(captions.body, ::testing::StartsWith("WEBVTT\n"));
    EXPECT_EQ(http.get("/streams/vod/HRBL0101/720/subtitles.m3u8").status, 403) << "a playlist needs the token";

    // No duration: no captions, so no subtitles.
    const std::string noDuration = "hdnea=" + token("HRBL0206");
    EXPECT_EQ(http.get("/streams/vod/HRBL0206/720.m3u8?" + noDuration).body.find("SUBTITLES"), std::string::npos);
    EXPECT_EQ(http.get("/streams/vod/HRBL0206/720/subtitles.m3u8?" + noDuration).status, 404);
    EXPECT_EQ(http.get("/streams/live/LIVEMAIN/720.m3u8?hdnea=" + token("LIVEMAIN")).body.find("SUBTITLES"),
              std::string::npos);
}

TEST_F(StreamsTest, LivePlaylistWindowMovesWithTheClock) {
    const double anchor = 1704067200;  // the schedules' anchor
    auto http = client();
    auto media = [&] { return http.get("/streams/live/LIVEPLUS/720/index.m3u8?hdnea=" + token("LIVEPLUS")).body; };
    setNow(anchor + 6000);
    auto first = media();
    EXPECT_THAT(first,
                ::testing::HasSubstr("#EXT-X-MEDIA-SEQUENCE:990\n#EXT-X-PROGRAM-DATE-TIME:2024-01-01T01:39:00.000Z\n"));
    EXPECT_EQ(first.find("#EXT-X-ENDLIST"), std::string::npos);
    EXPECT_EQ(first.find("PLAYLIST-TYPE"), std::string::npos);
    EXPECT_THAT(first, ::testing::EndsWith("seg-999.ts?hdnea=" + token("LIVEPLUS") + "\n"));
    setNow(anchor + 6012);
    EXPECT_THAT(media(), ::testing::HasSubstr("#EXT-X-MEDIA-SEQUENCE:992\n"));
    server().control().setClockOffset(60);
    EXPECT_THAT(media(), ::testing::HasSubstr("#EXT-X-MEDIA-SEQUENCE:1002\n"));

    // The rewindable stream keeps two hours.
    server().control().setClockOffset(0);
    setNow(startNow);
    auto longWindow = http.get("/streams/live/LIVEMAIN/1080/index.m3u8?hdnea=" + token("LIVEMAIN")).body;
    auto lineCount = lines(longWindow);
    EXPECT_EQ(std::count_if(lineCount.begin(), lineCount.end(), [](auto& l) { return l.rfind("#EXTINF", 0) == 0; }),
              1200);
}

// The clock the services run on may read earlier than the schedules' date (2024-01-01): the app starts them on the
// system clock, then runs on its virtual one from 2023-11-14. There the streams run as on any other day: the
// rewindable channel holds its whole two hours, the start of the programme on air lies inside them, and the window
// moves on with the clock, its numbering growing one segment every 6 s.
TEST_F(StreamsTest, ClocksBeforeTheSchedulesDateFindWholeWindows) {
    const double schedulesDate = 1704067200;
    struct Window {
        long long sequence = -1, segments = 0;
        double firstStart = 0;
    };
    auto window = [&] {
        const auto body = get("/streams/live/LIVEMAIN/1080/index.m3u8?hdnea=" + token("LIVEMAIN")).body;
        Window w;
        std::istringstream lines(body);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("#EXT-X-MEDIA-SEQUENCE:", 0) == 0) w.sequence = std::stoll(line.substr(22));
            if (line.rfind("#EXT-X-PROGRAM-DATE-TIME:", 0) == 0)
                w.firstStart = dates::parse(line.substr(25)).value_or(0);
            if (line.rfind("#EXTINF:", 0) == 0) ++w.segments;
        }
        return w;
    };
    // Where the clock never read earlier, the segments count from the schedules' date.
    auto countsFromTheDate = [&] {
        setNow(startNow);
        const Window w = window();
        EXPECT_EQ(w.firstStart, schedulesDate + 6.0 * static_cast<double>(w.sequence));
    };
    countsFromTheDate();

    // The clock moved back, each time further.
    const double clocks[] = {
        schedulesDate + 3600,  // an hour after the date: less than the window
        schedulesDate - 60,    // a minute before it
        1'700'000'000,         // the app's virtual clock: 2023-11-14 22:13:20
    };
    for (const double clock : clocks) {
        SCOPED_TRACE(dates::isoMillis(clock));
        setNow(clock);
        const Window first = window();
        EXPECT_EQ(first.segments, 7200 / 6);
        const double windowEnd = first.firstStart + 6.0 * static_cast<double>(first.segments);
        EXPECT_LE(windowEnd, clock);
        EXPECT_GT(windowEnd, clock - 6);
        const auto nowNext = get("/catalogue/v2/nownext/LIVEMAIN").json();
        const double programmeStart = numberOf(at(nowNext, "now.start")).value_or(0);
        EXPECT_GE(programmeStart, first.firstStart);
        EXPECT_LE(programmeStart, clock);

        // A cycle of the schedule later (4.5 h), the numbering has gone on from where it was.
        setNow(clock + 16200);
        const Window later = window();
        EXPECT_EQ(later.sequence, first.sequence + 16200 / 6);
        EXPECT_EQ(later.segments, first.segments);
    }

    // A reset takes the schedules back to their date.
    server().control().reset();
    countsFromTheDate();
}

TEST_F(StreamsTest, LiveStreamIsGoneDuringItsNoStreamHour) {
    // LIVEXTAB's day: programmes until 13:00, then "Close" (10 h), then one no-stream hour.
    const double day = 1704067200;
    auto http = client();
    auto master = [&] { return http.get("/streams/live/LIVEXTAB/720.m3u8?hdnea=" + token("LIVEXTAB")).status; };
    setNow(day + 3600);
    EXPECT_EQ(master(), 200);
    setNow(day + 86400 - 1800);
    EXPECT_EQ(master(), 404);
    setNow(day + 86400 + 60);
    EXPECT_EQ(master(), 200);
}

TEST_F(StreamsTest, CaptionsImagesAndStaticDescriptors) {
    auto http = client();
    auto written = http.get("/captions/vtt/HRBL0103.vtt");
    EXPECT_EQ(written.header("Content-Type"), "text/vtt; charset=utf-8");
    EXPECT_THAT(written.body, ::testing::StartsWith("WEBVTT\n\n00:00:01.000 --> 00:00:04.000\nThe tide is turning.\n"));
    auto generated = http.get("/captions/vtt/hrbl0101.vtt").body;
    EXPECT_THAT(generated, ::testing::StartsWith("WEBVTT\n\n00:00:00.000 --> 00:00:03.000\n"));
    EXPECT_THAT(generated, ::testing::EndsWith("\n\n"));
    EXPECT_EQ(generated.find('\r'), std::string::npos);
    EXPECT_EQ(http.get("/captions/vtt/NOPE0000.vtt").status, 404);

    auto xml = http.get("/web/orvio/captions/PPLN0101.xml");
    EXPECT_EQ(xml.header("Content-Type"), "application/xml");
    EXPECT_THAT(xml.body,
                ::testing::HasSubstr(
                    R"(<title start="00:00:01.00" end="00:00:03.50">The lanterns are lit.|Mind the paper.</title>)"));
    EXPECT_EQ(http.get("/web/orvio/captions/NOPE.xml").status, 404);

    struct Picture {
        std::string target;
        int status, width, height;
    };
    const Picture pictures[] = {
        {"/images/i/shows/harbour-lights/thumb-16x9.jpg", 200, 1920, 1080},
        {"/images/512/shows/harbour-lights/thumb-16x9.jpg", 200, 512, 288},
        {"/images/500/shows/harbour-lights/portrait.jpg", 200, 500, 750},
        {"/images/300x200/shows/harbour-lights/portrait.jpg", 200, 300, 200},
        {"/images/0/avatars/fox.png", 200, 512, 512},  // native size from images.json
        {"/images/4096/avatars/fox.png", 200, 4096, 4096},
        {"/images/4097/avatars/fox.png", 400, 0, 0},
        {"/images/512/missing/anything.png", 404, 0, 0},
    };
    for (const auto& p : pictures) {
        SCOPED_TRACE(p.target);
        auto answer = http.get(p.target);
        ASSERT_EQ(answer.status, p.status);
        if (p.status != 200) continue;
        EXPECT_EQ(answer.header("Content-Type"), "image/png");
        EXPECT_EQ(answer.header("Cache-Control"), "max-age=604800");
        EXPECT_FALSE(answer.header("ETag").empty());
        ASSERT_GE(answer.body.size(), 24u);
        EXPECT_EQ(answer.body.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
        auto be32 = [&](std::size_t at) {
            auto b = [&](std::size_t i) {
                return static_cast<std::uint32_t>(static_cast<unsigned char>(answer.body[i]));
            };
            return static_cast<int>(b(at) << 24 | b(at + 1) << 16 | b(at + 2) << 8 | b(at + 3));
        };
        EXPECT_EQ(be32(16), p.width);
        EXPECT_EQ(be32(20), p.height);
    }
    EXPECT_NE(http.get("/images/512/a.png").header("ETag"), http.get("/images/512/b.png").header("ETag"));

    auto tutorial = http.get("/static/tv/link-tutorial.json").json();
    EXPECT_EQ(text(tutorial, "images.0.url"), origin() + "/images/i/static/activate-qr.png");
    EXPECT_EQ(count(http.get("/static/tv/login-background.json").json(), "images"), 3u);
    EXPECT_EQ(http.get("/static/tv/nothing.json").status, 404);
}

}  // namespace
}  // namespace orvio::services::test
