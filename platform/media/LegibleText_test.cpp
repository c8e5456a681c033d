// WebVTT text read into timed cues, and the cue of a moment.
#include <gmock/gmock.h>

#include "media/LegibleText.h"

namespace media {

// Stands in the namespace of TextCue, where gmock finds it by argument-dependent lookup and prints
// readable cues when a match fails.
void PrintTo(const TextCue& cue, std::ostream* out) {
    *out << cue.start << " --> " << cue.end << " \"" << cue.text << "\"";
}

namespace {

// One file mixes the forms a reader must cope with: a NOTE block that gives no cue, a cue
// identifier, CRLF line ends, times without hours, settings after the end time, and tags and
// character references in the text.
TEST(WebVtt, CuesKeepTheirTimesAndPlainText) {
    const auto cues = parseWebVtt(
        "WEBVTT\n\nNOTE a remark\n\n"
        "00:00:01.000 --> 00:00:03.500\nThe tide is turning.\nGet the boats in.\n\n"
        "intro\r\n00:05.250 --> 00:08.000 align:center\r\nFish &amp; chips <i>for two</i>.\r\n\r\n"
        "01:00:00.000 --> 01:00:02.000\n&lt;door&gt;&nbsp;slams\n");
    EXPECT_THAT(cues, ::testing::ElementsAre(TextCue{1, 3.5, "The tide is turning.\nGet the boats in."},
                                             TextCue{5.25, 8, "Fish & chips for two."},
                                             TextCue{3600, 3602, "<door>\u00A0slams"}));
}

// Each timing line stands alone in a small file, so a refused line leaves no cues at all. Hours
// may have more than two digits: 123 × 3600 = 442800 seconds.
TEST(WebVtt, TimingLinesAreReadAsTheFormatSays) {
    struct Case {
        const char* timing;
        std::optional<std::pair<double, double>> cue;  // none: the block gives no cue
    };
    const Case cases[] = {
        {"00:00:01.000 --> 00:00:02.500", std::pair(1.0, 2.5)},
        {"0:00:01.000 --> 0:00:02.000", std::pair(1.0, 2.0)},  // one digit of hours
        {"123:00:00.000 --> 123:00:01.000", std::pair(442800.0, 442801.0)},
        {"01:02.003 --> 01:04.000", std::pair(62.003, 64.0)},
        {"\f00:01.000\f-->\f00:02.000\f", std::pair(1.0, 2.0)},
        {"00:01.000-->00:02.000align:start", std::pair(1.0, 2.0)},
        {"00:00:03.000 --> 00:00:01.000", std::nullopt},  // ends before it starts
        {"00:00:01.000 --> ", std::nullopt},
        {"1:02.000 --> 1:03.000", std::nullopt},  // one digit is hours, and then seconds are missing
        {"60:00.000 --> 61:00.000", std::nullopt},
        {"00:61.000 --> 01:02.000", std::nullopt},
        {"00:00:01.00 --> 00:00:02.000", std::nullopt},
        {"00:00:01.0000 --> 00:00:02.000", std::nullopt},
        {"00:-1:01.000 --> 00:00:02.000", std::nullopt},
        {"00:00:01,000 --> 00:00:02,000", std::nullopt},
        {"00:00:01.000 -> 00:00:02.000", std::nullopt},
        {"12345678901:00:00.000 --> 12345678901:00:01.000", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto cues = parseWebVtt(std::string("WEBVTT\n\n") + c.timing + "\ntext\n");
        // Refused lines have no expected pair, so the loop must move on before c.cue is
        // dereferenced below.
        if (!c.cue) {
            EXPECT_TRUE(cues.empty()) << c.timing;
            continue;
        }
        // Exact comparison of doubles works here: 62003 / 1000 rounds to the same double as the
        // literal 62.003.
        EXPECT_THAT(cues, ::testing::ElementsAre(TextCue{c.cue->first, c.cue->second, "text"})) << c.timing;
    }
}

TEST(WebVtt, OnlyAFileThatStartsWithTheSignatureHasCues) {
    // The leading blank line ends the header. Dropping these two characters, as substr(2) does in
    // the table, leaves a file that opens with its timing line.
    const std::string cue = "\n\n00:01.000 --> 00:02.000\ntext\n";
    struct Case {
        std::string file;
        std::size_t cues;
    };
    const Case cases[] = {
        {"WEBVTT" + cue, 1},
        {"\xEF\xBB\xBFWEBVTT" + cue, 1},
        {"WEBVTT - a title" + cue, 1},
        {"WEBVTT\ttitle" + cue, 1},
        {"WEBVTTX" + cue, 0},
        {" WEBVTT" + cue, 0},
        {cue.substr(2), 0},
        {"", 0},
        {"WEBVTT", 0},
        {"webvtt" + cue, 0},
        {"-->", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(parseWebVtt(c.file).size(), c.cues) << c.file;
}

// The third cue lies inside the second, so the cases step into it and back out. At 3 and 8 a cue
// has just ended and no other covers the moment.
TEST(WebVtt, TheCueOfAMomentIsTheLatestThatCoversIt) {
    const std::vector<TextCue> cues{{0, 3, "one"}, {5, 8, "two"}, {6, 7, "three"}};
    struct Case {
        double at;
        std::optional<std::string> text;
    };
    const Case cases[] = {{0, "one"},     {2.99, "one"}, {3, std::nullopt}, {5, "two"},
                          {6.5, "three"}, {7, "two"},    {8, std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(cueText(cues, c.at), c.text) << c.at;
}

}  // namespace
}  // namespace media
