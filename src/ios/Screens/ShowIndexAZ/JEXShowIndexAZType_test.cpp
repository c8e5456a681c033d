// The A-to-Z filters and the shows-index filter each one asks for.
#include <gtest/gtest.h>

#include <functional>

#include "ios/Screens/ShowIndexAZ/JEXShowIndexAZType.h"

namespace orvio {
namespace {

TEST(ShowIndexAZTypeTest, EachFilterAsksForItsShowsIndexFilter) {
    using T = JEXShowIndexAZType;
    using F = restkit::ShowsFilterType;
    const std::vector<std::pair<T, F>> table{{T::allPrograms, F::Default},
                                             {T::closedCaptions, F::ClosedCaptions},
                                             {T::audioDescriptions, F::AudioDescriptions}};
    for (const auto& [type, filter] : table) EXPECT_EQ(showType(type), filter);
    EXPECT_EQ(std::hash<T>{}(T::closedCaptions), std::hash<T>{}(T::closedCaptions));
    EXPECT_NE(T::allPrograms, T::closedCaptions);
}

}  // namespace
}  // namespace orvio
