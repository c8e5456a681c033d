/*
 * Checks how DateFormatter turns instants into text and text into instants, pattern by pattern.
 * The tests build a formatter with one helper, then hand another a table of texts, each with the
 * Unix time it must yield or nullopt where it must be refused; the opposite direction compares
 * string() with exact text. The fixture pins the device zone to London, so a formatter without a
 * zone of its own does not depend on the machine running the test. Later tests cover round trips,
 * use from several threads, copies, defaults and the abort on an unsupported pattern letter.
 */
#include "foundation/DateFormatter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace foundation {
namespace {

// 2023-05-01 00:00 UTC is 1682899200, and 10 h 20 min 30 s adds 37230. Many expected values below
// are written as offsets from this instant.
constexpr double k20230501T102030Z = 1682936430;
// Midnight UTC on 1 January 2000. A pattern without date fields parses onto this day, so a
// time-only text is expected as this value plus its seconds since midnight.
constexpr double kJan2000 = 946684800;

// Builds a strict formatter unless lenient is passed. A nullopt zone leaves the device zone in
// charge, and the fixed locale keeps day names, month names and AM/PM independent of the machine's
// settings.
DateFormatter formatter(const char* pattern, std::optional<TimeZone> zone, bool lenient = false) {
    DateFormatter f;
    f.setDateFormat(pattern);
    f.setTimeZone(std::move(zone));
    f.setLocale(Locale::enUSPOSIX());
    f.setLenient(lenient);
    return f;
}

struct ParseCase {
    const char* text;
    // Seconds since 1970, or nullopt when the parse must fail.
    std::optional<double> expected;
};

// Runs each case through date(). A case that should parse but does not ends this helper early,
// because ASSERT_TRUE returns from the function it stands in; the calling test still goes on with
// its next statement.
void expectParses(const DateFormatter& f, std::initializer_list<ParseCase> cases) {
    for (const auto& c : cases) {
        // Failures in a loop share one source line, so the trace names the text and pattern that
        // caused them.
        SCOPED_TRACE(std::string("\"") + c.text + "\" with \"" + f.dateFormat() + "\"");
        const auto parsed = f.date(c.text);
        if (!c.expected) {
            // The streamed part is evaluated only when the check fails, which is exactly when
            // parsed holds a value, so the dereference never meets an empty optional.
            EXPECT_FALSE(parsed) << "parsed as " << parsed->timeIntervalSince1970();
        } else {
            ASSERT_TRUE(parsed);
            // Allows 4 units in the last place. Near 1.68e9 one unit is about 0.24 microseconds,
            // so rounding in a sum such as base + 0.123 passes while an error of one millisecond
            // still fails.
            EXPECT_DOUBLE_EQ(parsed->timeIntervalSince1970(), *c.expected);
        }
    }
}

class DateFormatterTest : public ::testing::Test {
protected:
    // The device zone is London for every test: its daylight-saving changes show in local readings.
    core::ScopedOverride<TimeZone> deviceZone = TimeZone::overrideCurrentForTest(*TimeZone::named("Europe/London"));
};

// Strict parsing must consume the whole text: stray spaces, a leftover digit, a missing field or a
// day the month does not have all give nullopt. A short field such as "5" for MM is accepted here
// because separators mark where it ends.
TEST_F(DateFormatterTest, LocalPatternInTheDeviceZone) {
    const auto f = formatter("yyyy-MM-dd HH:mm:ss", std::nullopt);
    // In May London is an hour ahead of UTC, so the local reading 10:20:30 is 09:20:30 UTC, 3600
    // seconds before the constant. The January case needs no such shift. On 26 March 01:30 does
    // not exist, and the expected instant is 01:30 UTC, which reads 02:30 BST. On 29 October 01:30
    // occurs twice, and the expected instant is 00:30 UTC, the BST one.
    const double bst = -3600;
    expectParses(f,
                 {
                     {"2023-05-01 10:20:30", k20230501T102030Z + bst},
                     {"2023-01-15 10:20:30", 1673778030},
                     {"2024-02-29 00:00:00", 1709164800},
                     {"2023-5-1 10:20:30", k20230501T102030Z + bst},
                     // Daylight-saving gap resolves forward, the repeated hour to the earlier instant.
                     {"2023-03-26 01:30:00", 1679794200},
                     {"2023-10-29 01:30:00", 1698539400},
                     {"2023-05-01T10:20:30Z", std::nullopt},
                     {"2023-05-01", std::nullopt},
                     {"", std::nullopt},
                     {"2023-05-01 10:20:30 ", std::nullopt},
                     {" 2023-05-01 10:20:30", std::nullopt},
                     {"2023-05-01 10:20:300", std::nullopt},
                     {"2023-05-01 10:20", std::nullopt},
                     {"2023-02-30 10:00:00", std::nullopt},
                     {"2023-02-29 10:00:00", std::nullopt},
                     {"2023-04-31 10:00:00", std::nullopt},
                     {"2023-13-01 10:00:00", std::nullopt},
                     {"2023-00-10 10:00:00", std::nullopt},
                     {"2023-05-00 10:00:00", std::nullopt},
                     {"2023-05-01 25:00:00", std::nullopt},
                     {"2023-05-01 24:00:00", std::nullopt},
                     {"2023-05-01 10:60:00", std::nullopt},
                     {"2023-05-01 10:20:60", std::nullopt},
                     {"+2023-05-01 10:20:30", std::nullopt},
                     {"2023-05-01 -1:20:30", std::nullopt},
                     {"\xef\xbc\x92\xef\xbc\x90\xef\xbc\x92\xef\xbc\x93-05-01 10:20:30", std::nullopt},  // full width
                 });
    EXPECT_EQ(f.string(Date(k20230501T102030Z)), "2023-05-01 11:20:30");
    // Half a second before the epoch must round down to -1, not towards zero: 23:59:59 UTC plus
    // one hour reads 00:59:59.
    EXPECT_EQ(f.string(Date(-0.5)), "1970-01-01 00:59:59");  // London kept BST all year in 1970
}

// Lenient mode changes what happens to out-of-range numbers, not to the shape of the text. 30
// February is two days past the 28th, hence 2 March, and hour 25 becomes 01:00 on the next day.
TEST_F(DateFormatterTest, LenientParsingCarriesImpossibleValuesOver) {
    const auto f = formatter("yyyy-MM-dd HH:mm:ss", TimeZone::utc(), true);
    expectParses(f, {
                        {"2023-02-30 10:00:00", 1677751200},  // 2 March
                        {"2023-05-01 25:00:00", 1682989200},  // 2 May 01:00
                        {"2023-13-01 00:00:00", 1704067200},  // January 2024
                        {"2023-05-01 10:20", std::nullopt},   // missing text is still missing
                    });
}

// When parsing, a single Z takes "Z", "+hhmm" or "+hh:mm". The offset is subtracted from the
// reading: 12:20:30+0200 and 00:20:30-1000 both give 10:20:30 UTC. Offset hours need two digits,
// and 24 hours or 60 minutes are out of range.
TEST_F(DateFormatterTest, BasicOffsetPattern) {
    const auto f = formatter("yyyy-MM-dd'T'HH:mm:ssZ", TimeZone::utc());
    expectParses(f,
                 {
                     {"2023-05-01T10:20:30Z", k20230501T102030Z},     {"2023-05-01T10:20:30+0000", k20230501T102030Z},
                     {"2023-05-01T12:20:30+0200", k20230501T102030Z}, {"2023-05-01T12:20:30+02:00", k20230501T102030Z},
                     {"2023-05-01T05:20:30-0500", k20230501T102030Z}, {"2023-05-01T15:50:30+05:30", k20230501T102030Z},
                     {"2023-05-01T00:20:30-1000", k20230501T102030Z}, {"2023-05-01T10:20:30", std::nullopt},
                     {"2023-05-01T10:20:30.123Z", std::nullopt},      {"2023-05-01 10:20:30Z", std::nullopt},
                     {"2023-05-01T10:20:30z", std::nullopt},          {"2023-05-01T10:20:30+02", std::nullopt},
                     {"2023-05-01T10:20:30+020", std::nullopt},       {"2023-05-01T10:20:30+02:0", std::nullopt},
                     {"2023-05-01T10:20:30+2:00", std::nullopt},      {"2023-05-01T10:20:30+2400", std::nullopt},
                     {"2023-05-01T10:20:30+0260", std::nullopt},      {"2023-05-01T10:20:30 +0200", std::nullopt},
                     {"2023-05-01T10:20:30+0200Z", std::nullopt},
                 });
    // Formatting is narrower than parsing: UTC comes out as +0000, although "Z" is also accepted
    // as input.
    EXPECT_EQ(f.string(Date(k20230501T102030Z)), "2023-05-01T10:20:30+0000");
    // The offset written is the one in force at the instant, so New York in May gives -0400 for
    // daylight saving time.
    EXPECT_EQ(formatter("yyyy-MM-dd'T'HH:mm:ssZ", TimeZone::named("America/New_York")).string(Date(k20230501T102030Z)),
              "2023-05-01T06:20:30-0400");
    EXPECT_EQ(formatter("yyyy-MM-dd'T'HH:mm:ssZ", TimeZone::named("Asia/Kolkata")).string(Date(k20230501T102030Z)),
              "2023-05-01T15:50:30+0530");
}

TEST_F(DateFormatterTest, OffsetInTheTextWinsOverTheZone) {
    // No zone set: the device zone must not shift a text that carries its own offset.
    const auto f = formatter("yyyy-MM-dd'T'HH:mm:ssZ", std::nullopt);
    // The second case shows that the offset is required: the device zone does not stand in for a
    // missing one.
    expectParses(f, {{"2023-05-01T12:20:30+0200", k20230501T102030Z}, {"2023-05-01T10:20:30", std::nullopt}});
}

// SSS takes exactly three digits, and ZZZZZ takes "Z" or an offset with a colon. "+0200", which a
// single Z accepts, is refused here.
TEST_F(DateFormatterTest, MillisecondsWithIsoOffsetPattern) {
    const auto f = formatter("yyyy-MM-dd'T'HH:mm:ss.SSSZZZZZ", TimeZone::utc());
    expectParses(f, {
                        {"2023-05-01T10:20:30.123Z", k20230501T102030Z + 0.123},
                        {"2023-05-01T10:20:30.000Z", k20230501T102030Z},
                        {"2023-05-01T12:20:30.500+02:00", k20230501T102030Z + 0.5},
                        {"2023-05-01T04:50:30.999-05:30", k20230501T102030Z + 0.999},
                        {"2023-05-01T10:20:30.12Z", std::nullopt},
                        {"2023-05-01T10:20:30.1234Z", std::nullopt},
                        {"2023-05-01T10:20:30Z", std::nullopt},
                        {"2023-05-01T10:20:30.123", std::nullopt},
                        {"2023-05-01T10:20:30.123+0200", std::nullopt},
                        {"2023-05-01T10:20:30.123+02", std::nullopt},
                        {"2023-05-01T10:20:30.-12Z", std::nullopt},
                    });
    struct Case {
        double at;
        std::optional<TimeZone> zone;
        const char* text;
    };
    // The double nearest to the base + 0.123 lies about 0.0000001 below it, so cutting off digits
    // without allowing for that would print .122. The first row demands .123 while the second
    // still demands .999 for .9999. The last row checks that a time just before 1970 borrows from
    // the previous second instead of giving a negative fraction.
    const Case cases[] = {
        {k20230501T102030Z + 0.123, TimeZone::utc(), "2023-05-01T10:20:30.123Z"},
        {k20230501T102030Z + 0.9999, TimeZone::utc(), "2023-05-01T10:20:30.999Z"},  // truncated, never rounded up
        {k20230501T102030Z, TimeZone::named("Asia/Kolkata"), "2023-05-01T15:50:30.000+05:30"},
        {k20230501T102030Z, TimeZone::named("America/New_York"), "2023-05-01T06:20:30.000-04:00"},
        {-0.001, TimeZone::utc(), "1969-12-31T23:59:59.999Z"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatter("yyyy-MM-dd'T'HH:mm:ss.SSSZZZZZ", c.zone).string(Date(c.at)), c.text);
    }
}

// Covers both ends of the 12-hour clock: 12 AM is hour 0 and 12 PM is hour 12. Parsing ignores the
// case of the marker, but hh accepts 1 to 12, so "00:15AM" and "13:15PM" fail.
TEST_F(DateFormatterTest, TwelveHourClock) {
    const double localEvening = k20230501T102030Z + 8 * 3600 + 9 * 60 - 30;  // 19:29:30 BST
    struct Case {
        const char* pattern;
        double at;
        const char* text;
    };
    // Subtracting 24 * 60 seconds moves the evening time back 24 minutes, from 19:29 to 19:05.
    // That single-digit minute tells m ("7:5") from mm ("7:05").
    const Case cases[] = {
        {"hh:mma", localEvening, "07:29PM"},         {"hh:mma", k20230501T102030Z, "11:20AM"},
        {"hh:mma", 1682895600, "12:00AM"},  // midnight BST
        {"hh:mma", 1682938800, "12:00PM"},  // noon BST
        {"h:m a", localEvening - 24 * 60, "7:5 PM"}, {"h:mm a", localEvening - 24 * 60, "7:05 PM"},
        {"h:mm a", 1682895600 + 3600, "1:00 AM"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatter(c.pattern, std::nullopt).string(Date(c.at)), c.text) << c.pattern;
    }
    // Parsing: the fields missing from the pattern read as 1 January 2000 (GMT in London).
    expectParses(formatter("hh:mma", std::nullopt), {
                                                        {"07:30PM", kJan2000 + 19.5 * 3600},
                                                        {"07:30pm", kJan2000 + 19.5 * 3600},
                                                        {"12:15AM", kJan2000 + 15 * 60},
                                                        {"12:15PM", kJan2000 + 12.25 * 3600},
                                                        {"00:15AM", std::nullopt},
                                                        {"13:15PM", std::nullopt},
                                                        {"07:30", std::nullopt},
                                                        {"07:30XM", std::nullopt},
                                                    });
    // Custom symbols replace the defaults in both directions: once they are set, "PM" no longer
    // parses.
    auto custom = formatter("h:mm a", TimeZone::utc());
    custom.setAmSymbol("a.m.");
    custom.setPmSymbol("p.m.");
    EXPECT_EQ(custom.string(Date(kJan2000 + 19.5 * 3600)), "7:30 p.m.");
    expectParses(custom, {{"7:30 p.m.", kJan2000 + 19.5 * 3600}, {"7:30 PM", std::nullopt}});
}

TEST_F(DateFormatterTest, QuotedLiteralsAndAbuttingFields) {
    const auto utc = TimeZone::utc();
    // Inside quotes a doubled apostrophe stands for one apostrophe, so 'o''clock' prints o'clock,
    // while the unquoted h between the literals is still a field.
    EXPECT_EQ(formatter("'at' h 'o''clock'", utc).string(Date(kJan2000 + 7 * 3600)), "at 7 o'clock");
    // Outside quotes, too, a doubled apostrophe is a literal one and opens no quoted section, so
    // HH is still read as the hour.
    EXPECT_EQ(formatter("''HH''", utc).string(Date(kJan2000)), "'00'");
    expectParses(formatter("'at' h 'o''clock'", utc),
                 {{"at 7 o'clock", kJan2000 + 7 * 3600}, {"at 7 oclock", std::nullopt}});
    // Numeric fields written without separators take exactly their width.
    expectParses(formatter("yyyyMMddHHmm", utc), {
                                                     {"202305011020", k20230501T102030Z - 30},
                                                     {"20230501102", std::nullopt},
                                                     {"2023050110200", std::nullopt},
                                                 });
    // The abutting pattern above has no seconds field, so its expected value drops the 30 seconds
    // of the constant.
    EXPECT_EQ(formatter("yyyyMMdd", utc).string(Date(k20230501T102030Z)), "20230501");
}

TEST_F(DateFormatterTest, NamesYearsAndLongOffsets) {
    const auto utc = TimeZone::utc();
    EXPECT_EQ(formatter("EEE, d MMM yyyy", utc).string(Date(k20230501T102030Z)), "Mon, 1 May 2023");
    EXPECT_EQ(formatter("EEEE d MMMM yy", utc).string(Date(k20230501T102030Z)), "Monday 1 May 23");
    // Year 1 has 365 days, so adding them to 0001-01-01 lands on 0002-01-01. The year is padded to
    // four digits.
    EXPECT_EQ(formatter("yyyy-MM-dd", utc).string(Date(-62135596800 + 365 * 86400)), "0002-01-01");
    // ZZZZ writes "GMT" followed by the offset, and plain "GMT" when the offset is zero.
    EXPECT_EQ(formatter("HH:mm ZZZZ", TimeZone::named("Asia/Kolkata")).string(Date(kJan2000)), "05:30 GMT+05:30");
    EXPECT_EQ(formatter("HH:mm ZZZZ", utc).string(Date(kJan2000)), "00:00 GMT");
    // Month names must match the locale, so "Mai" is refused.
    expectParses(formatter("EEE, d MMM yyyy HH:mm:ss Z", utc), {{"Mon, 1 May 2023 12:20:30 +0200", k20230501T102030Z},
                                                                {"Mon, 1 Mai 2023 12:20:30 +0200", std::nullopt}});
    // With yy the text "00" means 2000, and a four-digit year does not fit the field.
    expectParses(formatter("yy-MM-dd", utc), {{"00-01-01", kJan2000}, {"2000-01-01", std::nullopt}});
}

// Formats and parses with the same formatter, then compares exactly. The instants are whole
// seconds because two of the patterns write no fraction and would lose it.
TEST_F(DateFormatterTest, FormattedTextParsesBackToTheSameInstant) {
    const char* patterns[] = {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd'T'HH:mm:ssZ", "yyyy-MM-dd'T'HH:mm:ss.SSSZZZZZ"};
    // 1679794200 is half an hour after London's clocks go forward. 1698541200 - 1 is the last
    // second before they go back, which reads 01:59:59, a time that occurs twice; without an
    // offset it returns to the same instant because the earlier one is chosen. The last two lie in
    // 2100 and 1938.
    const double dates[] = {0, k20230501T102030Z, 1679794200, 1698541200 - 1, 4102444800, -1e9};
    for (const char* pattern : patterns) {
        for (const char* zone : {"Europe/London", "America/New_York", "Australia/Lord_Howe"}) {
            const auto f = formatter(pattern, TimeZone::named(zone));
            for (double at : dates) {
                const auto text = f.string(Date(at));
                const auto back = f.date(text);
                ASSERT_TRUE(back) << text;
                EXPECT_EQ(back->timeIntervalSince1970(), at) << pattern << " " << zone << " " << text;
            }
        }
    }
}

// One thread keeps changing the zone and the pattern while three others parse and format with the
// same object. Zone and pattern are set by separate calls, so a reader may meet any pairing of the
// two, and its checks must hold for all of them.
TEST_F(DateFormatterTest, SettersAndUseFromManyThreads) {
    DateFormatter f = formatter("yyyy-MM-dd'T'HH:mm:ssZ", TimeZone::utc());
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop changes it while the threads run; the rest is
        // shared by reference and outlives them through the joins below.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 300; ++i) {
                if (t == 0) {
                    f.setTimeZone(i % 2 ? TimeZone::utc() : *TimeZone::named("Asia/Tokyo"));
                    f.setDateFormat(i % 2 ? "yyyy-MM-dd'T'HH:mm:ssZ" : "yyyy-MM-dd'T'HH:mm:ssZZZZZ");
                } else {
                    // Both patterns accept an offset with a colon, and that offset decides the
                    // instant whichever zone is set.
                    const auto parsed = f.date("2023-05-01T12:20:30+02:00");
                    if (!parsed || parsed->timeIntervalSince1970() != k20230501T102030Z) ++failures;
                    const auto text = f.string(Date(k20230501T102030Z));
                    // The instant falls on 1 May in UTC and in Tokyo (19:20:30), so the prefix
                    // holds for both. The shortest possible result is "2023-05-01T10:20:30Z", 20
                    // characters.
                    if (text.rfind("2023-05-01T", 0) != 0 || text.size() < 20) ++failures;
                }
            }
        });
    }
    // Joining comes before failures is read, and destroying a thread that is still joinable would
    // end the program.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(failures, 0);
}

