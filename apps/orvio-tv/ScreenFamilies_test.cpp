#include "ScreenFamilies.h"

#include <gtest/gtest.h>

#include "shared/Core/JEXScreenCoordinatorTable.h"
#include "shared/Routing/JEXScreenType.h"

namespace orvio {
namespace {

// A screen type that no family registers is found only when routing reaches it: here it fails at once.
TEST(ScreenFamiliesTest, EveryScreenTypeHasARowOnceTheFamiliesAreRegistered) {
    JEXScreenCoordinatorTable table;
    registerScreenFamilies(table);
    for (std::size_t i = 0; i < JEXScreenCoordinatorTable::kCases; ++i) {
        EXPECT_TRUE(table.hasRow(static_cast<JEXScreenType::Tag>(i)))
            << "JEXScreenType::Tag " << i << " has no row: register it in its family's register<Family>Screens";
    }
}

}  // namespace
}  // namespace orvio
