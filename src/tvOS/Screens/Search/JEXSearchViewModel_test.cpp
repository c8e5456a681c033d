// The search grid's model: the empty model against an empty list, guarded positions, and the link of a card with
// its search referrer.
#include "tvOS/Screens/Search/JEXSearchViewModel.h"

#include <gtest/gtest.h>

#include "analytics/Core/Content/LinkReferrer.h"
#include "tvOS/Screens/Search/SearchTestSupport.h"

namespace orvio {
namespace {

// Makes records for show-0 onwards. A hit that makes no record fails the test, but the loop goes
// on and returns the remaining ones.
JEXSearchViewModel::Results searchVmRecords(int count, std::optional<std::string> queryId = "q-7") {
    JEXSearchViewModel::Results results;
    for (const auto& hit : testing::searchHits("show", count)) {
        auto record = JEXAlgoliaSearchResult::make(hit.asObject(), queryId);
        if (!record)
            ADD_FAILURE() << "the hit makes no record";
        else
            results.push_back(std::make_shared<const JEXAlgoliaSearchResult>(std::move(*record)));
    }
    return results;
}

TEST(JEXSearchViewModelTest, GuardedPositionsOverEmptyAndFilledModels) {
    // One model with its expected row count, the positions that must give both a card and a link,
    // and those that must give neither.
    struct Case {
        const char* name;
        std::shared_ptr<JEXSearchViewModel> model;
        int rows;
        std::vector<std::int64_t> withCard;
        std::vector<std::int64_t> withoutCard;
    };
    // The negative position and the one just past the end are the edges of the range check: for
    // three hits these are -1 and 3. Both kinds of empty model must refuse position 0 as well.
    const Case cases[] = {
        {"empty model", JEXSearchViewModel::empty(), 0, {}, {-1, 0, 1}},
        {"empty list", std::make_shared<JEXSearchViewModel>(JEXSearchViewModel::Results{}), 0, {}, {-1, 0}},
        {"three hits", std::make_shared<JEXSearchViewModel>(searchVmRecords(3)), 3, {0, 1, 2}, {-1, 3}},
    };
    for (const Case& c : cases) {
        // Adds the case name to each failure message from this pass of the loop.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.model->rowCount(), c.rows);
        for (auto position : c.withCard) {
            EXPECT_TRUE(c.model->cardDataSource(position)) << position;
            EXPECT_TRUE(c.model->cardLink({0, static_cast<int>(position)})) << position;
        }
        for (auto position : c.withoutCard) {
            EXPECT_FALSE(c.model->cardDataSource(position)) << position;
            EXPECT_FALSE(c.model->cardLink({0, static_cast<int>(position)})) << position;
        }
    }
}

TEST(JEXSearchViewModelTest, AppendingKeepsTheEmptyModelEmptyAndExtendsAList) {
    auto none = JEXSearchViewModel::empty();
    // The append must not create a list: results() stays without a value instead of becoming a
    // list of two.
    none->append(searchVmRecords(2));
    EXPECT_FALSE(none->results());
    EXPECT_EQ(none->rowCount(), 0);

    JEXSearchViewModel some(searchVmRecords(1));
    // The appended hits are show-0 and show-1, and show-0 is already there. The count of 1 + 2 = 3
    // shows that repeated ids are kept.
    some.append(searchVmRecords(2));
    EXPECT_EQ(some.rowCount(), 3);
}

TEST(JEXSearchViewModelTest, CardLinkOpensTheCanonicalUrlWithTheSearchReferrer) {
    JEXSearchViewModel model(searchVmRecords(3));
    // Row 2 is the third hit, show-2, whose canonical URL is /show/show-2.
    auto link = model.cardLink({0, 2});
    ASSERT_TRUE(link);
    EXPECT_EQ(link->path(), "/show/show-2");
    const auto* referrer = link->userInfoAs<analytics::LinkReferrer>();
    // Stops the test here if the link carries no referrer, since the checks below follow the
    // pointer.
    ASSERT_TRUE(referrer);
    EXPECT_EQ(referrer->itemPosition(), 2) << "counted from 0; the click insight counts from 1";
    // The index name comes from the shared search context, not from the hit.
    EXPECT_EQ(referrer->contentId(), "JEX_production_orvio_TV");
    EXPECT_EQ(referrer->contentSource(), analytics::ContentSource::Search);
    EXPECT_EQ(referrer->moduleLabel(), "Search");
    EXPECT_EQ(referrer->moduleId(), "Programs");
    EXPECT_EQ(referrer->modulecontext(), "orvio://search");
    EXPECT_EQ(referrer->listPosition(), 0);
    EXPECT_FALSE(referrer->recipeid());
    EXPECT_EQ(model.railItemSize({0, 0}), (ui::Size{405, 340}));
}

}  // namespace
}  // namespace orvio
