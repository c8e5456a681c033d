/*
 * Checks the caption readers and the service that times their cues, with tables of small files and
 * the cues expected from them. The reader tests call the parsing functions on byte strings, and
 * one runs the same files through the stream reader in `media` as well. The service tests drive
 * whole loads: routed answers take the place of the network, the clock is moved by hand, and the
 * fixture is itself the delegate, recording each show and hide with its playback position. The
 * expected event strings thus pin both the order and the time of what the viewer sees.
 */
#include "tvOS/Screens/Player/LegacyCaptions/OVCaptionParser.h"

#include <gmock/gmock.h>

#include "media/LegibleText.h"
#include "shared/Testing/AppTest.h"
#include "tvOS/Screens/Player/LegacyCaptions/OVCaptionService.h"

namespace orvio {

// googletest finds this printer by argument-dependent lookup, so it has to stay in the namespace
// of `OVCaption`; inside the unnamed namespace below it would not be found. Cues without text
// print as "(none)", which tells them apart from cues with empty text.
void PrintTo(const OVCaption& caption, std::ostream* out) {
    *out << caption.startTime << " --> " << caption.endTime << " \"" << caption.text.value_or("(none)") << "\"";
}

namespace {

using Cues = std::vector<OVCaption>;

OVCaption cue(double start, double end, std::optional<std::string> text) {
    return OVCaption{start, end, std::move(text)};
}

// Each row goes through `parseVtt` alone. The rows first cover the accepted forms (line ends,
// short stamps, identifiers, entities), then broken input, where the readable cues must survive:
// in "unreadable stamps" three blocks are dropped and the fourth still gives 3 to 4 seconds.
TEST(OVCaptionParserVtt, SmallFiles) {
    struct Case {
        const char* what;
        // A `std::string`, not a C string, because the binary row holds a NUL byte, which is kept
        // by giving the length 4 explicitly.
        std::string file;
        Cues expected;
    };
    // Stamps are cut to the hundredth, not rounded: 00:01:02.345 is 60 + 2.34 = 62.34. In the
    // entity row "&amp;lt;" becomes "&lt;" and stays so, since a second pass would turn it into
    // "<". In the binary row the NUL comes out as the three bytes of U+FFFD, while the bytes FF
    // and FE pass through unchanged.
    const Case cases[] = {
        {"two cues, LF",
         "WEBVTT\n\n00:00:01.500 --> 00:00:03.250\nHello\n\n00:01:02.345 --> 00:01:04.000 align:start\n"
         "<i>Two</i>\nlines\n",
         {cue(1.5, 3.25, "Hello"), cue(62.34, 64, "Two\nlines")}},
        {"CRLF line ends",
         "WEBVTT\r\n\r\n00:00:01.000 --> 00:00:02.000\r\nA\r\n\r\n00:00:03.000 --> 00:00:04.000\r\nB\r\n",
         {cue(1, 2, "A"), cue(3, 4, "B")}},
        {"CR line ends",
         "WEBVTT\r\r00:00:01.000 --> 00:00:02.000\rA\r\r00:00:03.000 --> 00:00:04.000\rB",
         {cue(1, 2, "A"), cue(3, 4, "B")}},
        {"last cue without a final line feed", "WEBVTT\n\n00:00:01.000 --> 00:00:02.000\nEnd", {cue(1, 2, "End")}},
        {"short stamps without hours", "WEBVTT\n\n01:02.345 --> 01:04.500\nShort", {cue(62.34, 64.5, "Short")}},
        {"identifiers, notes and lines before the header",
         "junk\nWEBVTT - title\n\nNOTE a comment\n\ncue-1\n00:00:05.000 --> 00:00:06.000\nX\n",
         {cue(5, 6, "X")}},
        {"empty cue text", "WEBVTT\n\n00:00:01.000 --> 00:00:02.000\n\n", {cue(1, 2, "")}},
        {"entities decoded once",
         "WEBVTT\n\n00:00:01.000 --> 00:00:02.000\n&amp;lt; &quot;a&quot; &apos;b&apos; &lt;&gt; &nbsp;\n",
         {cue(1, 2, "&lt; \"a\" 'b' <> \u00A0")}},
        {"byte-order mark", "\xEF\xBB\xBFWEBVTT\n\n00:00:01.000 --> 00:00:02.000\nB\n", {cue(1, 2, "B")}},
        // Hostile or broken input: no cue, or only the readable ones, and never a crash.
        {"no header", "00:00:01.000 --> 00:00:02.000\nA\n", {}},
        {"header not at the start of its line", " WEBVTT\n\n00:00:01.000 --> 00:00:02.000\nA\n", {}},
        {"empty file", "", {}},
        {"arrow only", "WEBVTT\n\n-->\n-->-->\n --> \nA\n", {}},
        {"unreadable stamps",
         "WEBVTT\n\naa:bb:cc.ddd --> 00:00:02.000\nA\n\n00:00:01 --> 00:00:02.000\nB\n"
         "\n99999999999:00:00.000 --> 00:00:02.000\nC\n\n00:00:03.000 --> 00:00:04.000\nD\n",
         {cue(3, 4, "D")}},
        {"binary bytes",
         std::string("WEBVTT\n\n00:00:01.000 --> 00:00:02.000\n") + std::string("\xff\xfe\x00\x01", 4),
         {cue(1, 2, std::string("\xff\xfe\xEF\xBF\xBD\x01", 6))}},
    };
    // Compares the number of cues, their order, their texts and their times, the times as exact
    // doubles through the defaulted `==` of `OVCaption`.
    for (const auto& c : cases) EXPECT_EQ(OVCaptionParser::parseVtt(c.file), c.expected) << c.what;
}

// Caption files of our own through both readers: the player's, for a stream's subtitles, and the sidecar one. Both
// must show the viewer the same cues, with the same text.
TEST(CaptionReaders, BothReadWhatTheViewerShouldSee) {
    // A neutral form of the expected cue, because the two readers return different types; it is
    // turned into each of them when compared.
    struct Cue {
        double start;
        double end;
        std::string text;
    };
    struct Case {
        const char* what;
        std::string file;
        std::vector<Cue> cues;
    };
    const std::string header = "WEBVTT\n\n";
    // The rejected times each break one rule: ".5" has too few fraction digits, "00:02" has no
    // fraction, 60 is out of range for seconds, and "1:00.000" has a one-digit minute. One-digit
    // hours are accepted, as the row above them shows. The NUL row splits its expected literal
    // because a hex escape takes every hex digit that follows, so "\xBD" directly before "B" would
    // be read as one longer escape.
    const Case cases[] = {
        {"markup is not text",
         header + "00:01.000 --> 00:02.000\n<i>Gulls</i> <b>cry</b>, <v Ann>come</v> <c.yellow>in</c>\n"
                  "<ruby>\xE6\xBC\xA2<rt>kan</rt></ruby> <lang fr>oui</lang><00:01.500> <u>now</u>\n",
         {{1, 2, "Gulls cry, come in\n\xE6\xBC\xA2kan oui now"}}},
        {"character references",
         header + "00:01.000 --> 00:02.000\n&quot;Fish&quot; &#39;n&#x27; chips &copy; &lrm;x &amp;amp; &lt;i&gt;\n",
         {{1, 2, "\"Fish\" 'n' chips \xC2\xA9 \xE2\x80\x8Ex &amp; <i>"}}},
        {"a timing line ends the cue before it",
         header + "00:01.000 --> 00:02.000\nOne\n00:03.000 --> 00:04.000\nTwo\nlines\n00:05.000 --> 00:06.000\n"
                  "00:07.000 --> 00:08.000\nFour\n",
         {{1, 2, "One"}, {3, 4, "Two\nlines"}, {5, 6, ""}, {7, 8, "Four"}}},
        {"hours of one digit", header + "0:00:01.000 --> 0:00:02.000\nA\n", {{1, 2, "A"}}},
        {"lone CR line ends",
         "WEBVTT\r\r00:01.000 --> 00:02.000\rA\r\r00:03.000 --> 00:04.000\rB\r",
         {{1, 2, "A"}, {3, 4, "B"}}},
        {"form feeds around the times", header + "\f00:01.000\f-->\f00:02.000\f\nA\n", {{1, 2, "A"}}},
        {"times the format rejects",
         header + "00:01.5 --> 00:02.000\nA\n\n00:01.000 --> 00:02\nB\n\n00:60.000 --> 01:00:00.000\nC\n\n"
                  "1:00.000 --> 2:00.000\nD\n\n00:00:01.000 --> 00:00:02.000\nE\n",
         {{1, 2, "E"}}},
        {"NUL bytes",
         header + "00:01.000 --> 00:02.000\n" + std::string("A\0B", 3) + "\n",
         {{1, 2,
           "A\xEF\xBF\xBD"
           "B"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto stream = media::parseWebVtt(c.file);
        const auto file = OVCaptionParser::parseVtt(c.file);
        // Both counts are asserted before the loop indexes the lists, so a reader that returns too
        // few cues ends the test here instead of reading out of bounds.
        ASSERT_EQ(stream.size(), c.cues.size());
        ASSERT_EQ(file.size(), c.cues.size());
        for (std::size_t i = 0; i < c.cues.size(); ++i) {
            const auto& want = c.cues[i];
            // The extra parentheses keep the commas inside the braces from being taken as separate
            // macro arguments.
            EXPECT_EQ(stream[i], (media::TextCue{want.start, want.end, want.text})) << "stream, cue " << i;
            EXPECT_EQ(file[i], cue(want.start, want.end, want.text)) << "file, cue " << i;
        }
    }
}

// Calls `timeInterval` directly. It is looser than the WebVTT reader about the fraction: "10:00.1"
// gives 600.1 here, while a cue timed "00:01.5" is refused by `parseVtt` in the test above.
TEST(OVCaptionParserVtt, StampsAreReadToTheHundredth) {
    struct Case {
        const char* stamp;
        std::optional<double> seconds;
    };
    // 01:02:03.459 is 3600 + 120 + 3 + 0.45 = 3723.45, with the last digit cut. Blanks around a
    // stamp are accepted. Sixty minutes, no colon, no fraction, letters and an empty stamp each
    // give no value.
    const Case cases[] = {{"00:00:01.500", 1.5}, {"01:02:03.459", 3723.45},  {"00:00:01.00", 1.0},
                          {"10:00.1", 600.1},    {" 00:00:02.000 ", 2.0},    {"00:60:00.000", std::nullopt},
                          {"1.5", std::nullopt}, {"00:00:01", std::nullopt}, {"a:b:c.d", std::nullopt},
                          {"", std::nullopt}};
    for (const auto& c : cases) {
        auto value = OVCaptionParser::timeInterval(c.stamp);
        // Checked with ASSERT so that below, a present `value` also means `c.seconds` may be
        // dereferenced.
        ASSERT_EQ(value.has_value(), c.seconds.has_value()) << c.stamp;
        if (value) {
            EXPECT_DOUBLE_EQ(*value, *c.seconds) << c.stamp;
        }
    }
}

TEST(OVCaptionParserVtt, LiveRollingFilesAreRecognised) {
    // Gives every cue the same times, since the check looks at the texts.
    auto texts = [](std::vector<std::string> lines) {
        Cues out;
        for (auto& l : lines) out.push_back(cue(0, 1, l));
        return out;
    };
    // Five texts make four neighbouring pairs, each containing the one before: 4 is more than 3,
    // so the file counts as live. With four texts there are three such pairs, which is not enough.
    EXPECT_TRUE(OVCaptionParser::checkIfLive(texts({"A", "A B", "A B C", "A B C D", "A B C D E"})));
    EXPECT_FALSE(OVCaptionParser::checkIfLive(texts({"A", "A B", "A B C", "A B C D"})));  // exactly 3
    EXPECT_FALSE(OVCaptionParser::checkIfLive(texts({"A", "B", "C", "D", "E", "F"})));
    std::vector<std::string> late(12, "x");
    // "n0" to "n11" fill the first 12 places, and none contains its predecessor ("n10" does not
    // hold "n9"), so the count over them is 0.
    for (int i = 0; i < 12; ++i) late[static_cast<std::size_t>(i)] = "n" + std::to_string(i);
    // These add four matching pairs, starting with "n11" inside "n11 a". They would pass the limit
    // of 3 if cues after the twelfth were counted.
    late.insert(late.end(), {"n11 a", "n11 a b", "n11 a b c", "n11 a b c d"});
    EXPECT_FALSE(OVCaptionParser::checkIfLive(texts(late)));  // only the first 12 are looked at
}

// Covers the XML reader: attributes to times, title text to lines, and what is kept when the
// document breaks off.
TEST(OVCaptionParserXml, TitlesBecomeCues) {
    struct Case {
        const char* what;
        std::string file;
        Cues expected;
    };
    // "|" becomes a line break while a real line feed is dropped, so "a\nb" gives "ab". The pound
    // sign comes out as the bytes of U+266B, a music note. An absent "end" leaves the time at 0
    // and an empty title leaves the text unset, not empty. A title still open at the fault gives
    // no cue.
    const Case cases[] = {
        {"fixture form",
         R"(<?xml version="1.0" encoding="UTF-8"?><captions><title start="00:00:01.00" end="00:00:03.50">The tide.|Boats &amp; nets.</title>)"
         R"(<title start="00:00:05.00" end="00:00:07.25">£ song</title></captions>)",
         {cue(1, 3.5, "The tide.\nBoats & nets."), cue(5, 7.25, "\xE2\x99\xAB song")}},
        {"empty title and a missing attribute",
         R"(<captions><title start="00:00:01.00"/></captions>)",
         {cue(1, 0, std::nullopt)}},
        {"line feeds inside a title are dropped",
         "<captions><title start=\"00:00:01.00\" end=\"00:00:02.00\">a\nb</title></captions>",
         {cue(1, 2, "ab")}},
        {"not well formed: the cues before the fault",
         R"(<captions><title start="00:00:01.00" end="00:00:02.00">A</title><title>)",
         {cue(1, 2, "A")}},
        {"not XML", "WEBVTT\n\n00:00:01.000 --> 00:00:02.000\nA\n", {}},
        // A document declaring entities is refused before its first cue: nothing is expanded.
        {"entity expansion is refused",
         R"(<!DOCTYPE c [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;">]><c><title start="00:00:01.00" end="00:00:02.00">&b;</title></c>)",
         {}},
        {"an undeclared entity ends the file there",
         R"(<c><title start="00:00:01.00" end="00:00:02.00">A</title><title start="00:00:03.00" end="00:00:04.00">&b;</title></c>)",
         {cue(1, 2, "A")}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OVCaptionParser::parseXml(c.file), c.expected) << c.what;
    }
}

TEST(OVCaptionServiceAddresses, XmlFilesAreReadUnderTheCaptionBase) {
    // Ends with a slash because the file name is appended to it directly.
    const std::string base = "https://web.example/web/orvio/captions/";
    struct Case {
        const char* address;
        std::optional<std::string> expected;
    };
    // In the second row the name is cut at "?" before its extension is removed, so "X1.xml?x=1"
    // gives "X1". "Y2.XML" loses its extension whatever its case and gets ".xml" in lower case. A
    // bare host leaves no name, hence no address.
    const Case cases[] = {
        {"https://cdn.example/streams/vod/_definst_/PPLN0101.xml",
         "https://web.example/web/orvio/captions/PPLN0101.xml"},
        // The file is what follows the last marker, folders included.
        {"https://cdn.example/a/_definst_/b/_definst_/X1.xml?x=1", "https://web.example/web/orvio/captions/X1.xml"},
        {"https://cdn.example/vod/_definst_/shows/X3.xml", "https://web.example/web/orvio/captions/shows/X3.xml"},
        // Another marker names nothing: the last path component is the file.
        {"https://cdn.example/vod/orviocaptions/X4.xml", "https://web.example/web/orvio/captions/X4.xml"},
        {"https://cdn.example/other/Y2.XML", "https://web.example/web/orvio/captions/Y2.xml"},
        {"https://cdn.example/", std::nullopt},
    };
    for (const auto& c : cases) {
        auto url = OVCaptionService::xmlCaptionURL(*foundation::URL::parse(c.address), base);
        EXPECT_EQ(url ? std::optional<std::string>(url->absoluteString()) : std::nullopt, c.expected) << c.address;
    }
}

// The fixture plays the player screen: on each show it asks for the next cue from the current
// position, which keeps the chain of cues going.
class OVCaptionServiceTest : public testing::AppTest, public OVCaptionServiceDelegate {
protected:
    // Reports from whichever service is calling go into one list, so a test with two services
    // tells them apart by order.
    void captionServiceDidDetermineWhetherCaptionsExist(OVCaptionService&, bool exist,
                                                        const std::optional<foundation::URL>&) override {
        reports.push_back(exist);
    }
    // Playback starts at 0 when the test does and runs with the clock, moved by `seek`: the delegate hands the
    // service the playback position, as the player screen does.
    double position() { return now().timeIntervalSince1970() - kStartSeconds + seekedBy; }
    // `position()` already includes `seekedBy`, so adding the difference makes it equal `to`: at
    // 25 with no earlier seek, going to 37.5 adds 12.5. Seeking back adds a negative amount.
    void seek(double to) { seekedBy += to - position(); }
    void displayCaption(const OVCaption& caption) override {
        events.push_back("show " + caption.text.value_or("") + " at " + std::to_string(position()));
        // The service arranges one show at a time; without this call nothing would follow the
        // first cue.
        if (service) service->scheduleNextCaptionFromInterval(position());
    }
    void hideCaption(const OVCaption& caption) override {
        events.push_back("hide " + caption.text.value_or("") + " at " + std::to_string(position()));
    }
    // The empty deleter lets a `shared_ptr` point at the fixture without owning it. The service
    // holds its delegate weakly, so a test must keep the returned pointer in a local for as long
    // as it expects calls.
    std::shared_ptr<OVCaptionServiceDelegate> self() {
        return std::shared_ptr<OVCaptionServiceDelegate>(this, [](OVCaptionServiceDelegate*) {});
    }

    // Owned here because the timers hold the service weakly.
    std::shared_ptr<OVCaptionService> service;
    std::vector<bool> reports;
    std::vector<std::string> events;
    double seekedBy = 0;
};

TEST_F(OVCaptionServiceTest, ShowsEachCueForItsLengthUntilStopped) {
    route("GET", "https://cdn.example/c/ep.vtt",
          Answer::status(200,
                         "WEBVTT\n\n00:00:01.000 --> 00:00:02.000\nOne\n\n00:00:04.000 --> 00:00:04.500\nTwo\n\n"
                         "00:00:09.000 --> 00:00:10.000\nThree\n"));
    route("GET", "https://cdn.example/c/missing.vtt", Answer::status(404));
    auto delegate = self();
    service = OVCaptionService::make("https://web.example/captions/");
    service->delegate = delegate;
    service->loadCaptionsForUrl(foundation::URL::parse("https://cdn.example/c/ep.vtt"));
    // The load passes through a background queue before it reports on the main queue, so the test
    // waits for the report before scheduling.
    ASSERT_TRUE(runUntil([&] { return !reports.empty(); }));
    EXPECT_EQ(reports, std::vector<bool>{true});
    EXPECT_FALSE(service->isLive());
    service->scheduleNextCaptionFromInterval(0);
    // Five seconds take in the first two cues. Showing the second at 4 has already arranged the
    // third for 9.
    advance(5);
    EXPECT_THAT(events, ::testing::ElementsAre("show One at 1.000000", "hide One at 2.000000", "show Two at 4.000000",
                                               "hide Two at 4.500000"));
    service->stopCaptions();
    // Runs past 9, when the third cue would have been shown, so the unchanged count proves that
    // its show was cancelled.
    advance(10);
    EXPECT_EQ(events.size(), 4u);

    auto missing = OVCaptionService::make("https://web.example/captions/");
    missing->delegate = delegate;
    missing->loadCaptionsForUrl(foundation::URL::parse("https://cdn.example/c/missing.vtt"));
    ASSERT_TRUE(runUntil([&] { return reports.size() == 2; }));
    EXPECT_EQ(reports[1], false);
    // An unknown extension reports nothing and reads nothing (the strict session would fail the test).
    missing->loadCaptionsForUrl(foundation::URL::parse("https://cdn.example/c/ep.srt"));
    settle();
    EXPECT_EQ(reports.size(), 2u);
}

// A live, rolling file: each cue shows 2 seconds before its start and stays until 1 second after its end, whether
// the schedule reaches it or the playhead lands inside that time.
TEST_F(OVCaptionServiceTest, LiveCuesShowTwoSecondsEarlyAndStayASecondLonger) {
    // Five texts, each containing the one before, are the fewest that make `checkIfLive` true.
    route("GET", "https://cdn.example/live/news.vtt",
          Answer::status(200,
                         "WEBVTT\n\n00:00:10.000 --> 00:00:12.000\nGulls\n\n"
                         "00:00:20.000 --> 00:00:21.500\nGulls cry\n\n"
                         "00:00:30.000 --> 00:00:32.000\nGulls cry over\n\n"
                         "00:00:40.000 --> 00:00:42.000\nGulls cry over the\n\n"
                         "00:00:50.000 --> 00:00:52.000\nGulls cry over the harbour\n"));
    auto delegate = self();
    service = OVCaptionService::make("https://web.example/captions/");
    service->delegate = delegate;
    service->loadCaptionsForUrl(foundation::URL::parse("https://cdn.example/live/news.vtt"));
    ASSERT_TRUE(runUntil([&] { return !reports.empty(); }));
    ASSERT_TRUE(service->isLive());
    service->scheduleNextCaptionFromInterval(0);
    // The cue from 10 to 12 shows at 10 - 2 = 8 and lasts 2 + 3 = 5 seconds, until 13. The next,
    // 20 to 21.5, shows at 18 for 4.5 seconds.
    advance(25);
    EXPECT_THAT(events, ::testing::ElementsAre("show Gulls at 8.000000", "hide Gulls at 13.000000",
                                               "show Gulls cry at 18.000000", "hide Gulls cry at 22.500000"));

    // The playhead moved before a cue's early show, into it, and into the second after the cue's end.
    struct Case {
        double to;
        std::vector<std::string> events;
    };
    // The cue from 40 to 42 covers 38 up to 43. At 37.5 nothing is covered, so the first event is
    // a hide with an empty caption, and the show follows half a second later. At 38.5 and 42.5 the
    // cue shows at once and still ends at 43, after 4.5 and 0.5 seconds.
    const Case cases[] = {
        {37.5,
         {"hide  at 37.500000", "show Gulls cry over the at 38.000000", "hide Gulls cry over the at 43.000000",
          "show Gulls cry over the harbour at 48.000000"}},
        {38.5,
         {"show Gulls cry over the at 38.500000", "hide Gulls cry over the at 43.000000",
          "show Gulls cry over the harbour at 48.000000"}},
        {42.5,
         {"show Gulls cry over the at 42.500000", "hide Gulls cry over the at 43.000000",
          "show Gulls cry over the harbour at 48.000000"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to);
        events.clear();
        seek(c.to);
        // Also has to drop what the previous round left behind, such as the hide of the harbour
        // cue due at 53.
        service->followPlayhead(position(), true);
        // Every round stops at 48.5, after the last cue appears at 48 and before its hide.
        advance(48.5 - c.to);
        EXPECT_EQ(events, c.events);
    }
    service->stopCaptions();
}

}  // namespace
}  // namespace orvio
