#include "net/detail/CurlDriver.h"

#include <gtest/gtest.h>

namespace net::detail {
namespace {

// What settle() may print about a transfer: never a query (keys and signed tokens travel there) or credentials.
TEST(TransferLabelTest, KeepsQueriesAndCredentialsOut) {
    struct Case {
        const char* url;
        const char* method;
        const char* label;
    };
    const Case cases[] = {
        {"https://api.example/v1/items?apikey=SECRET&page=2", "GET", "net GET https://api.example/v1/items"},
        {"https://user:pass@api.example/login#frag", "POST", "net POST https://api.example/login"},
        {"http://127.0.0.1:8080/stream.m3u8?hdnea=exp~1~hmac~abc", "GET", "net GET http://127.0.0.1:8080/stream.m3u8"},
        {"https://api.example", "GET", "net GET https://api.example"},
    };
    for (const auto& c : cases) {
        foundation::URLRequest request(*foundation::URL::parse(c.url));
        request.setHTTPMethod(c.method);
        request.setValue("Bearer SECRET", "Authorization");
        EXPECT_EQ(transferLabel(request), c.label) << c.url;
    }
}

}  // namespace
}  // namespace net::detail
