/*
 * Pins the event catalogue to literal expectations, so that a change to any listed name, its order
 * or its family shows up as a failure. A shared helper checks each family in both directions, from
 * case to text and back, and through AnalyticsEvent. Further tests cover uniqueness across
 * families, exact matching, media attributes, direct-measurement prefixes and the list of observed
 * names. The expected texts are written out rather than derived from the tables, since a derived
 * list would change together with the code it is meant to check.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "analytics/Core/Events/AnalyticsEvent.h"
#include "analytics/Core/Events/Event.h"

namespace analytics {
namespace {

using Names = std::vector<std::string>;

// Compares the whole list at once, so a missing, extra or moved family fails as surely as a
// renamed one.
TEST(EventCatalogue, FamilyNamesInOrderAndExact) {
    const Names expected{"App",
                         "Screen",
                         "User",
                         "Media",
                         "Article",
                         "LiveBlog",
                         "SystemLog",
                         "Search",
                         "Collection",
                         "Module",
                         "Experiment",
                         "sdkCacheControl",
                         "pushNotificaion",
                         "localNotification",
                         "subjectPreferences"};
    Names actual;
    for (auto family : allCases<Event::Family>()) actual.emplace_back(toRaw(family));
    EXPECT_EQ(actual, expected);

    // The raw text is the only accepted form. The regular spelling, a different case, a leading
    // space and an empty text all give nullopt, which shows that the lookup neither trims nor
    // folds its input.
    EXPECT_EQ(fromRaw<Event::Family>("pushNotificaion"), Event::Family::PushNotification);
    EXPECT_EQ(fromRaw<Event::Family>("pushNotification"), std::nullopt);
    EXPECT_EQ(fromRaw<Event::Family>("App"), Event::Family::App);
    EXPECT_EQ(fromRaw<Event::Family>("app"), std::nullopt);
    EXPECT_EQ(fromRaw<Event::Family>(" App"), std::nullopt);
    EXPECT_EQ(fromRaw<Event::Family>(""), std::nullopt);
    EXPECT_EQ(Event::eventFamilyNameKey, "EventFamilyNameKey");
}

// Returns void because ASSERT macros need a plain return. A failed ASSERT leaves only this helper,
// so the calling test goes on to the next family.
template <class E>
void expectFamily(Event::Family family, const Names& names) {
    // The family name is added to the message because the reported line is here in the helper,
    // whichever family was being checked.
    EXPECT_EQ(eventFamily<E>(), family) << toRaw(family);
    EXPECT_EQ(allEventNames<E>(), names) << toRaw(family);
    for (E event : allCases<E>()) {
        // The round trip also guards against duplicates within a family: if two cases shared a raw
        // text, fromRaw could return only one of them and the other would fail.
        EXPECT_EQ(fromRaw<E>(toRaw(event)), event) << toRaw(event);
        // Builds the typed event from text plus family, then checks that the case, the family and
        // the name all survive the trip.
        const std::optional<AnalyticsEvent> typed = AnalyticsEvent::event(toRaw(event), family);
        // Has to be an ASSERT: the lines below dereference the optional, which is undefined when
        // it is empty.
        ASSERT_TRUE(typed.has_value()) << toRaw(event);
        // get gives a pointer, so it is checked for null before the next line reads through it.
        ASSERT_NE(typed->get<E>(), nullptr);
        EXPECT_EQ(*typed->get<E>(), event);
        EXPECT_EQ(typed->family(), family);
        EXPECT_EQ(typed->name(), toRaw(event));
    }
}

// Each call lists a family's names in declaration order. A new event has to be added to its list
// here at the same position, and to the totals in the tests below.
TEST(EventCatalogue, EveryFamilyListsItsEventNamesExactly) {
    using F = Event::Family;
    expectFamily<Event::App>(
        F::App, {"App.Launched", "App.Linkout", "App.Backgroundfetch", "App.Gonebackground", "App.unstructured"});
    expectFamily<Event::Screen>(F::Screen, {"Screen.Viewed", "Screen.ItemTapped"});
    expectFamily<Event::User>(
        F::User, {"User.Created", "User.Switched", "User.Liked", "User.Disliked", "User.Enabled", "User.Disabled",
                  "User.Synced", "User.Reviewed", "User.SendFeedback", "User.Clicked", "User.Added", "User.Removed",
                  "User.LinkedDevice", "User.UnlinkedDevice", "User.AcceptedReconsent", "User.RejectedReconsent",
                  "user.addIDFA", "user.removeIDFA", "user.modify"});
    expectFamily<Event::Media>(F::Media, {"Media.PlayerLoaded",
                                          "Media.Read",
                                          "Media.Played",
                                          "Media.Ping",
                                          "Media.Progress",
                                          "Media.Paused",
                                          "Media.Stopped",
                                          "Media.PlaybackResumed",
                                          "Media.Share",
                                          "Media.Seeked",
                                          "Media.Muted",
                                          "Media.Airplay.On",
                                          "Media.Airplay.Off",
                                          "Media.Captions.On",
                                          "Media.Captions.Off",
                                          "Media.Watch",
                                          "Media.Listen",
                                          "Media.Complete",
                                          "Media.ProgressPercentage",
                                          "Media.Add",
                                          "Media.Remove"});
    expectFamily<Event::Article>(F::Article, {"Article.View", "Article.Read", "Article.Share", "Article.Scroll",
                                              "Article.Start", "Article.End", "Article.InlineLink"});
    expectFamily<Event::LiveBlog>(F::LiveBlog, {"LiveBlog.View", "LiveBlog.Ping"});
    expectFamily<Event::SystemLog>(
        F::SystemLog, {"StatusLogIncorrectItemCount", "StatusLogHeadlineTruncation", "StatusLogNoLocationAvailable",
                       "StatusLogError", "StatusLogInfo", "StatusLogWarning", "inAppMessaingAcknowledged"});
    expectFamily<Event::Search>(F::Search, {"Search.Queried"});
    expectFamily<Event::Collection>(F::Collection, {"Collection.View"});
    expectFamily<Event::Module>(F::Module, {"Module.View", "Module.Interact"});
    expectFamily<Event::Experiment>(F::Experiment, {"Experiment.View", "Experiment.Entered", "Experiment.Conversion"});
    expectFamily<Event::SdkCacheControl>(F::SdkCacheControl, {"SDK.Media.Progress.Cache"});
    expectFamily<Event::PushNotification>(F::PushNotification, {"PushNotification.Received", "PushNotificaion.Opened"});
    expectFamily<Event::LocalNotification>(F::LocalNotification,
                                           {"LocalNotification.Received", "LocalNotificaion.Opened"});
    expectFamily<Event::SubjectPreferences>(F::SubjectPreferences,
                                            {"SubjectPreferences.Interact", "SubjectPreferences.Nudge"});
}

// The raw text is the notification name, so two families sharing one would make their events
// indistinguishable to an observer. The check within each family can't detect that, hence one set
// across all of them.
TEST(EventCatalogue, NamesAreUniqueAcrossFamilies) {
    std::set<std::string> seen;
    std::size_t total = 0;
    auto add = [&](const Names& names) {
        for (const auto& n : names) {
            // insert reports false in its second member when the name is already present. EXPECT
            // keeps the loop going, so one run reports each repeated name.
            EXPECT_TRUE(seen.insert(n).second) << n;
            // Counts repeated names too, which keeps the total independent of the uniqueness
            // check.
            ++total;
        }
    };
    add(allEventNames<Event::App>());
    add(allEventNames<Event::Screen>());
    add(allEventNames<Event::User>());
    add(allEventNames<Event::Media>());
    add(allEventNames<Event::Article>());
    add(allEventNames<Event::LiveBlog>());
    add(allEventNames<Event::SystemLog>());
    add(allEventNames<Event::Search>());
    add(allEventNames<Event::Collection>());
    add(allEventNames<Event::Module>());
    add(allEventNames<Event::Experiment>());
    add(allEventNames<Event::SdkCacheControl>());
    add(allEventNames<Event::PushNotification>());
    add(allEventNames<Event::LocalNotification>());
    add(allEventNames<Event::SubjectPreferences>());
    // The sum of the family sizes in the order added: 5 + 2 + 19 + 21 + 7 + 2 + 7 + 1 + 1 + 2 + 3
    // + 1 + 2 + 2 + 2 = 77. It has to be raised with each new event.
    EXPECT_EQ(total, 77u);
}

TEST(EventCatalogue, ConversionIsExactAndWithinTheFamilyAsked) {
    // Picks names whose raw text differs from what the case name suggests, and pairs each with the
    // plausible text that must be refused.
    EXPECT_EQ(fromRaw<Event::Article>("Article.Scroll"), Event::Article::Ping);
    EXPECT_EQ(fromRaw<Event::Article>("Article.Ping"), std::nullopt);
    EXPECT_EQ(fromRaw<Event::User>("user.addIDFA"), Event::User::AddIDFA);
    EXPECT_EQ(fromRaw<Event::User>("User.addIDFA"), std::nullopt);
    EXPECT_EQ(fromRaw<Event::MediaProgressAmount>("Media.progress_95Pc"), Event::MediaProgressAmount::Progress_95Pc);
    EXPECT_EQ(fromRaw<Event::MediaProgressAmount>("Media.Progress_95_pc"), std::nullopt);

    EXPECT_TRUE(AnalyticsEvent::event("Screen.Viewed", Event::Family::Screen).has_value());
    // The name is valid but the family is wrong, so the result is empty: the family passed in
    // limits the search and isn't corrected from the text.
    EXPECT_FALSE(AnalyticsEvent::event("Screen.Viewed", Event::Family::Media).has_value());
    auto cache = AnalyticsEvent::event("SDK.Media.Progress.Cache", Event::Family::SdkCacheControl);
    ASSERT_TRUE(cache.has_value());
    EXPECT_EQ(*cache->get<Event::SdkCacheControl>(), Event::SdkCacheControl::MediaProgressCache);
    EXPECT_FALSE(AnalyticsEvent::event("screen.viewed", Event::Family::Screen).has_value());
}

TEST(EventCatalogue, MediaAttributes) {
    using P = Event::MediaProgressAmount;
    // One row per mark with its text and expected value. The time-based marks expect -1, never
    // their seconds: Progress_15Sec gives -1, not 15.
    const std::vector<std::tuple<P, std::string, double>> marks{
        {P::Progress_15Sec, "Media.Progress_15_sec", -1},
        {P::Progress_30Sec, "Media.Progress_30_sec", -1},
        {P::Progress_25Pc, "Media.Progress_25_pc", 25},
        {P::Progress_50Pc, "Media.Progress_50_pc", 50},
        {P::Progress_75Pc, "Media.Progress_75_pc", 75},
        {P::Progress_95Pc, "Media.progress_95Pc", 95},
        {P::Progress_98Pc, "Media.progress_98Pc", 98},
        {P::Progress_100Pc, "Media.Progress_100_pc", 100},
        {P::ProgressMinuteTick, "Media.Progress_Minute_Tick", -1},
    };
    // The loop below walks this list, not the enumeration, so without the size check a new mark
    // missing from the list would go unnoticed.
    ASSERT_EQ(allCases<P>().size(), marks.size());
    for (const auto& [mark, name, amount] : marks) {
        EXPECT_EQ(toRaw(mark), name);
        // Exact comparison of doubles is fine here because small whole numbers are represented
        // exactly.
        EXPECT_EQ(value(mark), amount) << name;
    }
    EXPECT_EQ(toRaw(Event::MediaPlaybackTypeItem::Classification), "Media.playbackItemType.classification");
    EXPECT_EQ(toRaw(Event::MediaPlaybackTypeItem::Trailer), "Media.playbackItemType.trailer");
    EXPECT_EQ(toRaw(Event::MediaSeekActionAttribute::Begin), "Media.SeekAttribute.Begin");
    EXPECT_EQ(toRaw(Event::MediaSeekDirectionAttribute::Backward), "Media.SeekAttribute.Backward");
}

// Checked at compile time, so a lost overload stops the build. The negative line matters as much:
// it shows that families without overloads are rejected by the concepts.
static_assert(GADirect<Event::App> && MappableParametersNamesSpec<Event::App>);
static_assert(GADirect<Event::Module> && MappableParametersNamesSpec<Event::Search>);
static_assert(!GADirect<Event::Article> && !MappableParametersNamesSpec<Event::Experiment>);

TEST(EventCatalogue, DirectMeasurementPrefixesAndHitTypes) {
    // Listed in the declaration order of Event::Media, so position gives the meaning: the seventh
    // entry, "Complete", belongs to Stopped, and the sixteenth, "Play", to Watch.
    const Names mediaPrefixes{"Loaded",
                              "Read",
                              "Play",
                              "Ping",
                              "Progress",
                              "Pause",
                              "Complete",
                              "PlaybackResumed",
                              "Share",
                              "Seek",
                              "Muted",
                              "AirplayTurnedOn",
                              "AirplayTurnedOff",
                              "CaptionTurnedOn",
                              "CaptionTurnedOff",
                              "Play",
                              "Listen",
                              "Complete",
                              "ProgressPercentage",
                              "Add",
                              "Remove"};
    Names actual;
    for (auto e : allCases<Event::Media>()) {
        // emplace_back is needed because a string_view doesn't convert to std::string implicitly.
        actual.emplace_back(specFilePrefix(e));
        EXPECT_EQ(gaHit(e), GAHitType::Event);
    }
    EXPECT_EQ(actual, mediaPrefixes);

    for (auto e : allCases<Event::App>()) {
        // Only Launched has a prefix, yet the next line expects a hit type for all App events, so
        // the empty prefix is what sets the others apart.
        EXPECT_EQ(specFilePrefix(e), e == Event::App::Launched ? "AppLaunch" : "") << toRaw(e);
        EXPECT_EQ(gaHit(e), GAHitType::Event);
    }
    Names userPrefixes;
    for (auto e : allCases<Event::User>()) {
        // Keeps only non-empty prefixes, so the comparison below also proves that the other 15 of
        // the 19 user events have none.
        if (!specFilePrefix(e).empty()) userPrefixes.emplace_back(specFilePrefix(e));
    }
    EXPECT_EQ(userPrefixes, (Names{"Link", "Unlink", "AcceptReconsent", "RejectReconsent"}));

    EXPECT_EQ(specFilePrefix(Event::Screen::Viewed), "ScreenView");
    EXPECT_EQ(specFilePrefix(Event::Screen::ItemTapped), "ScreenItemTapped");
    // A tap on an item is reported with the screen-view hit type, not as an event, unlike the App
    // and Media cases above.
    EXPECT_EQ(gaHit(Event::Screen::ItemTapped), GAHitType::Screenview);
    EXPECT_EQ(specFilePrefix(Event::Search::Queried), "Search");
    EXPECT_EQ(specFilePrefix(Event::Module::View), "ModuleView");
    EXPECT_EQ(specFilePrefix(Event::Module::Interact), "ModuleInteract");
    EXPECT_EQ(actionName(Event::Module::View), "view");
    EXPECT_EQ(actionName(Event::Module::Interact), "interact");
    EXPECT_EQ(actionName(Event::SubjectPreferences::Interact), "interact");
    EXPECT_EQ(actionName(Event::SubjectPreferences::Nudge), "nudge");

    Names hits;
    for (auto h : allCases<GAHitType>()) hits.emplace_back(toRaw(h));
    EXPECT_EQ(hits, (Names{"pageview", "screenview", "event", "transaction", "item", "social", "timing"}));
    EXPECT_EQ(fromRaw<GAHitType>("screenview"), GAHitType::Screenview);
    EXPECT_EQ(fromRaw<GAHitType>("screenView"), std::nullopt);
    EXPECT_EQ(fromRaw<GADirectSupportedApps>("orvio"), GADirectSupportedApps::Orvio);
    EXPECT_EQ(fromRaw<GADirectSupportedApps>("Orvio"), std::nullopt);
}

TEST(EventCatalogue, ListenedNamesCoverElevenFamiliesInSubscriptionOrder) {
    const Names names = listenedEventNames();
    // An ASSERT, because the fixed indexes below would read out of range on a shorter list. The 70
    // is the full 77 less the four families not observed: 2 live blog, 1 cache control, 2 push and
    // 2 local.
    ASSERT_EQ(names.size(), 70u);
    EXPECT_EQ(names.front(), "App.Launched");
    // The indexes follow from the family sizes: 5 App names fill 0 to 4, the 7 Article names fill
    // 5 to 11, and Media starts at 12. They shift when an earlier family grows.
    EXPECT_EQ(names[5], "Article.View");
    EXPECT_EQ(names[12], "Media.PlayerLoaded");
    EXPECT_EQ(names.back(), "SubjectPreferences.Nudge");
    // At least one name from each of the four unobserved families. The list elements are plain C
    // strings, which std::count compares with each std::string by content.
    for (const auto& unobserved : {"LiveBlog.View", "LiveBlog.Ping", "SDK.Media.Progress.Cache",
                                   "PushNotification.Received", "LocalNotificaion.Opened"}) {
        EXPECT_EQ(std::count(names.begin(), names.end(), unobserved), 0) << unobserved;
    }
}

}  // namespace
}  // namespace analytics
