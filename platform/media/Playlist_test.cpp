// The HLS parser: the local services' own playlists, the rules it is strict about, and hostile input.
#include <gmock/gmock.h>

#include <cstdint>
#include <random>
#include <string>

#include "media/Playlist.h"

namespace media::hls {
namespace {

// Quoted values here hold ",", "=" and "&", so splitting at each comma would cut CODECS in two.
// AUDIO="aud" refers to the GROUP-ID that both renditions share. The mutation test below also
// takes this text as a seed.
const char* const kMaster =
    "#EXTM3U\n#EXT-X-VERSION:3\n"
    "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"aud\",NAME=\"English\",LANGUAGE=\"en\",DEFAULT=YES,AUTOSELECT=YES,"
    "URI=\"720/audio-main.m3u8?hdnea=x&cdn=local\"\n"
    "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"aud\",NAME=\"English (described)\",LANGUAGE=\"en\",DEFAULT=NO,AUTOSELECT=YES,"
    "CHARACTERISTICS=\"public.accessibility.describes-video\",URI=\"720/audio-ad.m3u8?hdnea=x\"\n"
    "#EXT-X-STREAM-INF:BANDWIDTH=3000000,RESOLUTION=1280x720,CODECS=\"avc1.4d401f,mp4a.40.2\",AUDIO=\"aud\"\n"
    "720/index.m3u8?hdnea=x&cdn=local\n";

TEST(Playlist, MasterPlaylistGivesVariantsAndRenditions) {
    auto parsed = parse(kMaster);
    ASSERT_TRUE(parsed) << parsed.error().description();
    // std::get throws when the variant holds the other kind, so this line also checks that the
    // input was taken for a master playlist.
    const auto& master = std::get<MasterPlaylist>(*parsed);
    EXPECT_EQ(master.version, 3);
    ASSERT_EQ(master.variants.size(), 1u);
    EXPECT_EQ(master.variants[0].uri, "720/index.m3u8?hdnea=x&cdn=local");
    EXPECT_EQ(master.variants[0].bandwidth, 3000000);
    // An optional compares equal to a literal only when it holds a value, so an absent CODECS
    // fails the expectation and nothing empty is dereferenced.
    EXPECT_EQ(master.variants[0].codecs, "avc1.4d401f,mp4a.40.2");
    EXPECT_EQ(master.variants[0].audioGroup, "aud");
    ASSERT_EQ(master.renditions.size(), 2u);
    EXPECT_EQ(master.renditions[0].name, "English");
    EXPECT_TRUE(master.renditions[0].isDefault);
    EXPECT_FALSE(master.renditions[1].isDefault);
    EXPECT_THAT(master.renditions[1].characteristics, ::testing::ElementsAre("public.accessibility.describes-video"));
    EXPECT_EQ(master.renditions[1].uri, "720/audio-ad.m3u8?hdnea=x");
}

TEST(Playlist, MediaPlaylistsOnDemandAndLive) {
    // One input gathers what must be tolerated: a UTF-8 byte order mark before the header, CRLF
    // line ends, a comment, a blank line, a tag that MediaPlaylist has no field for, a title after
    // the duration, and spaces around a URI. None of these may add a segment or end up in a URI.
    auto vod = parse(
        "\xEF\xBB\xBF#EXTM3U\r\n#EXT-X-VERSION:3\r\n#EXT-X-TARGETDURATION:6\r\n#EXT-X-PLAYLIST-TYPE:VOD\r\n"
        "#EXT-X-MEDIA-SEQUENCE:0\r\n#EXTINF:6.000,\r\nseg-0.ts?q=1\r\n# a comment\r\n\r\n#EXT-X-DISCONTINUITY\r\n"
        "#EXTINF:5,title\r\n  seg-1.ts  \r\n#EXT-X-ENDLIST\r\n");
    ASSERT_TRUE(vod) << vod.error().description();
    const auto& m = std::get<MediaPlaylist>(*vod);
    EXPECT_TRUE(m.endList);
    EXPECT_EQ(m.playlistType, "VOD");
    EXPECT_EQ(m.targetDuration, 6);
    ASSERT_EQ(m.segments.size(), 2u);
    EXPECT_EQ(m.segments[1].uri, "seg-1.ts");
    // 6.000 + 5 is 11, and small whole numbers are exact in a double, so the sum needs no
    // tolerance.
    EXPECT_EQ(m.totalDuration, 11);

    // No #EXT-X-ENDLIST and no playlist type: the missing end tag alone leaves endList false.
    auto live = parse(
        "#EXTM3U\n#EXT-X-TARGETDURATION:6\n#EXT-X-MEDIA-SEQUENCE:13200\n"
        "#EXT-X-PROGRAM-DATE-TIME:2024-01-01T00:00:00.000Z\n#EXTINF:6.000,\nseg-13200.ts\n");
    ASSERT_TRUE(live);
    const auto& l = std::get<MediaPlaylist>(*live);
    EXPECT_FALSE(l.endList);
    EXPECT_EQ(l.mediaSequence, 13200);
    EXPECT_EQ(l.programDateTime, "2024-01-01T00:00:00.000Z");
}

TEST(Playlist, StrictAboutWhatThePlayerNeeds) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"", "does not start with #EXTM3U"},
        {"<html>", "does not start with #EXTM3U"},
        {"#EXTM3U\n", "neither a master nor a media playlist"},
        {"#EXTM3U\nseg.ts\n", "line 2: a URI line without"},
        {"#EXTM3U\n#EXTINF:abc,\nseg.ts\n", "line 2: #EXTINF: the duration"},
        {"#EXTM3U\n#EXTINF:-1,\nseg.ts\n", "line 2: #EXTINF: the duration"},
        {"#EXTM3U\n#EXTINF:1e400,\nseg.ts\n", "#EXTINF: the duration"},
        {"#EXTM3U\n#EXTINF:6,\n#EXTINF:6,\nseg.ts\n", "line 3: #EXTINF without a URI line"},
        {"#EXTM3U\n#EXTINF:6,\n", "#EXTINF without a URI line"},
        {"#EXTM3U\n#EXT-X-TARGETDURATION:six\n", "line 2: #EXT-X-TARGETDURATION"},
        {"#EXTM3U\n#EXT-X-STREAM-INF:RESOLUTION=1x1\nv.m3u8\n", "without BANDWIDTH"},
        {"#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1\n", "#EXT-X-STREAM-INF without a URI line"},
        {"#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1,BANDWIDTH=2\nv.m3u8\n", "appears twice"},
        {"#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1,CODECS=\"avc1\nv.m3u8\n", "no closing quote"},
        {"#EXTM3U\n#EXT-X-MEDIA:TYPE=AUDIO,NAME=\"x\"\n#EXT-X-STREAM-INF:BANDWIDTH=1\nv.m3u8\n", "needs TYPE"},
        {"#EXTM3U\n#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"a\",NAME=\"x\",DEFAULT=maybe\n", "DEFAULT is neither"},
        {"#EXTM3U\n#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"a\",NAME=\"x\"\n", "without #EXT-X-STREAM-INF"},
        {"#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1\nv.m3u8\n#EXTINF:6,\ns.ts\n", "mixed"},
        {"#EXTM3U\n#EXTM3U\n", "appears twice"},
        {"#EXTM3U\n#EXTINF:6,\n\xff\xfe.ts\n", "not UTF-8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto parsed = parse(c.text);
        // An input that is wrongly accepted ends the whole test here, because there is no error to
        // read. A wrong message fails only its own row and the loop goes on.
        ASSERT_FALSE(parsed);
        EXPECT_THAT(parsed.error().description(), ::testing::HasSubstr(c.message));
    }
    // A NUL inside a line.
    const std::string withNul("#EXTM3U\n#EXTINF:6,\na\0.ts\n", 25);
    // The explicit length, 8 + 11 + 6 = 25 bytes, carries the NUL through. As a plain const char*
    // in the table above, the text would end after "a", at 20 bytes, and the NUL would never reach
    // the parser.
    auto parsed = parse(withNul);
    ASSERT_FALSE(parsed);
    EXPECT_THAT(parsed.error().description(), ::testing::HasSubstr("NUL"));
}

