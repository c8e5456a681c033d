/*
 * Checks the exact encoded text of a query, including false, zero and empty values.
 */
#include "hostedsearch/Query.h"

#include <gtest/gtest.h>

namespace hostedsearch {
namespace {

TEST(QueryTest, OnlySetParametersAreEncodedInAFixedOrderWithListsAsJson) {
    Query query;
    EXPECT_EQ(query.encodedParameters(), "");
    // Set in the reverse of the output order for tags and query, and the slash is escaped twice:
    // JSON writes "\/", which becomes %5C%2F.
    query.analyticsTags = std::vector<std::string>{"ORVIO_tvOS", "a/b"};
    query.clickAnalytics = false;
    query.query = "fish & chips=1+1";
    query.page = 0;
    EXPECT_EQ(query.encodedParameters(),
              "query=fish%20%26%20chips%3D1%2B1&page=0&clickAnalytics=false"
              "&analyticsTags=%5B%22ORVIO_tvOS%22%2C%22a%5C%2Fb%22%5D");
    query.filters = "";  // an empty filter is still a set parameter
    EXPECT_NE(query.encodedParameters().find("&filters=&"), std::string::npos);
}

}  // namespace
}  // namespace hostedsearch
