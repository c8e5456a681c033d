#include "rest-kit/Core/NetworkError.h"

#include <gtest/gtest.h>

#include "foundation/URLError.h"
#include "rest-kit/Core/TestSupport.h"

namespace restkit {
namespace {

using testing::url;

std::set<std::string> keys(const foundation::UserInfo& info) {
    std::set<std::string> out;
    for (const auto& [k, v] : info) out.insert(k);
    return out;
}

std::string textOf(const foundation::UserInfo& info, std::string_view key) {
    const auto* t = foundation::userInfoGet<std::string>(info, key);
    return t ? *t : std::string("<absent>");
}

TEST(NetworkError, InternalErrorHasOnlyItsCodesAndDomain) {
    NetworkError e(NetworkError::InternalSDKError{"Lost reference to self when escaping closure for fetch returned"});
    EXPECT_EQ(e.errorCode(), 1);
    EXPECT_EQ(e.request(), nullptr);
    EXPECT_EQ(e.response(), nullptr);
    EXPECT_EQ(e.errorMessage(), "Error: 1 : (Lost reference to self when escaping closure for fetch returned");
    const auto info = e.errorUserInfo();
    EXPECT_EQ(keys(info), (std::set<std::string>{"domain", "error_code", "status_code"}));
    EXPECT_EQ(textOf(info, "error_code"), "1");
    EXPECT_EQ(textOf(info, "status_code"), "1");
    EXPECT_EQ(textOf(info, "domain"), NetworkError::errorDomain());
}

TEST(NetworkError, HttpErrorDescribesTheStatusAndCarriesTheMaskedURL) {
    foundation::URLRequest request(url("https://recs.example/api/v3/x?apikey=SECRET1&a=1"));
    request.setHTTPMethod("POST");
    request.setValue("Bearer TOKEN1", "Authorization");
    auto response = std::make_shared<foundation::HTTPURLResponse>(request.url(), 404, foundation::HTTPHeaders{});
    NetworkError e(NetworkError::HttpError{request, response, std::nullopt});

    EXPECT_EQ(e.errorCode(), 404);
    EXPECT_EQ(e.code(), 404);
    EXPECT_EQ(e.localizedDescription(), "Got response 404");
    EXPECT_EQ(e.errorMessage(), "HttpCode: 404");
    ASSERT_NE(e.response(), nullptr);

    const auto info = e.errorUserInfo();
    EXPECT_EQ(keys(info), (std::set<std::string>{"domain", "error_code", "http_method", "status_code", "url",
                                                 "url_host", "url_path", "url_query"}));
    EXPECT_EQ(textOf(info, "status_code"), "404");
    EXPECT_EQ(textOf(info, "url_host"), "recs.example");
    EXPECT_EQ(textOf(info, "url_path"), "/api/v3/x");
    EXPECT_EQ(textOf(info, "http_method"), "POST");
    // Diagnostics never carry the key, and never a header.
    const std::string everything = e.debugDescription() + textOf(info, "url") + textOf(info, "url_query");
    EXPECT_EQ(everything.find("SECRET1"), std::string::npos) << everything;
    EXPECT_EQ(everything.find("TOKEN1"), std::string::npos) << everything;
    EXPECT_NE(textOf(info, "url_query").find("a=1"), std::string::npos);
    EXPECT_EQ(e.requestQuery()->find("SECRET1"), std::string::npos);
}

TEST(NetworkError, CasesWithoutHTTPStatus) {
    foundation::URLRequest request(url("https://api.example/p"));
    auto http = std::make_shared<foundation::HTTPURLResponse>(request.url(), 200, foundation::HTTPHeaders{});

    NetworkError notHTTP(NetworkError::NotAHTTPResponse{request, nullptr, "m"});
    EXPECT_EQ(notHTTP.errorCode(), 3);
    EXPECT_EQ(notHTTP.response(), nullptr);
    EXPECT_EQ(notHTTP.errorMessage(), "Error: 3, /p : (m");
    EXPECT_FALSE(notHTTP.errorUserInfo().contains("url_query"));

    NetworkError noData(NetworkError::DataNotFoundInResponse{request, http, ""});
    EXPECT_EQ(noData.errorCode(), 4);
    EXPECT_EQ(noData.localizedDescription(), "Data returned is nil and no error returned");
    EXPECT_NE(noData.response(), nullptr);
}

TEST(NetworkError, RequestFailedTakesTheTransportsCodeAndAddsItsUserInfo) {
    foundation::URLRequest request(url("https://api.example/p?sig=S1"));
    auto transport = foundation::Error::make(
        "NSURLErrorDomain", -1009,
        {{"url", "transport-url"}, {"extra", "x"}, {"NSErrorFailingURLStringKey", "https://api.example/p?sig=S1"}});
    auto response = std::make_shared<foundation::HTTPURLResponse>(request.url(), 500, foundation::HTTPHeaders{});
    NetworkError e(NetworkError::RequestFailed{request, response, transport});

    EXPECT_EQ(e.errorCode(), -1009);
    EXPECT_EQ(e.response(), nullptr);  // only HTTP failures expose their response
    const auto info = e.errorUserInfo();
    EXPECT_EQ(textOf(info, "error_code"), "-1009");
    EXPECT_EQ(textOf(info, "status_code"), "-1009");
    EXPECT_EQ(textOf(info, "url"), "https://api.example/p?sig=***");  // the request's own entry stays
    EXPECT_EQ(textOf(info, "extra"), "x");
    EXPECT_EQ(textOf(info, "NSErrorFailingURLStringKey"), "https://api.example/p?sig=***");
}

}  // namespace
}  // namespace restkit