TEST(Playlist, AttributeLists) {
    // Values stay text: quotes are stripped, the comma inside them survives, and 0x1F is not
    // converted. An empty value is fine when quoted, as in E, while the bare "A=" below is
    // refused.
    auto ok = parseAttributes("A=1,B=\"x,y\",C-D=0x1F,E=\"\"");
    ASSERT_TRUE(ok);
    EXPECT_THAT(*ok, ::testing::ElementsAre(std::pair<std::string, std::string>{"A", "1"},
                                            std::pair<std::string, std::string>{"B", "x,y"},
                                            std::pair<std::string, std::string>{"C-D", "0x1F"},
                                            std::pair<std::string, std::string>{"E", ""}));
    // In order: no "=", an empty name, a lowercase name, a trailing comma, text after the closing
    // quote, an empty bare value, and an empty entry between two commas.
    for (const char* bad : {"A", "=1", "a=1", "A=1,", "A=\"x\"y", "A=", "A=1,,B=2"}) {
        EXPECT_FALSE(parseAttributes(bad)) << bad;
    }
}

TEST(Playlist, AnyBytesGiveAPlaylistOrAnError) {
    // Mutations of valid playlists (bytes flipped, cut, duplicated) and plain noise: never a crash, and a
    // success is a well-formed value.
    const std::string seeds[] = {kMaster,
                                 "#EXTM3U\n#EXT-X-TARGETDURATION:6\n#EXTINF:6.000,\nseg-0.ts\n#EXTINF:2.5,\nseg-1.ts\n"
                                 "#EXT-X-ENDLIST\n"};
    // The standard fixes the output of mt19937 for a given seed, and plain "%" avoids the
    // library-defined distributions, so a failing round can be reproduced.
    std::mt19937 random(20240501);
    int parsed = 0;
    for (int round = 0; round < 4000; ++round) {
        std::string text = seeds[round % 2];
        const int edits = 1 + static_cast<int>(random() % 6);
        // An erase or a cut at position 0 can empty the text. The loop must stop then, since the
        // next "% text.size()" would divide by zero. While it runs, at is a valid index, and erase
        // and substr clamp counts that reach past the end.
        for (int e = 0; e < edits && !text.empty(); ++e) {
            const std::size_t at = random() % text.size();
            switch (random() % 4) {
                case 0:
                    text[at] = static_cast<char>(random() % 256);
                    break;
                case 1:
                    text.erase(at, random() % 8);
                    break;
                case 2:
                    text.insert(at, text.substr(at, random() % 16));
                    break;
                default:
                    text.resize(at);
                    break;
            }
        }
        // Every tenth round replaces the text with 0 to 63 random bytes. Those rounds are even, so
        // they replace only master seeds: 1600 mutated master and 2000 mutated media playlists
        // remain.
        if (round % 10 == 0) {
            text.resize(random() % 64);
            for (auto& c : text) c = static_cast<char>(random() % 256);
        }
        auto result = parse(text);
        if (!result) {
            EXPECT_FALSE(result.error().message.empty());
            continue;
        }
        ++parsed;
        // Adding up in segment order repeats the parser's total, and EXPECT_DOUBLE_EQ allows for a
        // few units of rounding. EXPECT_GE also fails on a NaN duration.
        if (auto* media = std::get_if<MediaPlaylist>(&*result)) {
            double sum = 0;
            for (const auto& s : media->segments) {
                EXPECT_GE(s.duration, 0);
                EXPECT_FALSE(s.uri.empty());
                sum += s.duration;
            }
            EXPECT_DOUBLE_EQ(sum, media->totalDuration);
        } else {
            EXPECT_FALSE(std::get<MasterPlaylist>(*result).variants.empty());
        }
    }
    EXPECT_GT(parsed, 100);  // the mutations keep a good share valid, so both paths run
}

