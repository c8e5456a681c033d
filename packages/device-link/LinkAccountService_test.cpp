/*
 * Drives the link service against a fake session that answers from routes and records requests,
 * and then tests the stored form of the link state directly. A typical test puts a state into the
 * store, sets the answer, calls a helper that waits for the completion, and compares the result,
 * the store and the recorded requests. The base fixture supplies the service, the store and the
 * fake session, and the service works on that same store, so what a test writes there is what the
 * service sees. The last tests use stores of their own, in memory and on disk.
 */
#include "device-link/LinkAccountService.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <regex>
#include <thread>

#include "device-link/StoredLink.h"
#include "device-link/TestSupport.h"
#include "foundation/UUID.h"
#include "json/Parse.h"
#include "testing/TempDir.h"

namespace devicelink {
namespace {

using Answer = net::FakeSession::Answer;
using testing::Box;
using testing::kBase;

// A complete status answer. Its UID differs from the one in storedDetail, so the UID alone tells
// whether an answer has replaced the stored state. The accountType text JEX_Kid is expected to
// decode as AccountType::Kid.
const std::string kDetail =
    R"({"UID":"acct-family","UIDSignature":"9c1f","signatureTimestamp":"1714550000","email":"alex@viewer.example",)"
    R"("displayName":"Alex","accountType":"JEX_Kid","deviceName":"Living Room","consent":{"isConsentGranted":false,)"
    R"("consentMessage":"We have updated our terms."}})";

// The state a device has before the request under test. The values are given by position, so a
// change in the order of the struct's fields must be followed here. Consent is granted and has no
// message.
LinkedAccountDetail storedDetail() {
    return LinkedAccountDetail{"acct-old",   "sig",
                               std::nullopt, "old@viewer.example",
                               "Old",        AccountType::Standard,
                               "Den",        LinkedAccountConsent{true, std::nullopt, std::nullopt},
                               std::nullopt};
}

// The whole text must match, 36 characters with the dashes, and lower-case hex digits are refused.
bool isUpperCaseUUID(const std::string& text) {
    return std::regex_match(text, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}"));
}

// The helpers turn each asynchronous operation into a blocking call that returns its result, so
// the tests read as a sequence of steps.
class LinkAccountServiceTest : public testing::FakeSessionTest {
protected:
    // Only for operations that send a request. An unlink while not linked completes on the calling
    // thread and would fail the check below, so the test for it calls the service directly.
    template <class T>
    LinkResult<T> await(const std::shared_ptr<Box<LinkResult<T>>>& box) {
        EXPECT_TRUE(waitFor(*box));
        EXPECT_FALSE(box->anyOnMain()) << "completions run on the session's callback queue";
        return box->at(0);
    }
    LinkResult<LinkState> checkState() {
        // Shared with the callback, which may still run after the wait has given up and this
        // function has returned.
        auto box = std::make_shared<Box<LinkResult<LinkState>>>();
        service.checkState(Product::Orvio, [box](const auto& r) { box->put(r); });
        return await(box);
    }
    LinkResult<core::Void> unlink() {
        auto box = std::make_shared<Box<LinkResult<core::Void>>>();
        service.unlinkAccount(Product::Orvio, [box](const auto& r) { box->put(r); });
        return await(box);
    }
    LinkResult<core::Void> consent() {
        auto box = std::make_shared<Box<LinkResult<core::Void>>>();
        service.markAsConsented(Product::Orvio, [box](const auto& r) { box->put(r); });
        return await(box);
    }
    LinkResult<LinkAccountCode> linkCode() {
        auto box = std::make_shared<Box<LinkResult<LinkAccountCode>>>();
        service.getLinkAccountCode(Product::Orvio, [box](const auto& r) { box->put(r); });
        return await(box);
    }
    // The predicate accepts any request, so a test need not know the path or method its operation
    // uses.
    void answerAll(Answer answer) {
        fake->route([](const foundation::URLRequest&) { return true; }, std::move(answer));
    }
    // Finds the identifier wherever the request carries it: first in a JSON body, otherwise in the
    // query. The result is empty when neither has one, which then fails the comparison with the
    // stored identifier.
    std::string deviceIdOf(const foundation::URLRequest& request) {
        if (auto body = json::parse(testing::bodyText(request)); body && body->find("deviceId"))
            return body->find("deviceId")->asString();
        auto query = request.url().query().value_or("");
        auto start = query.find("deviceId=");
        // The 9 is the length of "deviceId=". In deviceId=AB&productId=orvio the start is 0 and
        // the '&' is at 11, so 11 - 0 - 9 = 2 characters are taken, AB. The first '&' of the whole
        // query ends the value, so this relies on deviceId being the first parameter. Without any
        // '&' the length is huge and substr stops at the end of the text.
        return start == std::string::npos ? "" : query.substr(start + 9, query.find('&') - start - 9);
    }
};

// The order matters: the status answer stores a linked state first, without which the unlink would
// send nothing and the count of four would not be reached.
TEST_F(LinkAccountServiceTest, TheFirstRequestMakesTheDeviceIdentifierAndEveryLaterOneReusesIt) {
    EXPECT_FALSE(storedDeviceUUID(*store).has_value());
    answerAll(Answer::json(200, kDetail));
    ASSERT_TRUE(checkState().has_value());
    auto id = storedDeviceUUID(*store);
    ASSERT_TRUE(id.has_value());
    EXPECT_TRUE(isUpperCaseUUID(*id)) << *id;

    // Added on top of the route that answers everything and has to win over it, because the detail
    // that route returns has no requestId and would make the unlink fail.
    fake->route("POST", kBase + "/ctv/unlink", Answer::json(200, R"({"requestId":"r"})"));
    ASSERT_TRUE(unlink().has_value());
    // The identifier is part of the routed address. A consent request with a different one would
    // not match and would get the general answer, which is no acknowledgement.
    fake->route("PUT", kBase + "/ctv/consent?deviceId=" + *id + "&productId=orvio",
                Answer::json(200, R"({"requestId":"r"})"));
    ASSERT_TRUE(consent().has_value());
    fake->route("POST", kBase + "/ctv/link",
                Answer::json(200, R"({"code":"K7Q2XZ","url":"u","expiryAt":"2030-01-01T00:00:00.000Z"})"));
    ASSERT_TRUE(linkCode().has_value());

    ASSERT_EQ(fake->requestCount(), 4u);
    for (const auto& request : fake->requests()) EXPECT_EQ(deviceIdOf(request), *id) << request.url().absoluteString();
    EXPECT_EQ(storedDeviceUUID(*store), id);
}

// Eight threads ask an empty store for the identifier at once. If reading and making it were
// separate steps, two threads could each make one and some callers would hold an identifier that
// is not the stored one.
TEST_F(LinkAccountServiceTest, ConcurrentFirstReadsAgreeOnOneIdentifier) {
    std::vector<std::string> seen(8);
    std::vector<std::thread> threads;
    // The vector has its full size beforehand and each thread writes only its own element, so the
    // results need no lock. The index is captured by value because the loop goes on changing it.
    for (std::size_t i = 0; i < seen.size(); ++i) threads.emplace_back([&, i] { seen[i] = deviceUUID(*store); });
    for (auto& thread : threads) thread.join();
    for (const auto& id : seen) EXPECT_EQ(id, seen.front());
    EXPECT_EQ(storedDeviceUUID(*store), seen.front());
}

// Each row starts linked as acct-old. Only two answers may change that: a valid detail, which
// replaces it, and a 404, which counts as a successful answer of not linked.
TEST_F(LinkAccountServiceTest, StatusAnswersAndTheStoredState) {
    struct Case {
        const char* name;
        Answer answer;
        bool succeeds;
        std::optional<std::string> linkedUID;  // the state after; none: not linked
    };
    // A consent that is present but malformed, with the text "no" for a boolean, fails the whole
    // answer; it is not treated as an absent consent.
    const Case cases[] = {
        {"200 detail", Answer::json(200, kDetail), true, "acct-family"},
        {"404", Answer::json(404, R"({"message":"device not linked"})"), true, std::nullopt},
        {"401", Answer::json(401, "{}"), false, "acct-old"},
        {"500", Answer::status(500), false, "acct-old"},
        {"transfer failure", Answer::urlError(foundation::URLErrorCode::NetworkConnectionLost), false, "acct-old"},
        {"200 empty object", Answer::json(200, "{}"), false, "acct-old"},
        {"200 bad consent",
         Answer::json(
             200, R"({"UID":"u","email":"e","displayName":"d","deviceName":"n","consent":{"isConsentGranted":"no"}})"),
         false, "acct-old"},
        {"200 no body", Answer::status(200), false, "acct-old"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again for each row, as the 404 row leaves the store not linked and later rows expect
        // to find acct-old.
        setLinkState(*store, LinkState::linked(storedDetail()));
        fake->removeAllRoutes();
        answerAll(c.answer);
        auto result = checkState();
        ASSERT_EQ(result.has_value(), c.succeeds);
        const LinkState stored = service.linkState();
        if (c.succeeds) {
            EXPECT_EQ(*result, stored) << "the completion carries what was stored";
        }
        ASSERT_EQ(stored.isLinked(), c.linkedUID.has_value());
        if (c.linkedUID) {
            EXPECT_EQ(stored.linkedAccountDetail()->UID, *c.linkedUID);
        }
    }
    // The refreshed detail is the whole answer.
    setLinkState(*store, LinkState::notLinked());
    // This time the start is not linked, so whatever is read back can only come from the answer.
    fake->removeAllRoutes();
    answerAll(Answer::json(200, kDetail));
    ASSERT_TRUE(checkState().has_value());
    const LinkState refreshed = service.linkState();
    const auto* detail = refreshed.linkedAccountDetail();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->accountType, AccountType::Kid);
    EXPECT_EQ(detail->consent->consentMessage, "We have updated our terms.");
    EXPECT_FALSE(detail->consent->isConsentGranted);
}

// The error keeps its kind on the way through the service, so a caller can still tell a 401 from
// other failures.
TEST_F(LinkAccountServiceTest, ServerFailuresArePassedOnUnchanged) {
    setLinkState(*store, LinkState::linked(storedDetail()));
    answerAll(Answer::json(401, R"({"message":"no"})"));
    auto result = checkState();
    ASSERT_FALSE(result.has_value());
    EXPECT_TRUE(result.error().is401Error());
}

// The completion must run inside the call. That is also why it may capture locals by reference,
// which would be wrong for an operation that sends a request.
TEST_F(LinkAccountServiceTest, UnlinkWhileNotLinkedSucceedsAtOnceAndSendsNothing) {
    bool completed = false;
    std::thread::id thread;
    service.unlinkAccount(Product::Orvio, [&](const LinkResult<core::Void>& r) {
        completed = r.has_value();
        thread = std::this_thread::get_id();
    });
    EXPECT_TRUE(completed) << "before unlinkAccount returns";
    EXPECT_EQ(thread, std::this_thread::get_id());
    EXPECT_EQ(fake->requestCount(), 0u);
    EXPECT_FALSE(storedDeviceUUID(*store).has_value()) << "no identifier is made for nothing";
}

// Unlike a status check, an unlink treats 404 as a failure and leaves the device linked. Success
// takes a body with a requestId; a bare 200 or an empty object is not enough.
TEST_F(LinkAccountServiceTest, UnlinkAnswersAndTheStoredState) {
    struct Case {
        const char* name;
        Answer answer;
        bool succeeds;
    };
    const Case cases[] = {
        {"200 acknowledged", Answer::json(200, R"({"requestId":"req-0009"})"), true},
        {"200 empty body", Answer::status(200), false},
        {"200 without requestId", Answer::json(200, "{}"), false},
        {"404", Answer::json(404, R"({"message":"device not linked"})"), false},
        {"transfer failure", Answer::urlError(foundation::URLErrorCode::TimedOut), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setLinkState(*store, LinkState::linked(storedDetail()));
        fake->removeAllRoutes();
        // Without this the recorded requests would add up over the rows and the count of one would
        // hold only for the first.
        fake->clearRequests();
        answerAll(c.answer);
        ASSERT_EQ(unlink().has_value(), c.succeeds);
        EXPECT_EQ(service.linkState().isLinked(), !c.succeeds);
        ASSERT_EQ(fake->requestCount(), 1u);
        auto body = json::parse(testing::bodyText(fake->requests().at(0)));
        ASSERT_TRUE(body.has_value());
        // The caller passes no account: the UID in the body comes from the stored detail.
        EXPECT_EQ(*body->find("UID"), json::Value("acct-old"));
    }
}

TEST_F(LinkAccountServiceTest, ConsentLeavesTheStoredDetailAsItWas) {
    LinkedAccountDetail detail = storedDetail();
    // Consent is stored as not granted, so a service that marked it granted on success would be
    // noticed. In storedDetail it is already granted and the change would not show.
    detail.consent = LinkedAccountConsent{false, "We have updated our terms.", "New terms."};
    setLinkState(*store, LinkState::linked(detail));
    // The raw bytes are compared, not the decoded state. The key is written out here on purpose of
    // the check: under another key the state would no longer be found.
    const auto before = store->data("JEXProfileTVOS.linkState.key");

    answerAll(Answer::json(200, R"({"requestId":"req-0010"})"));
    EXPECT_TRUE(consent().has_value());
    EXPECT_EQ(store->data("JEXProfileTVOS.linkState.key"), before);

    fake->removeAllRoutes();
    answerAll(Answer::json(404, "{}"));
    auto failed = consent();
    ASSERT_FALSE(failed.has_value());
    EXPECT_TRUE(failed.error().is404Error());
    EXPECT_EQ(store->data("JEXProfileTVOS.linkState.key"), before);
}

// The code's expiry is decoded with its offset: 10:00 at +10:00 is midnight UTC on 2030-01-01, or
// 1893456000. No entry for the link state may appear in the store.
TEST_F(LinkAccountServiceTest, LinkCodeCarriesTheDeviceNameAndLeavesTheStateAlone) {
    answerAll(Answer::json(
        200, R"({"code":"K7Q2XZ","url":"127.0.0.1/activate","expiryAt":"2030-01-01T10:00:00.000+10:00"})"));
    auto code = linkCode();
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(code->code, "K7Q2XZ");
    EXPECT_EQ(code->expiryAt.timeIntervalSince1970(), 1893456000.0);
    auto body = json::parse(testing::bodyText(fake->requests().at(0)));
    ASSERT_TRUE(body.has_value());
    EXPECT_EQ(*body->find("deviceName"), json::Value("Living Room"));
    EXPECT_FALSE(store->object("JEXProfileTVOS.linkState.key").has_value());

    fake->removeAllRoutes();
    // The same answer with a date that has no milliseconds. The date format requires them, so the
    // answer as a whole fails to decode.
    answerAll(Answer::json(200, R"({"code":"K7Q2XZ","url":"u","expiryAt":"2030-01-01T10:00:00Z"})"));
    auto failed = linkCode();
    ASSERT_FALSE(failed.has_value());
    EXPECT_NE(failed.error().as<restkit::LoaderError::FailedToDecode>(), nullptr);
}

/// A context from which no request can be formed.
class UnformableContext final : public restkit::Context {
public:
    foundation::URL baseURL() const override { return testing::url(kBase); }
    std::optional<foundation::URLRequest> generateURLRequest(const restkit::RequestPath&, const restkit::QueryItems&,
                                                             const restkit::HeaderMap&,
                                                             const std::optional<std::string>&, std::optional<double>,
                                                             const std::optional<foundation::Data>&) const override {
        // The base address is valid, so the failure arises only when the request is put together.
        return std::nullopt;
    }
};

// There is no waiting here: the count is read straight after the calls, so the four completions
// must have run before the calls returned.
TEST_F(LinkAccountServiceTest, ARequestThatCannotBeFormedStillCompletesOnceWithAFailure) {
    LinkAccountService unformable(std::make_shared<UnformableContext>(), store);
    // Needed for the unlink. From a not linked state it would succeed without forming a request,
    // and only three failures would be counted.
    setLinkState(*store, LinkState::linked(storedDetail()));
    int failures = 0;
    // One generic callable serves all the result types, and its copies add to the same counter
    // through the reference.
    auto count = [&failures](const auto& result) { failures += result.has_value() ? 0 : 1; };
    unformable.getLinkAccountCode(Product::Orvio, count);
    unformable.checkState(Product::Orvio, count);
    unformable.unlinkAccount(Product::Orvio, count);
    unformable.markAsConsented(Product::Orvio, count);
    EXPECT_EQ(failures, 4);
    EXPECT_EQ(fake->requestCount(), 0u);
    EXPECT_TRUE(unformable.linkState().isLinked()) << "nothing is stored";
}

// The values fail at different depths: bytes that are no property list, a string where data is
// expected, a list whose root is a string and not a dictionary, and a dictionary that says linked
// but has no detail.
TEST(StoredLinkTest, UnreadableStoredStatesReadAsNotLinked) {
    auto store = foundation::KeyValueStore::inMemory();
    const std::string key = "JEXProfileTVOS.linkState.key";
    const foundation::PlistValue values[] = {
        foundation::PlistValue(foundation::dataFromText("not a property list")),
        foundation::PlistValue("{\"base\":\"linked\"}"),
        foundation::PlistValue(*foundation::PropertyList::writeBinary(foundation::PlistValue("linked"))),
        foundation::PlistValue(*foundation::PropertyList::writeXml(
            foundation::PlistValue(foundation::PlistDictionary{{"base", foundation::PlistValue("linked")}}))),
    };
    for (const auto& value : values) {
        store->set(key, value);
        EXPECT_FALSE(linkState(*store).isLinked());
        EXPECT_EQ(store->object(key), value) << "reading never changes the store";
    }
}

// The first eight bytes are the signature of the binary format. The decoded value must be equal as
// a whole, so a not linked state has the base entry alone and no empty detail beside it.
TEST(StoredLinkTest, WritesABinaryPropertyList) {
    auto store = foundation::KeyValueStore::inMemory();
    setLinkState(*store, LinkState::notLinked());
    auto bytes = store->data("JEXProfileTVOS.linkState.key");
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(std::string(bytes->begin(), bytes->begin() + 8), "bplist00");
    EXPECT_EQ(*foundation::PropertyList::read(*bytes),
              foundation::PlistValue(foundation::PlistDictionary{{"base", foundation::PlistValue("notLinked")}}));
}

TEST(StoredLinkTest, TheStoreFileIsOwnerOnlyAndSurvivesAReopen) {
    testing_support::TempDir dir;
    const auto directory = dir / "preferences";
    {
        // The inner scope drops this store before the directory is opened again, so the second
        // store has to find the state on disk.
        auto store = foundation::KeyValueStore::open(directory, "standard");
        setLinkState(*store, LinkState::linked(storedDetail()));
        ASSERT_TRUE(store->filePath().has_value());
        struct stat file {};
        struct stat folder {};
        ASSERT_EQ(::stat(store->filePath()->c_str(), &file), 0);
        ASSERT_EQ(::stat(directory.c_str(), &folder), 0);
        // The mask strips the file type bits from st_mode. What is left must be read and write for
        // the owner alone, and for the folder also search, with nothing for group or others.
        EXPECT_EQ(file.st_mode & 0777, 0600u);
        EXPECT_EQ(folder.st_mode & 0777, 0700u);
    }
    auto reopened = foundation::KeyValueStore::open(directory, "standard");
    ASSERT_TRUE(linkState(*reopened).isLinked());
    EXPECT_EQ(*linkState(*reopened).linkedAccountDetail(), storedDetail());
}

}  // namespace
}  // namespace devicelink
