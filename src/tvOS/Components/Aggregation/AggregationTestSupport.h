#pragma once
// Test support for the aggregation pages: catalogue items and collections in a few words, a now/next source whose
// pairs a test sends, and a page model whose inputs a test sets (optionally describing its screen for analytics).
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rest-kit/orvio/Categories/Category.h"
#include "rest-kit/orvio/MixedCollection/MixedCollection.h"
#include "rest-kit/orvio/Video/Video.h"
#include "rx/PassthroughSubject.h"
#include "shared/Analytics/AnalyticsGTM.h"
#include "tvOS/Components/Aggregation/JEXAggregationViewModelProvider.h"

namespace orvio::aggregation_test {

/// A catalogue video card.
struct VideoFixtureValues {
    std::optional<std::string> videoId;
    std::optional<std::string> houseNumber;
    std::optional<std::string> deeplink;
    std::optional<std::string> title;
    std::optional<restkit::OrvioSubtype> subtype;
    std::optional<std::uint64_t> duration;
    std::optional<std::string> portraitTitled;  ///< an image of type "portrait-titled"
    std::optional<std::string> trailerId;
};

// Only the id must be passed, and even that may be std::nullopt, so a test can build a card that
// lacks any one value.
inline restkit::MixedCollection::Item video(
    std::optional<std::string> videoId, std::optional<std::string> houseNumber = std::nullopt,
    std::optional<std::string> deeplink = std::nullopt, std::optional<std::string> title = std::nullopt,
    std::optional<restkit::OrvioSubtype> subtype = std::nullopt, std::optional<std::uint64_t> duration = std::nullopt,
    std::optional<std::string> portraitTitled = std::nullopt, std::optional<std::string> trailerId = std::nullopt) {
    // Filled by position, so the order must match the fields of VideoFixtureValues; several
    // neighbours share the type optional string, and swapping two of them would still compile.
    const VideoFixtureValues values{
        std::move(videoId), std::move(houseNumber),    std::move(deeplink), std::move(title), subtype,
        duration,           std::move(portraitTitled), std::move(trailerId)};
    restkit::Video::Fields f;
    f.videoId = values.videoId;
    f.houseNumber = values.houseNumber;
    f.deeplinkHref = values.deeplink;
    // One title argument fills both title fields, so a card from here can't show which of the two
    // the tested code reads.
    f.displayTitle = values.title;
    f.title = values.title;
    f.subtype = values.subtype;
    f.duration = values.duration;
    f.portraitTitledThumbnail = values.portraitTitled;
    // Without a trailer id no trailer is set at all, rather than a trailer with an empty id.
    if (values.trailerId) {
        restkit::Trailer trailer;
        trailer.id = values.trailerId;
        f.trailerInfo = trailer;
    }
    return std::make_shared<const restkit::Video>(std::move(f));
}

/// `count` videos "v0"… with house numbers "HN0"… and deep links "/show/s/video/v0"….
inline std::vector<restkit::MixedCollection::Item> videos(int count, const std::string& prefix = "v") {
    // A count of zero or less skips the loop and gives an empty list.
    std::vector<restkit::MixedCollection::Item> items;
    for (int i = 0; i < count; ++i) {
        const auto n = std::to_string(i);
        // With the default prefix, i = 2 gives id "v2", house number "HN2", link
        // "/show/s/video/v2" and title "Title 2". The prefix changes only the id and the link, so
        // two lists with different prefixes still share house numbers, and with them any now/next
        // or progress entry.
        items.push_back(video(prefix + n, "HN" + n, "/show/s/video/" + prefix + n, "Title " + n));
    }
    return items;
}

// An id of std::nullopt is kept as such, for collections that have none.
inline restkit::MixedCollection collection(std::optional<std::string> id, std::string title,
                                           std::vector<restkit::MixedCollection::Item> items,
                                           restkit::MixedCollectionType type = restkit::MixedCollectionType::Standard,
                                           std::optional<std::string> href = std::nullopt) {
    restkit::MixedCollection c;
    c.collectionId = std::move(id);
    c.title = std::move(title);
    c.mixedItems = std::move(items);
    c.type = type;
    c.href = std::move(href);
    return c;
}

/// A playlist category: one collection per id.
inline restkit::Category playlistCategory(std::optional<std::string> id, std::string title,
                                          const std::vector<std::optional<std::string>>& playlistIds) {
    restkit::Category category;
    category.id = std::move(id);
    category.title = std::move(title);
    // The collections differ only in their id: each is titled "P" and has no items. Order,
    // duplicates and missing ids are kept as given.
    for (const auto& playlistId : playlistIds) category.collections.push_back(collection(playlistId, "P", {}));
    return category;
}

inline restkit::RecommendationModuleV3 module(std::string id, std::string variant, std::string label,
                                              const std::vector<std::string>& recipes) {
    restkit::RecommendationModuleV3 m;
    m.moduleid = std::move(id);
    m.variantid = std::move(variant);
    m.label = std::move(label);
    // Every recommendation has the same first value and differs only in its recipe; an empty
    // recipe list gives a module without recommendations.
    for (const auto& recipe : recipes) m.recommendations.push_back({"orvio:video:x", recipe});
    return m;
}

/// Now/next pairs sent by the test (from any thread), and the latest values by house number.
class TestNowNextSource final : public JEXNowNextSource {
public:
    // Separate from the subject: sending a pair doesn't store it here, so a test that needs both
    // the lookup and the update must set both.
    std::map<std::string, restkit::NowNext> data;
    rx::PassthroughSubject<NowNextUpdate> subject;

