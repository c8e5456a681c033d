/*
 * Checks the tvOS section and context types, then the page model built from a category or a
 * collection, and last the handheld section type, whose equality follows other rules. Several
 * tests walk a table of inputs and expected results, so a new case is usually one more row.
 * Records come from shared helpers in the aggregation test support or are filled in by hand. Each
 * test builds its own values, and none depends on another having run.
 */
#include "tvOS/Components/Aggregation/JEXAggregationViewSectionType.h"

#include <gtest/gtest.h>

#include "tvOS/Components/Aggregation/AggregationTestSupport.h"
#include "tvOS/Components/Aggregation/Handheld/AggregationViewSection.h"
#include "tvOS/Components/Aggregation/JEXAggregationModelProvider.h"

namespace orvio {
namespace {

using aggregation_test::collection;
using aggregation_test::module;
using Section = JEXAggregationViewSectionType;
using Context = JEXCollectionAnalyticsContext;
using restkit::MixedCollectionType;

// Each row isolates one input to section equality. The first pairs rails that differ in id, title,
// collection type and view-all flag but share the context "x", and expects them equal. The header
// row keeps model and context the same, so only the case can tell the sides apart. A missing
// context must also differ from a collection context that is present but has no id.
TEST(JEXAggregationViewSectionType, EqualityComparesCaseAndAnalyticsContextOnly) {
    const auto a = collection("a", "A", {});
    const auto b = collection("b", "B", {}, MixedCollectionType::Movie);
    const restkit::Category category = aggregation_test::playlistCategory("cat", "Cat", {"p1"});
    struct Row {
        const char* what;
        Section left;
        Section right;
        bool equal;
    };
    const std::vector<Row> rows{
        {"rails of different collections and flags", Section::railCollection(a, Context::collection("x"), true),
         Section::railCollection(b, Context::collection("x"), false), true},
        {"header against featured", Section::header(a, Context::collection("x")),
         Section::featuredCollection(a, Context::collection("x")), false},
        {"both contexts absent", Section::railCollection(a), Section::railCollection(b), true},
        {"absent against collection without id", Section::railCollection(a),
         Section::railCollection(a, Context::collection(std::nullopt)), false},
        {"different ids", Section::railCollection(a, Context::collection("x")),
         Section::railCollection(a, Context::collection("y")), false},
        {"collection against category context", Section::railCollection(a, Context::collection("x")),
         Section::railCollection(a, Context::category("x")), false},
        {"playlists of different channels", Section::playlistCollection(category, "7", Context::category("c")),
         Section::playlistCollection(category, std::nullopt, Context::category("c")), true},
    };
    // EXPECT_EQ does not stop the loop, so one run reports every failing row, named by its `what`
    // text.
    for (const auto& row : rows) EXPECT_EQ(row.left == row.right, row.equal) << row.what;
}

TEST(JEXAggregationViewSectionType, RecommendationContextsCompareModuleAndVariantOnly) {
    const auto m = module("m1", "v1", "Label", {"r1"});
    // Shares "m1" and "v1" with `m` but differs in the label and in the last argument, so it must
    // still compare equal; `otherVariant` changes only "v1" to "v2" and must not.
    auto relabelled = module("m1", "v1", "Other", {"r2", "r3"});
    auto otherVariant = module("m1", "v2", "Label", {"r1"});
    EXPECT_EQ(Context::recommendation(m), Context::recommendation(relabelled));
    EXPECT_NE(Context::recommendation(m), Context::recommendation(otherVariant));
    // Absent modules are equal to each other, yet differ from a present one in the next check.
    EXPECT_EQ(Context::recommendation(std::nullopt), Context::recommendation(std::nullopt));
    EXPECT_NE(Context::recommendation(std::nullopt), Context::recommendation(m));
    EXPECT_EQ(Context::collection(std::nullopt), Context::collection(std::nullopt));
}

// Ids are appended as they stand: "c/1" keeps its slash and gives "category-c/1". A recommendation
// gets no prefix, so "mod-9" comes back unchanged, and an absent id or module gives no value
// instead of a bare prefix.
TEST(JEXAggregationViewSectionType, ModuleIdsHaveTheCaseItsPrefix) {
    const std::vector<std::pair<Context, std::optional<std::string>>> rows{
        {Context::collection("42"), "collection-42"},
        {Context::collection(""), "collection-"},
        {Context::collection(std::nullopt), std::nullopt},
        {Context::category("c/1"), "category-c/1"},
        {Context::category(std::nullopt), std::nullopt},
        {Context::recommendation(module("mod-9", "v", "L", {})), "mod-9"},
        {Context::recommendation(std::nullopt), std::nullopt},
    };
    for (const auto& [context, expected] : rows) EXPECT_EQ(context.asModuleId(), expected);
}

TEST(JEXAggregationViewSectionType, PortraitTitledCollections) {
    struct Row {
        MixedCollectionType type;
        std::optional<restkit::HighlightImageType> highlight;
        bool portrait;
    };
    using H = restkit::HighlightImageType;
    // Movie is portrait whatever the highlight, and Standard only with PortraitTitled. The last
    // three rows carry PortraitTitled on other types to show that the highlight alone is not
    // enough.
    const std::vector<Row> rows{
        {MixedCollectionType::Movie, std::nullopt, true},
        {MixedCollectionType::Movie, H::Thumb, true},
        {MixedCollectionType::Standard, H::PortraitTitled, true},
        {MixedCollectionType::Standard, H::Thumb, false},
        {MixedCollectionType::Standard, std::nullopt, false},
        {MixedCollectionType::Featured, H::PortraitTitled, false},
        {MixedCollectionType::Livestream, H::PortraitTitled, false},
        {MixedCollectionType::Playlist, H::PortraitTitled, false},
    };
    for (const auto& row : rows) {
        auto c = collection("c", "C", {}, row.type);
        c.highlightImage = row.highlight;
        // The type is printed as a number, so rows that share a type give the same failure text;
        // the expected value and the row order help tell them apart.
        EXPECT_EQ(isPortraitTitled(c), row.portrait) << static_cast<int>(row.type);
    }
}

TEST(JEXAggregationViewSectionType, AccessorsTreatTheHeaderAsHavingNoRailModel) {
    const auto a = collection("a", "A", {});
    // Kept in a named local because `pair` holds pointers into it; calling the accessor on a
    // temporary would leave them dangling.
    const auto header = Section::header(a, Context::collection("x"));
    EXPECT_EQ(header.asMixedCollection(), nullptr);
    const auto pair = header.asCollectionAndAnalyticsContext();
    // A fatal assertion, since the lines below dereference `pair` and must not run when it is
    // empty.
    ASSERT_TRUE(pair);
    EXPECT_EQ(pair->collection->collectionId, "a");
    EXPECT_EQ(*pair->analyticsContext, Context::collection("x"));
    const auto playlist = Section::playlistCollection(aggregation_test::playlistCategory("c", "C", {}), "7");
    EXPECT_EQ(playlist.asMixedCollection(), nullptr);
    EXPECT_FALSE(playlist.asCollectionAndAnalyticsContext());
    // This playlist was built without a context, yet the pair is present: its presence depends on
    // the section's case, not on whether a context was given.
    ASSERT_TRUE(playlist.asCategoryAndAnalyticsContext());
    EXPECT_TRUE(Section::featuredCollection(a).isFeatured());
    EXPECT_FALSE(Section::railCollection(a).isFeatured());
}

TEST(JEXAggregationModelProvider, CategoryAndCollectionAnswerAsPageRecords) {
    restkit::Category category;
    category.featuredCollection = collection("f", "Featured", aggregation_test::videos(2));
    // `empty` refers to the list of collections only; the featured collection is already set and
    // must be reported.
    const auto empty = aggregationModel(category);
    ASSERT_TRUE(empty->aggregationFeaturedCollection());
    EXPECT_EQ(empty->aggregationFeaturedCollection()->collectionId, "f");
    EXPECT_FALSE(empty->aggregationCollections()) << "an empty list is absent, not empty";
    category.collections.push_back(collection("c", "C", {}));
    // The model is built afresh after the push, so the check does not rely on the earlier one
    // noticing the change to `category`.
    EXPECT_EQ(aggregationModel(category)->aggregationCollections()->size(), 1u);
    // A single collection used as a page offers no featured collection.
    EXPECT_FALSE(aggregationModel(collection("c", "C", {}))->aggregationFeaturedCollection());
}

TEST(AggregationViewSection, EqualityPerCase) {
    using handheldsection::ItemsOnlyCollection;
    using handheldsection::RailCollection;
    // Builds an items-only section with one video per href; nullopt makes a video without a link,
    // while an empty list makes a section without items.
    const auto items = [](std::vector<std::optional<std::string>> hrefs) {
        std::vector<restkit::MixedCollection::Item> list;
        for (auto& href : hrefs) {
            restkit::Video::Fields f;
            f.selfHref = href;
            list.push_back(std::make_shared<const restkit::Video>(std::move(f)));
        }
        return AggregationViewSection{ItemsOnlyCollection{std::move(list)}};
    };
    const CollectionAnalyticsContext ctxA{handheldcontext::CollectionContext{"a"}};
    const CollectionAnalyticsContext ctxB{handheldcontext::RecsContext{std::nullopt}};
    // Both rails have id "1" and differ in title, context and the third field, yet are equal; the
    // next check changes only the id and expects a difference. The tvOS sections do the reverse,
    // comparing the context and ignoring the id. The extra parentheses keep the commas inside the
    // braces from splitting the macro's arguments.
    EXPECT_EQ((AggregationViewSection{RailCollection{collection("1", "x", {}), ctxA, true}}),
              (AggregationViewSection{RailCollection{collection("1", "y", {}), ctxB, std::nullopt}}));
    EXPECT_NE((AggregationViewSection{RailCollection{collection("1", "x", {}), std::nullopt, std::nullopt}}),
              (AggregationViewSection{RailCollection{collection("2", "x", {}), std::nullopt, std::nullopt}}));
    // The lists differ only in their second href and still compare equal, whereas differing first
    // hrefs, "/a" and "/b" below, make them unequal.
    EXPECT_EQ(items({"/a", "/b"}), items({"/a", "/c"}));
    EXPECT_EQ(items({}), items({}));
    // No items and a single item without an href count as equal, although the lengths are 0 and 1.
    EXPECT_EQ(items({}), items({std::nullopt}));
    EXPECT_NE(items({"/a"}), items({"/b"}));
    restkit::ProductAlert alert;
    alert.id = "al";
    restkit::Banner banner;
    banner.linkHref = "al";
    // Both records carry the same text "al", so the case itself has to keep an alert and a banner
    // apart.
    EXPECT_NE(AggregationViewSection{handheldsection::ProductAlert{alert}},
              AggregationViewSection{handheldsection::Banner{banner}});
    EXPECT_EQ(AggregationViewSection{handheldsection::SubprofilePrompt{}},
              AggregationViewSection{handheldsection::SubprofilePrompt{}});

    // Handheld contexts use the same "collection-" prefix, and likewise give no id when the
    // collection id or the recommendation value is absent.
    EXPECT_EQ(ctxA.asModuleId(), "collection-a");
    EXPECT_EQ((CollectionAnalyticsContext{handheldcontext::CollectionContext{std::nullopt}}.asModuleId()),
              std::nullopt);
    EXPECT_EQ(ctxB.asModuleId(), std::nullopt);
}

}  // namespace
}  // namespace orvio
