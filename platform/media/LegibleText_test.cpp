// WebVTT text read into timed cues, and the cue of a moment.
#include <gmock/gmock.h>

#include "media/LegibleText.h"

namespace media {
namespace {

TEST(WebVtt, CuesKeepTheirTimesAndPlainText) {
    const auto cues = parseWebVtt(
        "WEBVTT\n\nNOTE a remark\n\n"
        "00:00:01.000 --> 00:00:03.500\nThe tide is turning.\nGet the boats in.\n\n"
        "intro\r\n00:05.250 --> 00:08.000 align:center\r\nFish &amp; chips <i>for two</i>.\r\n\r\n"
        "01:00:00.000 --> 01:00:02.000\n&lt;door&gt;&nbsp;slams\n");
    EXPECT_THAT(cues,
                ::testing::ElementsAre(TextCue{1, 3.5, "The tide is turning.\nGet the boats in."},
                                       TextCue{5.25, 8, "Fish & chips for two."}, TextCue{3600, 3602, "<door> slams"}));
}

TEST(WebVtt, BadTimingLinesAreSkippedAndNothingElseFails) {
    const char* bad[] = {
        "00:00:03.000 --> 00:00:01.000\nends before it starts",
        "00:00:01.000 --> \nno end",
        "0:00:01.000 --> 00:00:02.000\nminutes of one digit",
        "00:61.000 --> 01:02.000\nsixty-one seconds",
        "00:00:01.00 --> 00:00:02.000\ntwo digits of milliseconds",
        "00:-1:01.000 --> 00:00:02.000\na sign",
        "",
        "WEBVTT",
        "-->",
    };
    for (const char* text : bad) EXPECT_TRUE(parseWebVtt(text).empty()) << text;
}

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