    // Uses find because the method is const and an unknown house number must give no value, not a
    // new empty entry.
    std::optional<restkit::NowNext> nowNextData(const std::string& houseNumber) const override {
        auto it = data.find(houseNumber);
        if (it == data.end()) return std::nullopt;
        return it->second;
    }
    NowNextPublisher nowNextPublisher() const override { return subject.publisher(); }
};

/// Progress seconds by house number.
class TestProgress final : public ProgressValuesProvider {
public:
    std::map<std::string, std::uint64_t> seconds;
    // Tells "no progress" from "at the start": an entry of 0 returns 0, while a missing house
    // number or one not in the map returns no value.
    std::optional<std::uint64_t> progressTime(const std::optional<std::string>& houseNumber) const override {
        if (!houseNumber) return std::nullopt;
        auto it = seconds.find(*houseNumber);
        if (it == seconds.end()) return std::nullopt;
        return it->second;
    }
    // Gives no answer for any house number, even one with seconds set, so whether a video is
    // finished stays unknown here.
    std::optional<bool> progressIsDone(const std::optional<std::string>&) const override { return std::nullopt; }
};

/// A page model whose inputs the test sets; it takes every default operation.
class TestPageModel : public JEXAggregationViewModelProvider {
public:
    std::vector<JEXAggregationViewSectionType> sectionList;
    // The shared pointers start null, and their accessors pass that null on until the test sets
    // them.
    std::shared_ptr<const ProgressValuesProvider> progress;
    std::shared_ptr<const JEXNowNextSource> updater;
    std::vector<restkit::SavedData> saved;
    std::shared_ptr<const JEXAggregationModelProvider> page;
    std::map<int, std::string> preferredTitles;
    // Holds section indexes: with {0, 2}, sections 0 and 2 show progress and section 1 doesn't.
    // The resume set below works the same way.
    std::set<int> progressSections;
    std::set<int> resumeSections;
    std::shared_ptr<const JEXConfig> config;

    // Returns a reference to the field itself, so a later change to sectionList shows through a
    // reference already taken.
    const std::vector<JEXAggregationViewSectionType>& sections() const override { return sectionList; }
    std::shared_ptr<const ProgressValuesProvider> progressValuesProvider() const override { return progress; }
    std::shared_ptr<const JEXNowNextSource> nowNextUpdater() const override { return updater; }
    std::vector<restkit::SavedData> sortedLiveStreamSavedData() const override { return saved; }
    std::shared_ptr<const JEXAggregationModelProvider> aggModel() const override { return page; }
    std::optional<std::string> preferredRailTitleText(int section) const override {
        auto it = preferredTitles.find(section);
        if (it == preferredTitles.end()) return std::nullopt;
        return it->second;
    }
    bool shouldCardsDisplayProgress(int section) const override { return progressSections.count(section) != 0; }
    bool shouldCardsIncludeResumeTime(int section) const override { return resumeSections.count(section) != 0; }
    std::shared_ptr<const JEXConfig> jexConfig() const override {
        // The qualified name calls the base version directly; an unqualified call would come back
        // to this override without end.
        return config ? config : JEXAggregationViewModelProvider::jexConfig();
    }
};

/// The same page model describing its screen for analytics with `uri`.
class TestAnalyticsPageModel final : public TestPageModel, public AnalyticsGTM {
public:
    // Set to std::nullopt for a screen that has no address to report.
    std::optional<std::string> screenUri = "app://screen/home";

    // Both bases name a `linkReferrer`: the rail's (section, item) one and the screen's own.
    using AnalyticsGTM::linkReferrer;
    using TestPageModel::linkReferrer;

    std::optional<std::string> uri() const override { return screenUri; }
    std::optional<std::string> screenType() const override { return "home"; }
    // Delegates to the page model, so the config field and its fallback still decide; the
    // qualified name again prevents self-recursion.
    std::shared_ptr<const JEXConfig> jexConfig() const override { return TestPageModel::jexConfig(); }
};

inline restkit::SavedData savedStream(std::string key) {
    restkit::SavedData saved;
    saved.key = std::move(key);
    return saved;
}

}  // namespace orvio::aggregation_test
