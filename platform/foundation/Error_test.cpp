/*
 * Tests error descriptions, typed reads of user info, masking of credentials and the URL errors
 * built by makeURLError. Expected strings are spelled out in full, so wording, key order and
 * punctuation are all pinned. A small derived class stands in for an app error, to show that the
 * shared formatting goes through overridden accessors. The masking tests work on bare texts first,
 * then on nested errors whose descriptions must hide what the stored URL still contains.
 */
#include "foundation/Error.h"
#include "foundation/URLError.h"

#include <gtest/gtest.h>

#include <string>

namespace foundation {
namespace {

TEST(Error, DescriptionFallsBackToDomainAndCode) {
    const auto plain = Error::make("orvio.loader", 3);
    // The bytes E2 80 99 are the UTF-8 form of the typographic apostrophe U+2019. The literal is
    // split after "t" in no place because 't' is not a hex digit and ends the escape by itself.
    EXPECT_EQ(plain->localizedDescription(), "The operation couldn\xE2\x80\x99t be completed. (orvio.loader error 3.)");
    const auto negative = Error::make("NSCocoaErrorDomain", -42);
    EXPECT_EQ(negative->localizedDescription(),
              "The operation couldn\xE2\x80\x99t be completed. (NSCocoaErrorDomain error -42.)");

    const auto described = Error::make("d", 1, {{"NSLocalizedDescription", std::string("Something broke.")}});
    EXPECT_EQ(described->localizedDescription(), "Something broke.");

    // A description of another type does not count.
    const auto wrongType = Error::make("d", 1, {{"NSLocalizedDescription", std::int64_t{7}}});
    EXPECT_EQ(wrongType->localizedDescription(), "The operation couldn\xE2\x80\x99t be completed. (d error 1.)");
}

// An app error bridges through the accessors it overrides.
class LoadError : public Error {
public:
    // Uses the protected default constructor of Error, which leaves the base fields empty; what
    // callers see comes from the overrides alone.
    explicit LoadError(int status) : status_(status) {}
    std::string domain() const override { return "orvio.LoadError"; }
    std::int64_t code() const override { return status_; }
    UserInfo userInfo() const override {
        // 404 carries its own description. Any other status has empty user info and so falls back
        // to the domain and code text.
        if (status_ == 404) return {{std::string(kLocalizedDescriptionKey), std::string("Not found.")}};
        return {};
    }

private:
    int status_;
};

TEST(Error, DerivedErrorsBridgeThroughTheirAccessors) {
    const ErrorPtr missing = std::make_shared<const LoadError>(404);
    EXPECT_EQ(missing->localizedDescription(), "Not found.");
    EXPECT_EQ(missing->debugDescription(),
              "Error Domain=orvio.LoadError Code=404 \"Not found.\" UserInfo={NSLocalizedDescription=Not found.}");
    const ErrorPtr server = std::make_shared<const LoadError>(500);
    EXPECT_EQ(server->localizedDescription(),
              "The operation couldn\xE2\x80\x99t be completed. (orvio.LoadError error 500.)");
    // With empty user info the text ends after the quoted description, without a "UserInfo={}"
    // part.
    EXPECT_EQ(server->debugDescription(),
              "Error Domain=orvio.LoadError Code=500 \"" + server->localizedDescription() + "\"");
}

TEST(Error, UserInfoReadsAreExactlyTyped) {
    const auto inner = Error::make("inner", 1);
    // The dictionary is held by shared pointer because a map of values cannot contain itself
    // directly.
    auto nested = std::make_shared<const UserInfo>(UserInfo{{"k", std::string("v")}});
    const auto error = Error::make("outer", 2,
                                   {{"count", std::int64_t{3}},
                                    {"ratio", 0.5},
                                    {"flag", true},
                                    {"bytes", Data{1, 2, 3}},
                                    {"nested", UserInfoPtr(nested)},
                                    {std::string(kUnderlyingErrorKey), inner}});
    // Kept in a local because userInfo() returns a copy and the pointers read below point into it.
    const UserInfo info = error->userInfo();
    ASSERT_NE(userInfoGet<std::int64_t>(info, "count"), nullptr);
    EXPECT_EQ(*userInfoGet<std::int64_t>(info, "count"), 3);
    // No conversion takes place: an integer 3 is not readable as a double.
    EXPECT_EQ(userInfoGet<double>(info, "count"), nullptr);
    EXPECT_EQ(userInfoGet<std::string>(info, "missing"), nullptr);
    // Compares pointers, so the very same error object must come back, not an equal one.
    EXPECT_EQ(error->underlyingError(), inner);
    EXPECT_EQ(Error::make("x", 0)->underlyingError(), nullptr);
    // Keys print in byte order, not insertion order. Capitals sort before small letters, so
    // NSUnderlyingError comes first although it was added last. The inner error appears as its own
    // full debug text.
    EXPECT_EQ(error->debugDescription(),
              "Error Domain=outer Code=2 \"The operation couldn\xE2\x80\x99t be completed. (outer error 2.)\" "
              "UserInfo={NSUnderlyingError=Error Domain=inner Code=1 \"The operation couldn\xE2\x80\x99t be "
              "completed. (inner error 1.)\", bytes=<3 bytes>, count=3, flag=true, nested={k=v}, ratio=0.5}");
}

// A char pointer converts to bool implicitly and an int to several number types, so these checks
// make sure that a plain literal picks text or int64 instead.
TEST(Error, LiteralsLandOnTheNaturalAlternative) {
    const UserInfo info{{"text", "literal"}, {"number", 5}, {"ratio", 2.5}, {"flag", false}};
    EXPECT_NE(userInfoGet<std::string>(info, "text"), nullptr);
    EXPECT_NE(userInfoGet<std::int64_t>(info, "number"), nullptr);
    EXPECT_NE(userInfoGet<double>(info, "ratio"), nullptr);
    EXPECT_NE(userInfoGet<bool>(info, "flag"), nullptr);
}

// Covers names in any case, empty values and lookalike names. The hdnea value holds '=', '~', '/'
// and '*', none of which ends it, so it is hidden up to the '#'. In running text a space, a quote
// or '>' ends the value, and the words around it survive.
TEST(MaskSecrets, HidesKeysAndSignedTokensOnly) {
    const std::pair<const char*, const char*> cases[] = {
        {"https://api.example.com/v1/shows?apikey=abc123&page=2", "https://api.example.com/v1/shows?apikey=***&page=2"},
        {"https://cdn.example.com/live.m3u8?hdnea=exp=1700000000~acl=/*~hmac=ff00aa#t",
         "https://cdn.example.com/live.m3u8?hdnea=***#t"},
        {"https://x/a?page=1&sig=AbC%2B%3D&apikey=k", "https://x/a?page=1&sig=***&apikey=***"},
        {"https://x/a?APIKey=k&Sig=s", "https://x/a?APIKey=***&Sig=***"},
        {"https://x/a?apikey=", "https://x/a?apikey=***"},
        {"https://x/v1/fetch?key=AIza-1&keyword=news", "https://x/v1/fetch?key=***&keyword=news"},
        {"https://x/a?xapikey=1&signature=2&apikeys=3", "https://x/a?xapikey=1&signature=2&apikeys=3"},
        {"https://x/apikey=1/sig=2", "https://x/apikey=1/sig=2"},
        {"failed: \"https://x/?sig=s1 x\" and <https://y/?apikey=k2>",
         "failed: \"https://x/?sig=*** x\" and <https://y/?apikey=***>"},
        {"", ""},
    };
    for (const auto& [input, expected] : cases) EXPECT_EQ(maskSecrets(input), expected) << input;
}

// The same URL sits in three places: in the user info of the inner error, in the description of
// the outer one, and in the inner error printed as part of the outer.
TEST(MaskSecrets, DescriptionsNeverShowSecretsButTheErrorKeepsTheURL) {
    const std::string url = "https://api.example.com/v1/token?apikey=SECRET1&hdnea=SECRET2&sig=SECRET3";
    const auto inner = makeURLError(URLErrorCode::TimedOut, url);
    const auto outer = Error::make(
        "orvio.Stream", 5,
        {{std::string(kUnderlyingErrorKey), inner}, {std::string(kLocalizedDescriptionKey), "Could not load " + url}});
    // The braced list owns copies of the three strings for the whole loop, so the reference stays
    // valid.
    for (const std::string& text :
         {inner->debugDescription(), outer->debugDescription(), outer->localizedDescription()}) {
        EXPECT_EQ(text.find("SECRET"), std::string::npos) << text;
        // The masked form must be present as well; otherwise a description that simply dropped the
        // URL would pass.
        EXPECT_NE(text.find("apikey=***&hdnea=***&sig=***"), std::string::npos) << text;
    }
    // A retry needs the real URL, so masking must happen while printing and not when the error is
    // built.
    EXPECT_EQ(inner->failingURLString(), url);
}

// For each code, checks the fixed description, the domain and the URL, which is stored as the same
// text under both failing-URL keys.
TEST(URLError, CodesCarryTheirDescriptionsAndFailingURL) {
    const std::pair<URLErrorCode, const char*> cases[] = {
        {URLErrorCode::Cancelled, "cancelled"},
        {URLErrorCode::BadURL, "bad URL"},
        {URLErrorCode::TimedOut, "The request timed out."},
        {URLErrorCode::UnsupportedURL, "unsupported URL"},
        {URLErrorCode::CannotFindHost, "A server with the specified hostname could not be found."},
        {URLErrorCode::CannotConnectToHost, "Could not connect to the server."},
        {URLErrorCode::NetworkConnectionLost, "The network connection was lost."},
        {URLErrorCode::NotConnectedToInternet, "The Internet connection appears to be offline."},
        {URLErrorCode::BadServerResponse, "bad server response"},
        {URLErrorCode::FileDoesNotExist, "The requested URL was not found on this server."},
        {URLErrorCode::NoPermissionsToReadFile, "You do not have permission to access the requested resource."},
        {URLErrorCode::SecureConnectionFailed,
         "An SSL error has occurred and a secure connection to the server cannot be made."},
    };
    for (const auto& [code, text] : cases) {
        const auto error = makeURLError(code, *URL::parse("http://127.0.0.1:8080/a"));
        EXPECT_EQ(error->domain(), "NSURLErrorDomain");
        EXPECT_EQ(error->code(), static_cast<std::int64_t>(code));
        EXPECT_EQ(error->localizedDescription(), text);
        const UserInfo info = error->userInfo();
        // ASSERT rather than EXPECT, because the next line dereferences the same lookup and would
        // crash on nullptr.
        ASSERT_NE(userInfoGet<std::string>(info, kErrorFailingURLKey), nullptr);
        EXPECT_EQ(*userInfoGet<std::string>(info, kErrorFailingURLKey), "http://127.0.0.1:8080/a");
        EXPECT_EQ(*userInfoGet<std::string>(info, kErrorFailingURLStringKey), "http://127.0.0.1:8080/a");
        EXPECT_TRUE(isURLError(error, code));
    }
    // The loop compares each code with the enum it was built from, which would hold for any
    // numbering. These two lines pin actual numbers from NSURLErrorDomain.
    EXPECT_EQ(static_cast<std::int64_t>(URLErrorCode::NotConnectedToInternet), -1009);
    EXPECT_EQ(static_cast<std::int64_t>(URLErrorCode::NoPermissionsToReadFile), -1102);
}

// Without a URL the failing-URL entry is absent altogether, not stored as empty text.
TEST(URLError, WithoutURLAndWithExtraEntries) {
    const auto inner = Error::make("curl", 28);
    const auto error = makeURLError(URLErrorCode::Cancelled, std::nullopt,
                                    {{std::string(kUnderlyingErrorKey), inner},
                                     {std::string(kLocalizedDescriptionKey), std::string("overridden?")}});
    const UserInfo info = error->userInfo();
    EXPECT_EQ(info.count(std::string(kErrorFailingURLKey)), 0u);
    // The description belonging to the code wins over one passed in the extra entries, while other
    // extras, such as the underlying error, are kept.
    EXPECT_EQ(error->localizedDescription(), "cancelled");
    EXPECT_EQ(error->underlyingError(), inner);
    EXPECT_FALSE(isURLError(error, URLErrorCode::TimedOut));
    // An equal number in another domain is not a match; domain and code must both agree.
    EXPECT_FALSE(isURLError(Error::make("other", -999), URLErrorCode::Cancelled));
    // A null error is a valid argument and matches nothing.
    EXPECT_FALSE(isURLError(nullptr, URLErrorCode::Cancelled));
}

}  // namespace
}  // namespace foundation
