/*
 * Checks how a request is built, how its header fields merge, what validate() refuses, and that
 * its description masks secrets. The last two tests turn to responses: how the content type,
 * charset and length are read from the headers, and how an HTTP response is told from a plain one
 * through a pointer to the base type.
 */
#include "foundation/URLRequest.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/HTTPURLResponse.h"
#include "foundation/URLError.h"

namespace foundation {
namespace {

// Dereferences without a check, so the text passed must be one that URL::parse accepts.
URL url(std::string_view text) {
    return *URL::parse(text);
}

TEST(URLRequest, DefaultsAsBuilt) {
    URLRequest request(url("https://api.example.com/v1/shows"));
    EXPECT_EQ(request.httpMethod(), "GET");
    // Tells "never set" from "set to GET": method() is absent although httpMethod() gives "GET".
    EXPECT_EQ(request.method(), std::nullopt);
    EXPECT_EQ(request.timeoutInterval(), 60);
    EXPECT_EQ(request.cachePolicy(), URLRequestCachePolicy::UseProtocolCachePolicy);
    EXPECT_EQ(request.httpBody(), std::nullopt);
    EXPECT_TRUE(request.allHTTPHeaderFields().empty());

    URLRequest post(url("https://api.example.com/token"), URLRequestCachePolicy::ReloadIgnoringLocalCacheData, 15);
    post.setHTTPMethod("POST");
    post.setHTTPBody(Data{});
    EXPECT_EQ(post.httpMethod(), "POST");
    EXPECT_EQ(post.timeoutInterval(), 15);
    EXPECT_EQ(post.cachePolicy(), URLRequestCachePolicy::ReloadIgnoringLocalCacheData);
    EXPECT_EQ(post.httpBody(), Data{});  // an empty body is still a body
    // Equality covers all fields, so the same URL with another method, body, timeout and cache
    // policy is a different request.
    EXPECT_NE(post, URLRequest(url("https://api.example.com/token")));
}

TEST(URLRequest, HeaderFieldsMergeWithoutCaseAndKeepTheirOrder) {
    URLRequest request(url("https://api.example.com/"));
    request.setValue("application/json", "Accept");
    request.setValue("Bearer a", "Authorization");
    // setValue() replaces and addValue() joins: "en" and then "fr;q=0.5" under another spelling
    // give one field, "en, fr;q=0.5", with the first spelling kept.
    request.addValue("en", "Accept-Language");
    request.addValue("fr;q=0.5", "accept-language");
    request.setValue("text/plain", "ACCEPT");  // replaces in place, keeps the first spelling
    request.addValue("b", "X-Trace");
    request.setValue(std::nullopt, "authorization");
    // Removing a field that is not there changes nothing.
    request.setValue(std::nullopt, "Not-There");

    const std::vector<HTTPHeaders::Field> expected{
        {"Accept", "text/plain"}, {"Accept-Language", "en, fr;q=0.5"}, {"X-Trace", "b"}};
    EXPECT_EQ(request.allHTTPHeaderFields().fields(), expected);
    EXPECT_EQ(request.value("accept-LANGUAGE"), "en, fr;q=0.5");
    EXPECT_EQ(request.value("Authorization"), std::nullopt);
    // A name must match in full; "Accept-" is only the beginning of "Accept-Language".
    EXPECT_EQ(request.value("Accept-"), std::nullopt);

    request.setValue("", "Empty");  // an empty value is a value
    EXPECT_EQ(request.value("empty"), "");
}

TEST(URLRequest, ValidateRefusesLineBreaksAndNulWithoutQuotingThem) {
    struct Case {
        const char* name;
        std::optional<std::string> method;
        std::string field;
        std::string value;
    };
    // Each case spoils one part and leaves the others valid, so a refusal can come only from the
    // part named. Strings with a NUL are given their length, 4 for "GE\0T" and 14 for the last
    // value, because the constructor without a length would stop at the NUL.
    const Case cases[] = {
        {"CR in method", "GET\r", "Accept", "x"},
        {"LF in method", "GET\nX: y", "Accept", "x"},
        {"NUL in method", std::string("GE\0T", 4), "Accept", "x"},
        {"empty method", "", "Accept", "x"},
        {"LF in name", "GET", "X-Evil\nHost", "x"},
        {"CR in name", "GET", "X\r", "x"},
        {"empty name", "GET", "", "x"},
        {"CRLF in value", "GET", "Authorization", "Bearer SECRET\r\nX-Injected: 1"},
        {"NUL in value", "GET", "Authorization", std::string("Bearer SECRET\0", 14)},
    };
    for (const auto& c : cases) {
        URLRequest request(url("https://api.example.com/v1?apikey=KEY"));
        request.setHTTPMethod(c.method);
        request.setValue(c.value, c.field);
        const auto result = request.validate();
        // Stops before error() is read from a result that holds none.
        ASSERT_FALSE(result.has_value()) << c.name;
        const ErrorPtr& error = result.error();
        EXPECT_TRUE(isURLError(error, URLErrorCode::BadURL)) << c.name;
        EXPECT_EQ(error->localizedDescription(), "bad URL");
        // The failing URL keeps its query as it was, while the debug text checked below must show
        // neither the header value nor the key. The search is case-sensitive, so the parameter
        // name "apikey" does not count as "KEY".
        EXPECT_EQ(error->failingURLString(), "https://api.example.com/v1?apikey=KEY");
        const std::string debug = error->debugDescription();
        EXPECT_EQ(debug.find("SECRET"), std::string::npos) << debug;
        EXPECT_EQ(debug.find("KEY"), std::string::npos) << debug;
    }

    URLRequest fine(url("https://api.example.com/"));
    fine.setHTTPMethod("PATCH");
    // A tab is allowed in a value; of the control characters, validate() refuses only CR, LF and
    // NUL.
    fine.setValue("a\tb", "X-Tab");
    EXPECT_TRUE(fine.validate().has_value());
    // A request with no method and no headers set is valid.
    EXPECT_TRUE(URLRequest(url("https://api.example.com/")).validate().has_value());
}

TEST(URLRequest, DescriptionShowsMethodAndMaskedURLOnly) {
    URLRequest request(url("https://api.example.com/v1/token?apikey=k1&sig=s1&page=2"));
    request.setHTTPMethod("POST");
    request.setValue("Bearer SECRET", "Authorization");
    // The values of "apikey" and "sig" are masked while "page" stays readable, and the
    // Authorization header does not appear at all.
    EXPECT_EQ(request.description(), "POST https://api.example.com/v1/token?apikey=***&sig=***&page=2");
}

TEST(HTTPURLResponse, ReadsHeadersAndContentMetadata) {
    HTTPHeaders headers;
    // Mixed case and a quoted charset on purpose: both results are expected in lower case, and the
    // charset without its quotes.
    headers.add("Content-Type", "Application/JSON; Charset=\"UTF-8\"");
    headers.add("Content-Length", "42");
    headers.add("Set-Cookie", "a=1");
    headers.add("set-cookie", "b=2");
    const HTTPURLResponse response(url("https://api.example.com/v1/shows"), 404, headers);
    EXPECT_EQ(response.statusCode(), 404);
    EXPECT_EQ(response.url(), url("https://api.example.com/v1/shows"));
    EXPECT_EQ(response.mimeType(), "application/json");
    EXPECT_EQ(response.textEncodingName(), "utf-8");
    EXPECT_EQ(response.expectedContentLength(), 42);
    EXPECT_EQ(response.value("SET-COOKIE"), "a=1, b=2");
    // Four lines were added but three fields remain, as the two cookie lines merged under one
    // name.
    EXPECT_EQ(response.allHeaderFields().size(), 3u);

    // Covers a type without a charset, stray spaces with another parameter before the charset, a
    // charset without a type, and an empty header; a missing piece must read as absent, not as "".
    const std::tuple<const char*, std::optional<std::string>, std::optional<std::string>> contentTypes[] = {
        {"text/html", "text/html", std::nullopt},
        {" video/MP2T ;foo=bar; charset=iso-8859-1", "video/mp2t", "iso-8859-1"},
        {"; charset=utf-8", std::nullopt, "utf-8"},
        {"", std::nullopt, std::nullopt},
    };
    for (const auto& [contentType, mime, charset] : contentTypes) {
        HTTPHeaders h;
        h.set("content-type", contentType);
        // A length that is not a number must give -1, the value expected for an unknown length.
        h.set("Content-Length", "nope");
        const HTTPURLResponse r(url("http://127.0.0.1/"), 200, h);
        EXPECT_EQ(r.mimeType(), mime) << contentType;
        EXPECT_EQ(r.textEncodingName(), charset) << contentType;
        EXPECT_EQ(r.expectedContentLength(), -1);
    }
}

TEST(HTTPURLResponse, PlainResponsesAreToldApartByType) {
    // Both are held as pointers to the base type, so only the dynamic cast can tell them apart:
    // null for the plain response, a usable pointer for the HTTP one.
    const std::shared_ptr<const URLResponse> plain =
        std::make_shared<const URLResponse>(url("file:///tmp/a.txt"), "text/plain", 3);
    const std::shared_ptr<const URLResponse> http =
        std::make_shared<const HTTPURLResponse>(url("http://127.0.0.1/"), 204, HTTPHeaders{});
    EXPECT_EQ(std::dynamic_pointer_cast<const HTTPURLResponse>(plain), nullptr);
    ASSERT_NE(std::dynamic_pointer_cast<const HTTPURLResponse>(http), nullptr);
    EXPECT_EQ(std::dynamic_pointer_cast<const HTTPURLResponse>(http)->statusCode(), 204);
    // With no headers there is no content type to read, so the type is absent; the plain response
    // reports the length it was built with.
    EXPECT_EQ(http->mimeType(), std::nullopt);
    EXPECT_EQ(plain->expectedContentLength(), 3);
}

}  // namespace
}  // namespace foundation
