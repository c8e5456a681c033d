// Cue text as the viewer reads it (the files' own reading is tested through both caption readers).
#include <gtest/gtest.h>

#include "media/WebVtt.h"

namespace media {
namespace {

TEST(CueText, ReadsAsTheViewerShouldSeeIt) {
    struct Case {
        const char* text;
        const char* shown;
    };
    const Case cases[] = {
        {"<i>Gulls</i> <b>crying</b> <u>far</u>", "Gulls crying far"},
        {"<c.loud.red>Hey</c> <v.first Ann Lee>there</v> <lang en-GB>mate</lang>", "Hey there mate"},
        {"<ruby>Kan<rt>kan</rt></ruby>ji<00:00:01.500>!", "Kankanji!"},
        {"a <unknown x>b</unknown> </i>c <>d", "a b c d"},
        {"cut <i class", "cut "},
        {"x < y, 2 > 1", "x  1"},
        {"&amp; &lt; &gt; &quot; &apos; &nbsp;|", "& < > \" ' \u00A0|"},
        {"&lrm;&rlm;&copy;&eacute;&hellip;&mdash;&sung;", "\u200E\u200F\u00A9\u00E9\u2026\u2014\u266A"},
        {"&#39;&#x27;&#X27;&#8364;&#x1F600;", "'''\u20AC\U0001F600"},
        {"&#0; &#xD800; &#x110000; &#99999999999999999999; &#x80;", "\uFFFD \uFFFD \uFFFD \uFFFD \u20AC"},
        {"&amp &copy2 &notit; &ampx", "& \u00A92 \u00ACit; &x"},  // legacy names need no ";"
        {"&apos &lrm &nosuch; & amp; &#; &#x; &", "&apos &lrm &nosuch; & amp; &#; &#x; &"},
        {"&amp;lt; &lt;i&gt;", "&lt; <i>"},  // decoded once, and never read as a tag
    };
    for (const auto& c : cases) EXPECT_EQ(decodeCueText(c.text), c.shown) << c.text;
}

// Named references come from HTML's whole table, and the longest name the text starts with wins.
TEST(CueText, ReadsEveryNamedReferenceByItsLongestName) {
    struct Case {
        const char* text;
        const char* shown;
    };
    const Case cases[] = {
        {"&notin; &not; &notin &notinva;", "\u2209 \u00AC \u00ACin \u2209"},  // "not" is legacy, "notin" is not
        {"&ClockwiseContourIntegral;", "\u2232"},
        {"&CounterClockwiseContourIntegral;.", "\u2233."},                    // the longest name of all
        {"&nsubE; &NotEqualTilde; &fjlig;", "\u2AC5\u0338 \u2242\u0338 fj"},  // two code points each
        {"&amp &ampamp; &AMP; &Amp;", "& &amp; & &Amp;"},                     // legacy without ";"; "Amp" is no name
        {"&Notin; &nosuch; &notinE &lang;&rang;", "&Notin; &nosuch; \u00ACinE \u27E8\u27E9"},
        {"&zwnj;&ZeroWidthSpace;&dollar;&bne;", "\u200C\u200B$=\u20E5"},
    };
    for (const auto& c : cases) EXPECT_EQ(decodeCueText(c.text), c.shown) << c.text;
}

}  // namespace
}  // namespace media