// Changing the copy's pattern must leave the original's output alone. The remaining checks pin the
// defaults: strict, AM/PM symbols, the device zone, and an empty pattern that formats to nothing
// and parses not even an empty text.
TEST_F(DateFormatterTest, CopiesAreIndependent) {
    auto original = formatter("HH:mm", TimeZone::utc());
    DateFormatter copy = original;
    copy.setDateFormat("HH");
    EXPECT_EQ(original.string(Date(kJan2000)), "00:00");
    EXPECT_EQ(copy.string(Date(kJan2000)), "00");
    EXPECT_TRUE(DateFormatter().amSymbol() == "AM" && DateFormatter().pmSymbol() == "PM");
    EXPECT_FALSE(DateFormatter().isLenient());
    EXPECT_FALSE(DateFormatter().date(""));
    EXPECT_EQ(DateFormatter().string(Date(kJan2000)), "");
    EXPECT_EQ(DateFormatter().timeZone().identifier(), "Europe/London");
}

// EXPECT_DEATH runs the statement in a child process and matches its error output against the
// pattern. It uses plain TEST because no zone is involved.
TEST(DateFormatterDeathTest, UnsupportedPatternLetterIsAMisuse) {
    EXPECT_DEATH(DateFormatter().setDateFormat("yyyy-MM-dd G"), "unsupported pattern letter 'G'");
}

}  // namespace
}  // namespace foundation
