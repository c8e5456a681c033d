// The A-to-Z filters and the shows-index filter each one asks for.
#include <gtest/gtest.h>

#include <unordered_set>

#include "ios/Screens/ShowIndexAZ/JEXShowIndexAZType.h"

namespace orvio {
namespace {

TEST(ShowIndexAZTypeTest, EachFilterAsksForItsShowsIndexFilter) {
    using T = JEXShowIndexAZType;
    using F = restkit::ShowsFilterType;
    struct Row {
        T type;
        F filter;
        const char* path;
    };
    const std::vector<Row> table{{T::allPrograms, F::Default, "v2/shows"},
                                 {T::closedCaptions, F::ClosedCaptions, "v2/shows/cc"},
                                 {T::audioDescriptions, F::AudioDescriptions, "v2/shows/ad"}};
    std::unordered_set<T> keys;
    for (const auto& row : table) {
        EXPECT_EQ(showType(row.type), row.filter);
        EXPECT_EQ(restkit::ShowsIndexURI(showType(row.type), std::nullopt).path(), row.path);
        EXPECT_TRUE(keys.insert(row.type).second) << "each filter is a key of its own";
    }
    EXPECT_EQ(keys.size(), 3u);
}

}  // namespace
}  // namespace orvio
