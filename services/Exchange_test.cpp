/*
 * Checks the request parser, the date forms, the two bounded stores, the masking of secrets in log
 * lines, and the fault rules' path matching and holds. Most tests are tables or direct calls with
 * fixed inputs, where the expected values spell out the edge cases. The hold test alone uses
 * threads: it parks calls in the background and waits for each to be counted before it acts on the
 * rule, since otherwise the order would be left to chance.
 */
#include "services/Exchange.h"

#include <gmock/gmock.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>

#include "services/Dates.h"
#include "services/FaultRules.h"
#include "services/HitStore.h"
#include "services/Recorder.h"

namespace orvio::services {
namespace {

TEST(RequestTarget, CollapsesSlashesDecodesSegmentsAndKeepsQueryOrder) {
    struct Case {
        std::string target, path;
        std::vector<std::string> segments;
    };
    // The cases with "%2F" and "%zz" show the order of work: the path keeps its escapes, the
    // segments are decoded after splitting, and an invalid escape stays as sent. The last case
    // shows that neither query nor fragment reaches the path.
    const Case cases[] = {
        {"/catalogue/v2//show/x", "/catalogue/v2/show/x", {"catalogue", "v2", "show", "x"}},
        {"//catalogue///v2/home/", "/catalogue/v2/home", {"catalogue", "v2", "home"}},
        {"/", "/", {}},
        {"", "/", {}},
        {"/a%20b/c%2Fd/%zz", "/a%20b/c%2Fd/%zz", {"a b", "c/d", "%zz"}},
        {"/x?y=1#frag", "/x", {"x"}},
    };
    for (const auto& c : cases) {
        Request request;
        parseTarget(request, c.target);
        EXPECT_EQ(request.path, c.path) << c.target;
        EXPECT_EQ(request.segments, c.segments) << c.target;
        // The target keeps its double slashes, escapes and fragment, whatever was done to the
        // path.
        EXPECT_EQ(request.target, c.target);
    }
    Request request;
    // Covers an escape, a plus read as a space, an empty piece that is skipped, an item without
    // "=", a repeated name and an empty name.
    parseTarget(request, "/x?b=2&a=%41+b&&flag&b=3&=v");
    EXPECT_EQ(request.query,
              (std::vector<QueryItem>{{"b", "2"}, {"a", "A b"}, {"flag", std::nullopt}, {"b", "3"}, {"", "v"}}));
    EXPECT_EQ(request.queryValue("b"), "2");
    // queryValue gives "" for an item without "=", while the parsed item itself holds nullopt. A
    // name that isn't there gives nullopt, as the next check shows.
    EXPECT_EQ(request.queryValue("flag"), "");
    EXPECT_EQ(request.queryValue("B"), std::nullopt);
    request.headers = {{"User-Agent", "Orvio/1.0"}};
    EXPECT_EQ(request.header("user-agent"), "Orvio/1.0");
}

TEST(Dates, WireFormsInUtc) {
    EXPECT_EQ(dates::catalogue(1714550400.75), "2024-05-01 08:00:00");
    EXPECT_EQ(dates::isoMillis(1714550400.25), "2024-05-01T08:00:00.250Z");
    // 999.6 ms rounds to 1000 and has to carry into the seconds; printed without the carry it
    // would be ".1000Z".
    EXPECT_EQ(dates::isoMillis(1714550400.9996), "2024-05-01T08:00:01.000Z");
    EXPECT_EQ(dates::rfc3339(1714550400.9), "2024-05-01T08:00:00Z");
    EXPECT_EQ(dates::parse("2024-05-01T08:00:00Z"), 1714550400.0);
    EXPECT_EQ(dates::parse("2024-05-01T09:00:00+01:00"), 1714550400.0);
    EXPECT_EQ(dates::parse("2024-05-01 08:00:00"), 1714550400.0);
    // The form with "T" needs a zone; only the form with a space may go without.
    EXPECT_EQ(dates::parse("2024-05-01T08:00:00"), std::nullopt);
    EXPECT_EQ(dates::parse("yesterday"), std::nullopt);
    EXPECT_EQ(dates::relative("{now-3d}", 1000000), 1000000 - 3 * 86400);
    EXPECT_EQ(dates::relative("{now+2h}", 1000000), 1000000 + 7200);
    EXPECT_EQ(dates::relative("{now}", 5), 5);
    // Weeks are not among the units, so the text counts as no relative date at all.
    EXPECT_EQ(dates::relative("{now-3w}", 5), std::nullopt);
    EXPECT_EQ(dates::relative("{origin}", 5), std::nullopt);
}

// Four entries go into room for three, so numbers 2, 3 and 4 remain.
TEST(Recorder, KeepsTheNewestEntriesAndFiltersThem) {
    Recorder recorder(3);
    for (const char* path : {"/a/1", "/a/2", "/b/1", "/ab/3"}) {
        RecordedRequest entry;
        entry.path = path;
        recorder.record(entry);
    }
    auto all = recorder.requests();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all.front().seq, 2u);                 // the first one fell out
    EXPECT_EQ(recorder.requests("/a").size(), 1u);  // "/ab/3" is not under "/a"
    // since is exclusive: of 2, 3 and 4 only number 4 comes after 3.
    EXPECT_EQ(recorder.requests("", 3).size(), 1u);
}

TEST(HitStore, KeepsTheNewestHitsUpToItsCapacityNumberedOnward) {
    // A paste of seeks sends hits without end: the store keeps the newest `capacity` across collectors, and a hit
    // that fell out or was cleared never lends its number to a new one.
    for (std::size_t capacity : {std::size_t{1}, std::size_t{3}, HitStore::defaultCapacity}) {
        SCOPED_TRACE(capacity);
        // The default is the services' own store's bound.
        auto made =
            capacity == HitStore::defaultCapacity ? std::make_unique<HitStore>() : std::make_unique<HitStore>(capacity);
        HitStore& store = *made;
        auto record = [&](const char* collector) {
            Hit hit;
            hit.collector = collector;
            return store.record(hit);
        };
        // Even turns record "tracker" and odd ones "ga", so the first and oldest hit is a tracker
        // hit.
        for (std::size_t i = 0; i < capacity; ++i) record(i % 2 ? "ga" : "tracker");
        auto full = store.hits();
        ASSERT_EQ(full.size(), capacity) << "a full store has dropped nothing";
        EXPECT_EQ(full.front().seq, 1u);

        // The store is full, so this hit pushes out number 1 and still gets the next number,
        // capacity + 1.
        EXPECT_EQ(record("tealium"), capacity + 1);
        auto after = store.hits();
        ASSERT_EQ(after.size(), capacity);
        EXPECT_EQ(after.front().seq, 2u) << "the oldest went";
        EXPECT_EQ(after.back().seq, capacity + 1);
        EXPECT_EQ(store.hits("tealium").size(), 1u);
        // The trackers were half the capacity, rounded up, and have lost one. For 3 that is 2 - 1
        // = 1 and for 1 it is 1 - 1 = 0, both equal to (capacity - 1) / 2.
        EXPECT_EQ(store.hits("tracker").size(), (capacity - 1) / 2) << "the first tracker hit went";

        // Clearing one collector and then all of them must leave the numbering alone: the next
        // hits get capacity + 2 and capacity + 3, though the store is empty before the last.
        store.clear("tealium");
        EXPECT_EQ(record("tealium"), capacity + 2);
        store.clear();
        EXPECT_EQ(record("ga"), capacity + 3);
        EXPECT_EQ(store.hits().size(), 1u);
    }
}

TEST(Recorder, ConsoleLinesMaskSecrets) {
    EXPECT_EQ(maskSecret("Bearer abc"), "Bear…");
    // Four characters would be shown whole if the first four were kept, so a text this short is
    // masked completely.
    EXPECT_EQ(maskSecret("abcd"), "…");
    // The four kept are letters, not bytes: each Cyrillic letter takes two bytes in UTF-8, and
    // four bytes would leave only two letters.
    EXPECT_EQ(maskSecret("ключ-секрет"), "ключ…");
    RecordedRequest entry;
    entry.method = "POST";
    entry.target = "/recs/api/v3/recommendation/m1?apikey=0123456789&limit=8";
    entry.status = 200;
    entry.headers = {{"Authorization", "Bearer at-7f3c9a1e"},
                     {"x-api-key", "segments-key"},
                     {"X-Algolia-API-Key", "0123abcd"},
                     {"user-agent", "Orvio/1.0"}};
    std::string line = logLine(entry);
    // Only the value of apikey is masked in the target; limit stays readable.
    EXPECT_THAT(line, ::testing::StartsWith("POST /recs/api/v3/recommendation/m1?apikey=0123…&limit=8 200 "));
    // The first four characters come from the scheme, so nothing of the token is shown.
    EXPECT_THAT(line, ::testing::HasSubstr("Authorization: Bear…"));
    EXPECT_THAT(line, ::testing::HasSubstr("x-api-key: segm…"));
    EXPECT_THAT(line, ::testing::HasSubstr("X-Algolia-API-Key: 0123…"));
    for (const char* secret : {"at-7f3c9a1e", "segments-key", "0123abcd", "0123456789"})
        EXPECT_EQ(line.find(secret), std::string::npos) << secret;
}

TEST(FaultPaths, ExactPrefixAndGlob) {
    struct Case {
        PathMatch match;
        std::string pattern, path;
        bool matches;
    };
    const Case cases[] = {
        {PathMatch::exact, "/catalogue/v2/home", "/catalogue/v2/home", true},
        {PathMatch::exact, "/catalogue//v2/home/", "/catalogue/v2/home", true},
        {PathMatch::exact, "/catalogue/v2/home", "/catalogue/v2/home/x", false},
        {PathMatch::prefix, "/streams/vod/HRBL0103/720", "/streams/vod/HRBL0103/720.m3u8", true},
        {PathMatch::prefix, "/streams/vod/HRBL0103/720", "/streams/vod/HRBL0103/1080.m3u8", false},
        {PathMatch::glob, "/streams/*/HRBL0103/*.m3u8", "/streams/vod/HRBL0103/720.m3u8", true},
        {PathMatch::glob, "/streams/*/HRBL0103/*.m3u8", "/streams/vod/HRBL0103/720/index.m3u8", false},
        {PathMatch::glob, "/streams/**/index.m3u8", "/streams/vod/HRBL0103/720/index.m3u8", true},
        {PathMatch::glob, "/streams/**", "/streams", true},
        {PathMatch::glob, "/streams/*-*.m3u8", "/streams/sd-low.m3u8", true},
        {PathMatch::glob, "/a*b*c", "/aXbYc", true},
        {PathMatch::glob, "/a*b*c", "/aXbY", false},
        {PathMatch::glob, "/**/**/**/**/**/**/**/**/**/x", "/a/b/c", false},
        {PathMatch::glob, "/**/**/**/**/**/**/**/**/**/x", "/a/b/c/x", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pathMatches(c.match, c.pattern, c.path), c.matches) << c.pattern << " " << c.path;

    // A pattern built to backtrack forever still answers at once: no exponential search.
    std::string pattern, path;
    // No path segment is "b", so every way of sharing 400 segments among 40 "**" has to be ruled
    // out. The table does it in 42 * 401 cells.
    for (int i = 0; i < 40; ++i) pattern += "/**";
    for (int i = 0; i < 400; ++i) path += "/a";
    EXPECT_FALSE(pathMatches(PathMatch::glob, pattern + "/b", path));
    // The same within one segment: a run of stars followed by a letter that the text lacks.
    EXPECT_FALSE(pathMatches(PathMatch::glob, "/" + std::string(30, '*') + "b", "/" + std::string(4000, 'a')));
}

TEST(FaultHolds, ARuleThatGoesLetsGoWhatItHoldsAndWhatArrivesLate) {
    // A test releases a hold rule and then removes it (or resets): a request arriving between the two parks again,
    // and one that matched the rule just before it went parks after. Neither may stay parked for good.
    struct Way {
        const char* name;
        std::function<void(FaultRules&, const std::string&)> end;
    };
    const Way ways[] = {
        {"remove", [](FaultRules& rules, const std::string& id) { EXPECT_TRUE(rules.remove(id)); }},
        {"clear", [](FaultRules& rules, const std::string&) { rules.clear(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        FaultRules rules;
        FaultRule rule;
        rule.path = "/catalogue/v2/time";
        rule.hold = true;
        const auto id = rules.add(rule);
        // hold blocks its caller, so each call gets a thread of its own. rules is declared before
        // the futures and therefore outlives them.
        auto park = [&] { return std::async(std::launch::async, [&] { return rules.hold(id); }); };
        // Waits with a limit before calling get, so a call that stays parked fails the test
        // instead of hanging it. Asking for released and not stopping shows that the rule let it
        // go, not the shutdown.
        auto wentOn = [](std::future<FaultRules::Wake>& request) {
            return request.wait_for(std::chrono::seconds(10)) == std::future_status::ready &&
                   request.get() == FaultRules::Wake::released;
        };

        auto first = park();
        // Without this wait the release could come before the call has parked; it would wake
        // nothing, and the call would park afterwards.
        EXPECT_TRUE(rules.waitUntilHeld(id, 1));
        EXPECT_TRUE(rules.release(id));
        EXPECT_TRUE(wentOn(first));
        auto between = park();
        EXPECT_TRUE(rules.waitUntilHeld(id, 1));
        way.end(rules, id);
        // With a timeout of 0 the condition is looked at without waiting. The count must be gone
        // already, even if the parked thread has not run yet.
        EXPECT_FALSE(rules.waitUntilHeld(id, 1, 0)) << "nothing is held by a rule that is gone";
        EXPECT_TRUE(wentOn(between));
        // Stands for a request that matched before the rule went and reaches hold only now.
        auto late = park();
        EXPECT_TRUE(wentOn(late));
        // The futures' destructors wait for their threads, so this must come before the end of the
        // loop body.
        rules.shutdown();  // lets the threads end whatever happened above
    }
}

}  // namespace
}  // namespace orvio::services
