/*
 * Pins the URLs that the endpoint factories ask for, without loading the resources they return. A
 * recording context notes the URL of the latest request passed to its service method, and table
 * tests compare it, stripped of the base, with an expected string or the marker for a refused
 * resource. Only the latest URL is held, so a factory must run before the recorded text is read.
 * Other tests swap in contexts that refuse requests or keep a whole one. The rest check remap and
 * message URIs, the latter under overridden bundle and process data, and the enums' raw text.
 */
#include "rest-kit/orvio/Endpoints/Endpoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>

#include "foundation/Bundle.h"
#include "foundation/ProcessInfo.h"
#include "rest-kit/Core/TestSupport.h"
#include "rest-kit/orvio/Message/MessagesURI.h"
#include "rest-kit/orvio/Remap/RemapURI.h"
#include "testing/TempDir.h"

namespace restkit {
namespace {

/// A context that remembers the request of every resource made over it.
class RecordingContext final : public testing::TestContext {
public:
    // The base has a path of its own, so a recorded URL also shows that the resource path is added
    // below "catalogue" instead of replacing it.
    RecordingContext() : TestContext("https://api.example/catalogue") {}
    std::shared_ptr<Serviceable> service(const foundation::URLRequest& request) const override {
        // Factories ask for the service while making the resource, so the URL is known here
        // although nothing has been loaded.
        last = request.url().absoluteString();
        return Context::service(request);
    }
    // Mutable because service is const. It stays empty until a factory gets as far as asking for a
    // service, and the next such call overwrites it.
    mutable std::string last;
};

/// The URL after the base, or "<none>" when the factory made no resource.
template <class T>
std::string requested(const std::optional<Resource<T>>& made, const RecordingContext& context) {
    // Tested first, because a factory that gives up before asking for a service leaves the context
    // empty or still holding an earlier URL.
    if (!made) return "<none>";
    const std::string base = "https://api.example/catalogue/";
    return context.last.compare(0, base.size(), base) == 0 ? context.last.substr(base.size()) : context.last;
}

// The callback receives its context from the loop, so the factory records into the same object
// that is read afterwards.
struct Row {
    const char* name;
    std::function<std::string(const RecordingContext&)> make;
    const char* expected;
};

// Both arguments are evaluated before the body runs, so a factory call written as the first
// argument has already recorded its URL when the context is read. The context has to be a
// reference: a copy made as an argument could be taken before the recording.
template <class T>
std::string req(std::optional<Resource<T>> made, const RecordingContext& c) {
    return requested(made, c);
}

TEST(Endpoint, PathsAndQueries) {
    using E = Endpoint;
    // Whole strings are compared, so the order of query items is fixed too, with channel before
    // embed for a show. The rows also settle precedence: given series 2 and video "HN" together,
    // the path ends in "video/HN" and the series is dropped. Series 0 still counts as selected and
    // gives "series/0". An href keeps its leading slash, so "/show/x" becomes "v2//show/x".
    const Row rows[] = {
        {"home defaults", [](auto& c) { return req(E::home(c), c); }, "v2/home"},
        {"home v3 all", [](auto& c) { return req(E::home(APIVersion::V3, true, c), c); }, "v3/home?livestreams=all"},
        {"channel v3", [](auto& c) { return req(E::channel(APIVersion::V3, "x1", c), c); }, "v3/channel/x1"},
        {"channel v2", [](auto& c) { return req(E::channel(APIVersion::V2, "x1", c), c); }, "v2/channel/x1"},
        {"category", [](auto& c) { return req(E::category("drama", c), c); }, "v2/category/drama"},
        {"category v3", [](auto& c) { return req(E::categoryV3("drama", false, c), c); }, "v3/category/drama"},
        {"category v3 images", [](auto& c) { return req(E::categoryV3("drama", true, c), c); },
         "v3/category/drama?include=images"},
        {"collection", [](auto& c) { return req(E::collection("120", c), c); }, "v2/collection/120"},
        {"collection embed", [](auto& c) { return req(E::collection("120", true, c), c); },
         "v2/collection/120?embed=highlightItem"},
        {"collection v3",
         [](auto& c) {
             // Each option adds its own query item, embed first and include second. With the
             // default options, as in the next row, neither item appears and the URL has no "?".
             return req(E::collectionV3("120", {.embedHighlightItem = true, .includesVideoMetadata = true}, c), c);
         },
         "v3/collection/120?embed=highlightItem&include=description,captions,classification,availability"},
        {"collection v3 bare", [](auto& c) { return req(E::collectionV3("120", c), c); }, "v3/collection/120"},
        {"alert", [](auto& c) { return req(E::productAlert("a1", c), c); }, "v2/alert/a1"},
        {"search", [](auto& c) { return req(E::search("harbour", std::nullopt, c), c); }, "v2/search?keyword=harbour"},
        {"search empty channel", [](auto& c) { return req(E::search("", "", c), c); }, "v2/search?keyword=&channel="},
        {"video", [](auto& c) { return req(E::video("HRBL0103", c), c); }, "v2/video/HRBL0103"},
        {"video href", [](auto& c) { return req(E::videoByHref("/video/HRBL0103", c), c); }, "v2//video/HRBL0103"},
        {"videos",
         [](auto& c) {
             // Repeated identifiers are kept in the caller's order, so "A" appears twice in the
             // path.
             return req(E::videos({"A", "B", "A"}, c), c);
         },
         "v2/videos/A,B,A"},
        {"videos empty", [](auto& c) { return req(E::videos({}, c), c); }, "v2/videos/"},
        {"livestreams", [](auto& c) { return req(E::livestreams(std::nullopt, c), c); }, "v2/livestreams"},
        {"livestreams tas", [](auto& c) { return req(E::livestreams(LivestreamRegion::Tas, c), c); },
         "v2/livestreams/tas"},
        {"now/next", [](auto& c) { return req(E::nowNext("ch1", std::nullopt, c), c); }, "v2/nownext/ch1"},
        {"now/next seek", [](auto& c) { return req(E::nowNext("ch1", -5, c), c); }, "v2/nownext/ch1?seekTime=-5"},
        {"show video wins", [](auto& c) { return req(E::show("harbour-lights", 2, "HN", true, "main", c), c); },
         "v2/show/harbour-lights/video/HN?channel=main&embed=highlightVideo,selectedSeries,seriesList"},
        {"show series 0", [](auto& c) { return req(E::show("s", 0, std::nullopt, false, "", c), c); },
         "v2/show/s/series/0?embed=highlightVideo"},
        {"show bare",
         [](auto& c) { return req(E::show("1001", std::nullopt, std::nullopt, true, std::nullopt, c), c); },
         "v2/show/1001?embed=highlightVideo,selectedSeries,seriesList"},
        {"show embeds the series by default",
         [](auto& c) { return req(E::show("1001", 2, std::nullopt, "main", c), c); },
         "v2/show/1001/series/2?channel=main&embed=highlightVideo,selectedSeries,seriesList"},
        {"show href", [](auto& c) { return req(E::showByHref("/show/x", c), c); }, "v2//show/x"},
        {"series href", [](auto& c) { return req(E::seriesByHref("/show/x", c), c); }, "v2//show/x"},
        {"resource href", [](auto& c) { return req(E::resourceEndpoint<MixedCollection>("/collection/1", c), c); },
         "v2//collection/1"},
        {"shows",
         [](auto& c) {
             return req(E::shows({"1001", "1002"}, c), c);
         },
         "v2/shows/1001,1002"},
        {"shows index", [](auto& c) { return req(E::showsList(std::nullopt, ShowsFilterType::Default, c), c); },
         "v2/shows"},
        {"shows index cc", [](auto& c) { return req(E::showsList("main", ShowsFilterType::ClosedCaptions, c), c); },
         "v2/shows/cc?channel=main"},
        {"related", [](auto& c) { return req(E::relatedShows("slug", "", c), c); }, "v2/related/show/slug"},
        {"related channel", [](auto& c) { return req(E::relatedShows("slug", "main,kids", c), c); },
         "v2/related/show/slug?channel=main,kids"},
        {"navigation", [](auto& c) { return req(E::navigation(NavigationType::Categories, c), c); },
         "v2/navigation/categories"},
        {"main menu", [](auto& c) { return req(E::navigationMainMenuList("main", "flags", c), c); },
         "v3/navigation/mobile?include=flags&channel=main"},
        {"main menu empty", [](auto& c) { return req(E::navigationMainMenuList("", "", c), c); },
         "v3/navigation/mobile?include=&channel="},
        {"remap",
         [](auto& c) {
             // Query items form an ordered list that may repeat a name: both "a" items survive, on
             // either side of "b". An item without a value is written as the bare name, with no
             // "=".
             return req(E::remap("/shows/x", {{"a", "1"}, {"b", std::nullopt}, {"a", "2"}}, c), c);
         },
         "v2/remap/shows/x?a=1&b&a=2"},
        {"remap no slash", [](auto& c) { return req(E::remap("shows/x", {}, c), c); }, "v2/remap/shows/x"},
        {"remap double slash", [](auto& c) { return req(E::remap("//x", {}, c), c); }, "v2/remap//x"},
        {"browse", [](auto& c) { return req(E::browse(c), c); }, "v2/browse"},
        {"avatars", [](auto& c) { return req(E::avatars(c), c); }, "v3/image/avatar/"},
        {"time", [](auto& c) { return req(E::time(c), c); }, "v2/time"},
    };
    for (const Row& row : rows) {
        // A new context for each row keeps a URL recorded by one row from being taken for the
        // result of the next.
        RecordingContext context;
        // The left side is a std::string, so the comparison is by content, not by pointer. EXPECT
        // lets the remaining rows run after a mismatch, and the name tells which row failed.
        EXPECT_EQ(row.make(context), row.expected) << row.name;
    }
}

// "../../kolvo" becomes "..%2F..%2Fkolvo", one segment that no longer climbs the path, while a
// bare ".." has no separator to encode and is refused. Remap takes a whole path instead of an
// identifier: its slashes stay, other characters such as the space and "?" are encoded, and a ".."
// among its segments gives no resource.
TEST(Endpoint, IdentifiersStayOneSegment) {
    using E = Endpoint;
    const Row rows[] = {
        {"slash", [](auto& c) { return req(E::video("a/b", c), c); }, "v2/video/a%2Fb"},
        {"query and fragment",
         [](auto& c) { return req(E::show("x?y", std::nullopt, "h#1", true, std::nullopt, c), c); },
         "v2/show/x%3Fy/video/h%231?embed=highlightVideo,selectedSeries,seriesList"},
        {"percent", [](auto& c) { return req(E::category("100%", c), c); }, "v2/category/100%25"},
        {"traversal", [](auto& c) { return req(E::channel(APIVersion::V2, "../../kolvo", c), c); },
         "v2/channel/..%2F..%2Fkolvo"},
        {"list",
         [](auto& c) {
             // The comma inside "a,b" is encoded as "%2C" while the joining comma stays plain, so
             // the list still reads as two identifiers.
             return req(E::videos({"a,b", "c/d"}, c), c);
         },
         "v2/videos/a%2Cb,c%2Fd"},
        {"now/next", [](auto& c) { return req(E::nowNext("LIVE MAIN", std::nullopt, c), c); },
         "v2/nownext/LIVE%20MAIN"},
        {"related", [](auto& c) { return req(E::relatedShows("a?channel=x", std::nullopt, c), c); },
         "v2/related/show/a%3Fchannel=x"},
        {"remap keeps separators", [](auto& c) { return req(E::remap("/a b/c?d", {}, c), c); }, "v2/remap/a%20b/c%3Fd"},
        {"empty", [](auto& c) { return req(E::video("", c), c); }, "<none>"},
        {"dot", [](auto& c) { return req(E::category(".", c), c); }, "<none>"},
        {"dot dot", [](auto& c) { return req(E::collection("..", c), c); }, "<none>"},
        {"dot dot video", [](auto& c) { return req(E::show("x", std::nullopt, "..", true, std::nullopt, c), c); },
         "<none>"},
        {"empty slug", [](auto& c) { return req(E::relatedShows("", std::nullopt, c), c); }, "<none>"},
        {"dot list", [](auto& c) { return req(E::shows({"."}, c), c); }, "<none>"},
        {"empty identifier in a list", [](auto& c) { return req(E::videos({""}, c), c); }, "<none>"},
        {"empty identifier among others",
         [](auto& c) {
             // One empty identifier refuses the whole list; it is not skipped to leave just "a".
             return req(E::shows({"a", ""}, c), c);
         },
         "<none>"},
        {"remap dot segment", [](auto& c) { return req(E::remap("/a/../kolvo", {}, c), c); }, "<none>"},
    };
    for (const Row& row : rows) {
        RecordingContext context;
        EXPECT_EQ(row.make(context), row.expected) << row.name;
    }
}

TEST(Endpoint, AContextThatBuildsNoRequestGivesNoResource) {
    class Refusing final : public testing::TestContext {
    public:
        // The arguments are ignored, so any request built through this override fails whatever the
        // endpoint.
        std::optional<foundation::URLRequest> generateURLRequest(
            const RequestPath&, const QueryItems&, const HeaderMap&, const std::optional<std::string>&,
            std::optional<double>, const std::optional<foundation::Data>&) const override {
            return std::nullopt;
        }
    } context;
    // The arguments are ones the factories otherwise accept, so an empty result comes from the
    // context. The calls cover fixed paths, an encoded identifier, a server href and a remap path.
    EXPECT_FALSE(Endpoint::home(context));
    EXPECT_FALSE(Endpoint::video("HN", context));
    EXPECT_FALSE(Endpoint::videoByHref("/video/HN", context));
    EXPECT_FALSE(Endpoint::remap("/x", {}, context));
    EXPECT_FALSE(Endpoint::time(context));
}

TEST(Endpoint, RequestsCarryTheContextsHeadersAndTimeout) {
    // Keeps the whole request, because the headers, timeout and method cannot be read from the URL
    // text.
    class Capturing final : public testing::TestContext {
    public:
        std::shared_ptr<Serviceable> service(const foundation::URLRequest& request) const override {
            captured = request;
            return Context::service(request);
        }
        mutable std::optional<foundation::URLRequest> captured;
    } context;
    // Headers and timeout are set before the factory runs, since the request is built while the
    // resource is made, not when it is loaded.
    context.headers = {{"user-agent", "Orvio/1.0"}};
    context.timeout = 5;
    ASSERT_TRUE(Endpoint::video("a/b", context));  // the encoded-path route
    // Ends the test if no service was asked for, because the checks below dereference the
    // optional.
    ASSERT_TRUE(context.captured);
    EXPECT_EQ(context.captured->timeoutInterval(), 5);
    EXPECT_EQ(context.captured->value("user-agent"), "Orvio/1.0");
    EXPECT_EQ(context.captured->httpMethod(), "GET");
}

// A single leading slash is optional, so "/shows/x" and "shows/x" give the same path. Just one
// slash is absorbed: "//x" keeps its second and becomes "v2/remap//x".
TEST(RemapURI, PathFormsAndLaterAssignment) {
    EXPECT_EQ(RemapURI("/shows/x", {}).rawPath(), "v2/remap/shows/x");
    EXPECT_EQ(RemapURI("shows/x", {}).rawPath(), "v2/remap/shows/x");
    EXPECT_EQ(RemapURI("", {}).rawPath(), "v2/remap/");
    EXPECT_EQ(RemapURI("//x", {}).rawPath(), "v2/remap//x");
    RemapURI uri("/x", {{"q", std::nullopt}});
    // Assigning a path replaces all of it, the "v2/remap" prefix included, and leaves the query
    // items given to the constructor as they were.
    uri.setPath("v2/other");
    EXPECT_EQ(uri.path(), "v2/other");
    EXPECT_EQ(uri.queryItems(), (QueryItems{{"q", std::nullopt}}));
}

TEST(MessagesURI, QueryItemsInOrder) {
    // Nothing is written into this directory, so the bundle made from it has no Info.plist to
    // supply a version.
    testing_support::TempDir dir;
    auto bundleNoVersion = foundation::Bundle::at(dir.path());
    ASSERT_TRUE(bundleNoVersion);
    auto process = foundation::ProcessInfo::make();
    foundation::DeviceIdentity identity;
    // Fixed values keep the platformVersion and device items independent of the machine that runs
    // the test.
    identity.systemVersion = "17.2";
    identity.machine = "AppleTV14,1";
    process->setDeviceIdentity(identity);
    // Held in a variable of the outer scope, so the override object outlives every message URI
    // built below.
    auto processOverride = foundation::ProcessInfo::overrideForTest(process);
    {
        // The inner block destroys this override object before the versioned bundle is installed
        // further down.
        auto bundle = foundation::Bundle::overrideMainForTest(bundleNoVersion);
        // Without a bundle version the appVersion item is left out, not sent empty, which leaves
        // five items.
        EXPECT_EQ(MessagesURI(MessagesAppId::OrvioInternational, false).queryItems(),
                  (QueryItems{{"appId", "orvio int"},
                              {"platform", "tvos"},
                              {"platformVersion", "17.2"},
                              {"device", "AppleTV14,1"},
                              {"authStatus", "false"}}));
    }
    testing_support::TempDir withVersion;
    // The stream is a temporary, destroyed at the end of this statement, so the plist is flushed
    // and closed before a bundle is made from the directory.
    std::ofstream(withVersion.path() / "Info.plist")
        << R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)"
        << R"(<key>CFBundleShortVersionString</key><string>2.3</string></dict></plist>)";
    auto bundle = foundation::Bundle::overrideMainForTest(foundation::Bundle::at(withVersion.path()));
    const QueryItems items = MessagesURI(MessagesAppId::Orvio, true).queryItems();
    // The version adds a sixth item at index 1 and moves authStatus from index 4 to 5. ASSERT
    // stops the test before the indexing below could run past the end.
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(items[1], (foundation::URLQueryItem{"appVersion", "2.3"}));
    EXPECT_EQ(items[5], (foundation::URLQueryItem{"authStatus", "true"}));

