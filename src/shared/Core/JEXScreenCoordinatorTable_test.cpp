// Screen type to coordinator: the table's rows, live TV, and the recommendations service of channel and category
// pages.
#include "shared/Core/JEXScreenCoordinatorTable.h"

#include <gtest/gtest.h>

#include "shared/Config/CategoryIDs.h"
#include "shared/Config/ChannelIDs.h"
#include "shared/Recommendations/RecommendationsService.h"
#include "shared/Testing/CoordinatorTestSupport.h"

namespace orvio {
namespace {

using Tag = JEXScreenType::Tag;
using testing::TestScreenCoordinator;

class ScreenCoordinatorTableTest : public testing::CoordinatorFixture {};

// Equal screen types must still give distinct objects: a table that cached coordinators by type
// would pass every line here except the comparison of a with b.
TEST_F(ScreenCoordinatorTableTest, EachCallBuildsANewCoordinatorWithItsOwnScreenType) {
    addRow(Tag::collection, "collection");
    const auto type = JEXScreenType::collection("c1");
    auto a = JEXScreenCoordinatorTable::shared().instantiate(type);
    auto b = JEXScreenCoordinatorTable::shared().instantiate(type);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(std::dynamic_pointer_cast<TestScreenCoordinator>(a)->screenType(), type);
    EXPECT_EQ(a->childCoordinators().size(), 0u);
    EXPECT_EQ(std::dynamic_pointer_cast<TestScreenCoordinator>(a)->starts, 0) << "instantiating starts nothing";
}

TEST_F(ScreenCoordinatorTableTest, CasesWithoutRowAndRefusingFactoriesBuildNothing) {
    EXPECT_EQ(JEXScreenCoordinatorTable::shared().instantiate(JEXScreenType(JEXScreenType::Home{})), nullptr);
    // A row whose factory returns null looks to the caller like a missing row, so code that calls
    // instantiate has just one null case to handle.
    JEXScreenCoordinatorTable::shared().setRow(Tag::home, [](const JEXScreenType&) { return nullptr; });
    EXPECT_EQ(JEXScreenCoordinatorTable::shared().instantiate(JEXScreenType(JEXScreenType::Home{})), nullptr);
}

TEST_F(ScreenCoordinatorTableTest, LiveTVIsAskedOfItsOwnRowAlone) {
    std::vector<Tag> asked;
    // Both rows share this factory, and it records the tag it is given, so the list shows which
    // lookups reached a row at all.
    const auto factory = [&](const JEXScreenType& type) {
        asked.push_back(type.tag());
        return std::static_pointer_cast<JEXCoordinator>(TestScreenCoordinator::make(type, "player", log));
    };
    JEXScreenCoordinatorTable::shared().setRow(Tag::player, factory);
    EXPECT_EQ(JEXScreenCoordinatorTable::shared().instantiate(JEXScreenType(JEXScreenType::LiveTV{})), nullptr)
        << "the player's row is not the live screen's";
    JEXScreenCoordinatorTable::shared().setRow(Tag::liveTV, factory);
    EXPECT_NE(JEXScreenCoordinatorTable::shared().instantiate(JEXScreenType(JEXScreenType::LiveTV{})), nullptr);
    // A single entry proves that the first lookup, made while only the player row existed, never
    // ran the factory; a fallback to the player row would have recorded liveTV twice.
    EXPECT_EQ(asked, (std::vector<Tag>{Tag::liveTV}));
}

TEST_F(ScreenCoordinatorTableTest, RowsArePutBackWhenTheScopeEnds) {
    {
        JEXScreenCoordinatorTable::Scope scope;
        // The row is added after the scope object is built, so it is a change that the scope has
        // to undo when the inner block closes.
        addRow(Tag::watchlist, "watchlist");
        EXPECT_TRUE(JEXScreenCoordinatorTable::shared().hasRow(Tag::watchlist));
    }
    EXPECT_FALSE(JEXScreenCoordinatorTable::shared().hasRow(Tag::watchlist));
}

TEST_F(ScreenCoordinatorTableTest, ChannelAndCategoryPagesGetTheirModulesRecommendations) {
    struct Case {
        const char* name;
        JEXScreenType type;
        // Absent means that no service at all is expected for the page, not a service with an
        // empty id.
        std::optional<std::string> moduleId;
    };
    // Expected ids come from the same lookup the pages rely on, so the cases pin which channel or
    // category a text resolves to, not the module id itself. The last case reuses "jex3", a known
    // channel id, under a collection: the screen type decides, not the id.
    const Case cases[] = {
        {"known channel", JEXScreenType::channel("jex3"), recommendationsModuleId(ChannelIDs::JexBexil)},
        {"unknown channel", JEXScreenType::channel("nope"), recommendationsModuleId(ChannelIDs::Unknown)},
        {"known category", JEXScreenType::category("film"), recommendationsModuleId(CategoryIDs::Film)},
        {"unknown category", JEXScreenType::category("nope"), recommendationsModuleId(CategoryIDs::Unknown)},
        {"not a page with recommendations", JEXScreenType::collection("jex3"), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto service = recommendationsServiceFor(c.type);
        // Service and expected id must be present or absent together; the assertion stops the test
        // before a missing id could be dereferenced below.
        ASSERT_EQ(service != nullptr, c.moduleId.has_value());
        if (service) {
            EXPECT_EQ(service->moduleId(), *c.moduleId);
        }
    }
    // The table above would accept any answer for an unknown channel, as it takes its expectation
    // from this same function, so the absence is pinned separately.
    EXPECT_FALSE(recommendationsModuleId(ChannelIDs::Unknown).has_value()) << "an unknown channel gets none";
}

}  // namespace
}  // namespace orvio