TEST(Playlist, AHundredThousandSegments) {
    std::string text = "#EXTM3U\n#EXT-X-TARGETDURATION:6\n#EXT-X-PLAYLIST-TYPE:VOD\n";
    // 100,000 segments of 6 seconds give 600,000, which a double holds exactly. No time is
    // measured, so a loss of linear speed would show as a slow run, not as a failed expectation.
    for (int i = 0; i < 100000; ++i) text += "#EXTINF:6.000,\nseg-" + std::to_string(i) + ".ts?hdnea=abc\n";
    text += "#EXT-X-ENDLIST\n";
    auto parsed = parse(text);
    ASSERT_TRUE(parsed);
    const auto& media = std::get<MediaPlaylist>(*parsed);
    EXPECT_EQ(media.segments.size(), 100000u);
    EXPECT_EQ(media.totalDuration, 600000);
}

TEST(Playlist, OneHugeAttributeLineStaysLinear) {
    // 50,000 distinct attributes: duplicate checks must not be quadratic.
    std::string line = "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1";
    // Comparing each name with all earlier ones would take about 1.25 billion comparisons for
    // these 50,000. The names are distinct and unknown to the parser, so the line must still give
    // its one variant.
    for (int i = 0; i < 50000; ++i) line += ",X" + std::to_string(i) + "=1";
    line += "\nv.m3u8\n";
    auto parsed = parse(line);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(std::get<MasterPlaylist>(*parsed).variants.size(), 1u);
}

}  // namespace
}  // namespace media::hls