    RecordingContext context;
    // The versioned bundle and the device values still apply here. In the URL the space of "orvio
    // int" becomes "%20", while the comma in "AppleTV14,1" stays plain.
    EXPECT_EQ(requested(Endpoint::messages(MessagesAppId::OrvioInternational, false, context), context),
              "v2/"
              "messages?appId=orvio%20int&appVersion=2.3&platform=tvos&platformVersion=17.2&device=AppleTV14,1&"
              "authStatus=false");
}

TEST(LivestreamRegion, OrderedByRawValue) {
    const auto all = allCases<LivestreamRegion>();
    std::vector<LivestreamRegion> regions(all.begin(), all.end());
    // Sorts with the enum's own "<" and compares the raw texts afterwards, so the check holds
    // whatever order allCases returns, but fails if a region is added or ordered differently from
    // its text.
    std::sort(regions.begin(), regions.end());
    std::vector<std::string_view> raw;
    for (auto r : regions) raw.push_back(toRaw(r));
    EXPECT_EQ(raw, (std::vector<std::string_view>{"act", "nsw", "nt", "qld", "sa", "tas", "vic", "wa"}));
    // Raw text is matched with exact case: "vic" is a region, "Vic" is none.
    EXPECT_FALSE(fromRaw<LivestreamRegion>("Vic"));
    EXPECT_FALSE(fromRaw<LivestreamRegion>("NSW"));
    EXPECT_EQ(fromRaw<ShowsFilterType>(""), ShowsFilterType::Default);
    EXPECT_FALSE(fromRaw<ShowsFilterType>("/CC"));
    EXPECT_FALSE(fromRaw<APIVersion>("V2"));
    EXPECT_EQ(fromRaw<APIVersion>("v2"), APIVersion::V2);
}

}  // namespace
}  // namespace restkit
